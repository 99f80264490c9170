// The language server driven as an editor drives it, one session per test
// on streams: every reply and notification the session gives is checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <nlohmann/json.hpp>
#include "lsp/lsp_test_support.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

json Initialize(int id, const fs::path& root) {
  return LspRequest(id, "initialize",
                    {{"processId", nullptr}, {"rootUri", LspUri(root)}, {"capabilities", json::object()}});
}
json Shutdown(int id) { return LspRequest(id, "shutdown", nullptr); }
json Exit() { return LspNotification("exit", nullptr); }

constexpr const char* kHeader =
    "#command GREET <name> [TO <target>] => SayHello( <name>, <target> )\n"
    "#xtranslate TWICE(<x>) => (<x> * 2)\n"
    "#define LIMIT 10\n";
// Never written to disk: the server reads it from the editor's text.
constexpr const char* kProgram =
    "#include \"app.ch\"\n"
    "GREET \"Ann\" TO \"Bob\"\n"
    "x := TWICE(LIMIT)\n"
    "#include \"missing.ch\"\n"
    "GREET\n"
    "  gree \"Cy\"\n";

// The line (1-based) of the first line of `file` that begins with `start`.
int LineOfText(const fs::path& file, const std::string& start) {
  std::ifstream in(file);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n)
    if (line.compare(0, start.size(), start) == 0) return n;
  return 0;
}

std::string Location(const json& l) {
  return fs::path(l.at("uri").get<std::string>().substr(7)).filename().string() + ":" +
         std::to_string(l["range"]["start"]["line"].get<int>());
}

// The warning for a statement at `line` (0-based, `width` long) that no
// rule took, with its note on the candidate that came nearest, placed at
// that rule: line `ruleLine` (0-based) of `header`.
json Unmatched(int line, int width, const fs::path& header, int ruleLine, const std::string& reason) {
  return {{"code", "PP120"},
          {"severity", 2},
          {"source", "vrkpp"},
          {"message", "no rule takes this statement, although its first word is the keyword of a command rule"},
          {"range", LspRange(line, 0, line, width)},
          {"relatedInformation",
           json::array({{{"location", {{"uri", LspUri(header)}, {"range", LspRange(ruleLine, 0, ruleLine, 0)}}},
                         {"message", "candidate rule " + header.string() + ":" + std::to_string(ruleLine + 1) +
                                         " not taken: " + reason}}})}};
}

