// The language server's test support.
#include "lsp/lsp_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include "lsp/lsp_protocol.h"
#include "lsp/lsp_server.h"

namespace fs = std::filesystem;
using nlohmann::json;

// Whatever an earlier run left is removed first, so two tests that use the same name would delete
// each other's files. The result is normalised with forward slashes because URIs built from it are
// compared as plain text.
fs::path LspProjectDir(const std::string& name) {
  fs::path dir = fs::path(VRKPP_LSP_TEST_TMP) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return fs::path(dir.lexically_normal().generic_string());
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// step. Binary mode keeps line ends as given, and the parent directory must already exist.
void LspWriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Nothing is percent-encoded, so this suits only paths without spaces, '#' or '%'.
std::string LspUri(const fs::path& path) { return "file://" + path.generic_string(); }

std::string LspFrame(const json& message) {
  const std::string body = message.dump();
  // The length counts the bytes of the body, not its characters: `{}` gives "Content-Length: 2", a
  // blank line and the two bytes.
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

json LspRequest(int id, const std::string& method, const json& params) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}

json LspNotification(const std::string& method, const json& params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

json LspOpen(const fs::path& path, const std::string& text) {
  return LspNotification(
      "textDocument/didOpen",
      {{"textDocument", {{"uri", LspUri(path)}, {"languageId", "prg"}, {"version", 1}, {"text", text}}}});
}

json LspAt(const fs::path& path, int line, int character) {
  return {{"textDocument", {{"uri", LspUri(path)}}}, {"position", {{"line", line}, {"character", character}}}};
}

json LspRange(int line, int from, int toLine, int to) {
  return {{"start", {{"line", line}, {"character", from}}}, {"end", {{"line", toLine}, {"character", to}}}};
}

const json& LspSessionRecord::Reply(int id) const {
  // Notifications have no id, so its presence is tested before it is read. The reference returned
  // leads into `messages` and lives no longer than the record; the static null value gives the
  // failing path something valid to refer to.
  for (const json& m : messages)
    if (m.contains("id") && m["id"] == id) return m;
  static const json none;
  ADD_FAILURE() << "no reply to request " << id;
  return none;
}

std::vector<json> LspSessionRecord::Published(const fs::path& path) const {
  std::vector<json> out;
  // Replies have no "method"; the empty default makes them fail the comparison instead of
  // throwing.
  for (const json& m : messages)
    if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == LspUri(path))
      out.push_back(m["params"]["diagnostics"]);
  return out;
}

// The server consumes the whole input before any output is parsed, so a test sees the finished
// session and cannot react to a reply halfway.
LspSessionRecord LspRunSession(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  LspServer server;
  LspServerStart(server, out, VRKPP_STD_DIR);
  LspSessionRecord s;
  s.status = LspRun(server, in);
  std::istringstream written(out.str());
  std::string body;
  std::string problem;
  while (LspReadMessage(written, body, problem) == LspRead::Message) s.messages.push_back(json::parse(body));
  return s;
}

LspSessionRecord LspRunSession(const std::vector<json>& messages) {
  std::string input;
  for (const json& m : messages) input += LspFrame(m);
  return LspRunSession(input);
}
