// What the language server's tests share: a project directory per test,
// the messages an editor sends, and a session run on streams.
#pragma once
#include <filesystem>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

// An empty directory of its own under the tests' temporary directory.
std::filesystem::path LspProjectDir(const std::string& name);
void LspWriteFile(const std::filesystem::path& path, const std::string& text);
std::string LspUri(const std::filesystem::path& path);

// One message as the base protocol frames it.
std::string LspFrame(const nlohmann::json& message);
nlohmann::json LspRequest(int id, const std::string& method, const nlohmann::json& params);
nlohmann::json LspNotification(const std::string& method, const nlohmann::json& params);
nlohmann::json LspOpen(const std::filesystem::path& path, const std::string& text);
// The params of a request at a position of a document.
nlohmann::json LspAt(const std::filesystem::path& path, int line, int character);
nlohmann::json LspRange(int line, int from, int toLine, int to);

// What a session wrote, message by message, and its exit status.
struct LspSessionRecord {
  std::vector<nlohmann::json> messages;
  int status = -1;
  // The reply to request `id` (a test failure, and null, when there is none).
  const nlohmann::json& Reply(int id) const;
  // The diagnostics published for `path`, in order.
  std::vector<nlohmann::json> Published(const std::filesystem::path& path) const;
};

// Runs a server over `input` (framed messages) until it ends.
LspSessionRecord LspRunSession(const std::string& input);
LspSessionRecord LspRunSession(const std::vector<nlohmann::json>& messages);