TEST(LspSession, FromInitializeToExit) {
  const fs::path dir = LspProjectDir("session");
  LspWriteFile(dir / "app.ch", kHeader);
  const fs::path main = dir / "main.prg";
  const LspSessionRecord s = LspRunSession({
      Initialize(1, dir),
      LspNotification("initialized", json::object()),
      LspOpen(main, kProgram),
      LspRequest(2, "textDocument/hover", LspAt(main, 1, 2)),
      LspRequest(3, "textDocument/hover", LspAt(main, 2, 0)),
      LspRequest(4, "textDocument/hover", LspAt(main, 0, 3)),
      LspRequest(5, "textDocument/definition", LspAt(main, 1, 1)),    // GREET: the rule that took it
      LspRequest(6, "textDocument/definition", LspAt(main, 1, 13)),   // TO, a clause keyword of it
      LspRequest(7, "textDocument/definition", LspAt(main, 2, 13)),   // LIMIT
      LspRequest(8, "textDocument/definition", LspAt(main, 2, 6)),    // TWICE
      LspRequest(9, "textDocument/definition", LspAt(main, 4, 2)),    // GREET that no rule took: the candidate
      LspRequest(10, "textDocument/definition", LspAt(main, 0, 12)),  // the #include name
      LspRequest(18, "textDocument/definition", LspAt(main, 5, 3)),   // an abbreviation in lower case
      LspRequest(19, "textDocument/hover", LspAt(main, 5, 3)),
      LspRequest(20, "textDocument/codeAction",
                 {{"textDocument", {{"uri", LspUri(main)}}},
                  {"range", LspRange(5, 0, 5, 0)},
                  {"context", {{"diagnostics", json::array()}}}}),
      LspRequest(11, "textDocument/completion", LspAt(main, 1, 6)),
      LspRequest(12, "textDocument/completion", LspAt(main, 4, 0)),
      LspRequest(13, "textDocument/codeAction",
                 {{"textDocument", {{"uri", LspUri(main)}}},
                  {"range", LspRange(2, 0, 2, 0)},
                  {"context", {{"diagnostics", json::array()}}}}),
      LspNotification("textDocument/didChange",
                      {{"textDocument", {{"uri", LspUri(main)}, {"version", 2}}},
                       {"contentChanges", json::array({{{"range", LspRange(3, 0, 3, 21)}, {"text", "CLS"}}})}}),
      LspRequest(14, "textDocument/hover", LspAt(main, 3, 1)),
      LspNotification("textDocument/didChange",
                      {{"textDocument", {{"uri", LspUri(main)}, {"version", 3}}},
                       {"contentChanges", json::array({{{"text", "#include \"gone.ch\"\n"}}})}}),
      LspOpen(dir / "app.ch", kHeader),
      LspRequest(15, "textDocument/documentSymbol", {{"textDocument", {{"uri", LspUri(dir / "app.ch")}}}}),
      LspRequest(16, "workspace/unknownThing", json::object()),
      LspNotification("textDocument/didClose", {{"textDocument", {{"uri", LspUri(main)}}}}),
      Shutdown(17),
      Exit(),
  });
  EXPECT_EQ(s.status, 0);

  const json& init = s.Reply(1)["result"];
  EXPECT_EQ(init["capabilities"]["textDocumentSync"]["change"], 2);  // incremental
  EXPECT_TRUE(init["capabilities"]["hoverProvider"].get<bool>());
  EXPECT_TRUE(init["capabilities"]["definitionProvider"].get<bool>());
  EXPECT_TRUE(init["capabilities"]["documentSymbolProvider"].get<bool>());
  EXPECT_TRUE(init["capabilities"].contains("completionProvider"));
  EXPECT_TRUE(init["capabilities"].contains("codeActionProvider"));
  EXPECT_EQ(init["serverInfo"]["name"], "vrkpp-lsp");

  // Opened, changed to no missing include, changed to another missing file,
  // closed.
  const std::vector<json> published = s.Published(main);
  ASSERT_EQ(published.size(), 4u);
  ASSERT_EQ(published[0].size(), 2u);
  EXPECT_EQ(published[0][0]["code"], "PP507");
  EXPECT_EQ(published[0][0]["severity"], 1);
  EXPECT_EQ(published[0][0]["message"], "cannot find include file 'missing.ch'");
  EXPECT_EQ(published[0][0]["range"], LspRange(3, 0, 3, 21));
  EXPECT_FALSE(published[0][0].contains("relatedInformation"));
  // GREET with no name: no rule took it; its nearest candidate, where it
  // failed and why, at the rule.
  const std::string header = LspUri(dir / "app.ch");
  const json unmatched =
      Unmatched(4, 5, dir / "app.ch", 0, "expected an expression for <name>, found the end of the statement");
  EXPECT_EQ(published[0][1], unmatched);
  EXPECT_EQ(published[1], json::array({unmatched}));  // the missing include gone, the unmatched one kept
  ASSERT_EQ(published[2].size(), 1u);
  EXPECT_EQ(published[2][0]["message"], "cannot find include file 'gone.ch'");
  EXPECT_EQ(published[2][0]["range"], LspRange(0, 0, 0, 18));
  EXPECT_EQ(published[3], json::array());  // closing clears them

  // What a statement becomes, and the rules that made it, in their order.
  const std::string greet = s.Reply(2)["result"]["contents"]["value"];
  EXPECT_NE(greet.find("```\nSayHello( \"Ann\", \"Bob\" )\n```"), std::string::npos) << greet;
  EXPECT_NE(
      greet.find("1. [app.ch:1](" + LspUri(dir / "app.ch") + "#L1) #command gives `SayHello( \"Ann\", \"Bob\" )`\n"),
      std::string::npos)
      << greet;
  // Under the step, what each marker of its rule took.
  EXPECT_NE(greet.find("#command gives `SayHello( \"Ann\", \"Bob\" )`\n"
                       "   - matched `GREET \"Ann\" TO \"Bob\"`\n"
                       "   - `<name>` took `\"Ann\"`\n"
                       "   - `<target>` took `\"Bob\"`\n"),
            std::string::npos)
      << greet;
  EXPECT_EQ(s.Reply(2)["result"]["range"], LspRange(1, 0, 1, 20));
  const std::string twice = s.Reply(3)["result"]["contents"]["value"];
  EXPECT_NE(twice.find("```\nx := (10 * 2)\n```"), std::string::npos) << twice;
  // One rewrite a pass: the define pass first, then the translate pass.
  const std::size_t define = twice.find("1. [app.ch:3](" + header + "#L3) #define gives `x := TWICE(10)`\n");
  const std::size_t translate = twice.find("2. [app.ch:2](" + header + "#L2) #xtranslate gives `x := (10 * 2)`\n");
  EXPECT_NE(define, std::string::npos) << twice;
  EXPECT_NE(translate, std::string::npos) << twice;
  EXPECT_LT(define, translate);
  EXPECT_TRUE(s.Reply(4)["result"].is_null()) << "a directive is no statement";

  // Definitions: the rule that took the statement, the candidate when none
  // did, the #define, the file an #include names.
  EXPECT_EQ(Location(s.Reply(5)["result"][0]), "app.ch:0");
  EXPECT_EQ(s.Reply(5)["result"].size(), 1u);
  EXPECT_EQ(Location(s.Reply(6)["result"][0]), "app.ch:0");
  EXPECT_EQ(Location(s.Reply(7)["result"][0]), "app.ch:2");
  EXPECT_EQ(Location(s.Reply(8)["result"][0]), "app.ch:1");
  EXPECT_EQ(s.Reply(9)["result"], json::array({{{"uri", header}, {"range", LspRange(0, 0, 0, 0)}}}));
  EXPECT_EQ(Location(s.Reply(10)["result"]), "app.ch:0");
  EXPECT_EQ(Location(s.Reply(18)["result"][0]), "app.ch:0");
  const std::string abbreviated = s.Reply(19)["result"]["contents"]["value"];
  EXPECT_NE(abbreviated.find("```\nSayHello( \"Cy\",  )\n```"), std::string::npos) << abbreviated;
  // One rewrite only: no "one level" beside the whole; the indentation kept.
  ASSERT_EQ(s.Reply(20)["result"].size(), 1u);
  EXPECT_EQ(s.Reply(20)["result"][0]["edit"]["changes"][LspUri(main)][0]["newText"], "  SayHello( \"Cy\",  )");

  // Completion: the clause keywords of GREET; the first words of the commands.
  const json& clauses = s.Reply(11)["result"]["items"];
  ASSERT_EQ(clauses.size(), 1u);
  EXPECT_EQ(clauses[0]["label"], "TO");
  std::set<std::string> firstWords;
  for (const json& item : s.Reply(12)["result"]["items"]) firstWords.insert(item["label"].get<std::string>());
  EXPECT_TRUE(firstWords.count("GREET"));
  EXPECT_TRUE(firstWords.count("CLS"));
  EXPECT_FALSE(firstWords.count("TO"));

  // The expansion as an edit in place of the statement, whole or one level.
  const json& actions = s.Reply(13)["result"];
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0]["title"], "Expand this statement");
  const json& edit = actions[0]["edit"]["changes"][LspUri(main)][0];
  EXPECT_EQ(edit["range"], LspRange(2, 0, 2, 17));
  EXPECT_EQ(edit["newText"], "x := (10 * 2)");
  EXPECT_EQ(actions[1]["title"], "Expand one level");
  EXPECT_EQ(actions[1]["edit"]["changes"][LspUri(main)][0]["newText"], "x := TWICE(10)");

  // After the incremental change, line 3 is a standard command.
  const std::string cls = s.Reply(14)["result"]["contents"]["value"];
  const std::string cl = std::to_string(LineOfText(fs::path(VRKPP_STD_DIR) / "STD.CH", "#command CLS "));
  EXPECT_NE(cls.find("1. [STD.CH:" + cl + "](" + LspUri(fs::path(VRKPP_STD_DIR) / "STD.CH") + "#L" + cl + ") #command"),
            std::string::npos)
      << cls;

  // The header's rules by kind.
  const json& symbols = s.Reply(15)["result"];
  ASSERT_EQ(symbols.size(), 3u);
  EXPECT_EQ(symbols[0]["name"], "GREET ...");
  EXPECT_EQ(symbols[0]["detail"], "#command");
  EXPECT_EQ(symbols[0]["kind"], 12);
  EXPECT_EQ(symbols[0]["range"]["start"]["line"], 0);
  EXPECT_EQ(symbols[1]["detail"], "#xtranslate");
  EXPECT_EQ(symbols[1]["kind"], 25);
  EXPECT_EQ(symbols[2]["name"], "LIMIT");
  EXPECT_EQ(symbols[2]["kind"], 14);
  EXPECT_EQ(symbols[2]["range"]["start"]["line"], 2);

  EXPECT_EQ(s.Reply(16)["error"]["code"], -32601);
  EXPECT_TRUE(s.Reply(17).contains("result"));
  EXPECT_TRUE(s.Reply(17)["result"].is_null());
}

