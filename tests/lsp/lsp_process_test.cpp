// The built server as a process: its standard output holds the protocol's
// messages and nothing else, whatever the documents print.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include "lsp/lsp_protocol.h"
#include "lsp/lsp_test_support.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(LspProcess, StandardOutputHoldsOnlyMessages) {
  const fs::path dir = LspProjectDir("process");
  const fs::path main = dir / "main.prg";
  const std::string input =
      LspFrame(LspRequest(1, "initialize", {{"rootUri", LspUri(dir)}, {"capabilities", json::object()}})) +
      LspFrame(LspOpen(main, "#stdout printed by the program\n? \"x\"\n#include \"none.ch\"\n")) +
      LspFrame(LspRequest(2, "textDocument/hover", LspAt(main, 1, 0))) + LspFrame(LspRequest(3, "shutdown", nullptr)) +
      LspFrame(LspNotification("exit", nullptr));
  LspWriteFile(dir / "in", input);
  // Each path is quoted so that a space in it does not split the command. Standard error gets a
  // file of its own, which keeps the program's printed text apart from the messages.
  const std::string command = std::string("\"") + VRKPP_LSP_PATH + "\" <\"" + (dir / "in").string() + "\" >\"" +
                              (dir / "out").string() + "\" 2>\"" + (dir / "err").string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string out = ReadAll(dir / "out");
  std::istringstream written(out);
  std::string body;
  std::string problem;
  std::string again;
  std::vector<json> messages;
  while (LspReadMessage(written, body, problem) == LspRead::Message) {
    messages.push_back(json::parse(body));
    // Frames each body again exactly as the server should have. Reading stops at the first thing
    // that is not a message, so stray bytes make `again` differ from the whole output.
    again += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }
  EXPECT_EQ(again, out) << "standard output holds something besides the messages";
  ASSERT_EQ(messages.size(), 4u);  // initialize, the diagnostics, hover, shutdown
  EXPECT_EQ(messages[1]["params"]["diagnostics"][0]["code"], "PP507");
  EXPECT_NE(messages[2]["result"]["contents"]["value"].get<std::string>().find("QOut( \"x\" )"), std::string::npos);
  // The text of #stdout must still appear somewhere: it is expected on standard error.
  EXPECT_NE(ReadAll(dir / "err").find("printed by the program"), std::string::npos);
}

}  // namespace