// A statement no rule took, with two candidates: the definition gives the
// one that came nearest first, although the newer one was tried first.
TEST(LspSession, UnmatchedStatementsNameTheNearestCandidateFirst) {
  const fs::path dir = LspProjectDir("unmatched");
  LspWriteFile(dir / "show.ch",
               "#command SHOW <x> AT <y> => Show( <x>, <y> )\n"
               "#command SHOW => ShowAll()\n");
  const fs::path main = dir / "main.prg";
  const LspSessionRecord s = LspRunSession({
      Initialize(1, dir),
      LspNotification("initialized", json::object()),
      LspOpen(main, "#include \"show.ch\"\nSHOW 1 AT\nSHOW\nCOPY FILE x\n"),
      LspRequest(2, "textDocument/definition", LspAt(main, 1, 1)),
      LspRequest(3, "textDocument/definition", LspAt(main, 2, 1)),
      Shutdown(4),
      Exit(),
  });
  EXPECT_EQ(s.status, 0);
  const std::string header = LspUri(dir / "show.ch");
  auto at = [&](int line) { return json{{"uri", header}, {"range", LspRange(line, 0, line, 0)}}; };
  EXPECT_EQ(s.Reply(2)["result"], json::array({at(0), at(1)}));
  EXPECT_EQ(s.Reply(3)["result"], json::array({at(1)})) << "the rule that took it, alone";
  const std::vector<json> published = s.Published(main);
  ASSERT_EQ(published.size(), 1u);
  const json unmatched =
      Unmatched(1, 9, dir / "show.ch", 0, "expected an expression for <y>, found the end of the statement");
  ASSERT_EQ(published[0].size(), 2u);
  EXPECT_EQ(published[0][0], unmatched);
  // A candidate of the standard header, which the note names by its name
  // alone: placed at the rule, in the file the run read.
  const json& standard = published[0][1];
  EXPECT_EQ(standard["code"], "PP120");
  EXPECT_EQ(standard["range"], LspRange(3, 0, 3, 11));
  ASSERT_EQ(standard["relatedInformation"].size(), 1u);
  const json& note = standard["relatedInformation"][0];
  const fs::path stdch = fs::path(VRKPP_STD_DIR) / "STD.CH";
  const int line = LineOfText(stdch, "#command COPY FILE ");
  ASSERT_GT(line, 0);
  EXPECT_EQ(note["location"], json({{"uri", LspUri(stdch)}, {"range", LspRange(line - 1, 0, line - 1, 0)}}));
  EXPECT_EQ(note["message"], "candidate rule STD.CH:" + std::to_string(line) +
                                 " not taken: expected TO after the expression, found the end of the statement");
}

}  // namespace
