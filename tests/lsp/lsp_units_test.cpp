// The language server's parts whose contracts are sharper than a session
// shows: the framing, positions and edits, configuration; and sessions
// that go wrong on purpose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>
#include "lsp/lsp_config.h"
#include "lsp/lsp_documents.h"
#include "lsp/lsp_protocol.h"
#include "lsp/lsp_statements.h"
#include "lsp/lsp_test_support.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The messages stand back to back in one stream, so each read also checks that the one before
// stopped at the right byte. A refused header has no body after it; reading resumes behind its
// blank line, which is how "[1]" is still found after three bad headers. The last message promises
// 10 bytes and has 5.
TEST(LspFraming, ReadsMessagesAndRefusesBadHeaders) {
  std::istringstream in(
      "Content-Length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}"
      "Content-Length: x\r\n\r\n"
      "Content-Type: text\r\n\r\n"
      "no colon here\r\n\r\n"
      "content-length:3\r\n\r\n[1]"
      "Content-Length: 10\r\n\r\n{\"cut");
  std::string body;
  std::string problem;
  EXPECT_EQ(LspReadMessage(in, body, problem), LspRead::Message);
  EXPECT_EQ(body, "{}");
  EXPECT_EQ(LspReadMessage(in, body, problem), LspRead::BadHeader);
  EXPECT_NE(problem.find("not a number"), std::string::npos);
  EXPECT_EQ(LspReadMessage(in, body, problem), LspRead::BadHeader);
  EXPECT_NE(problem.find("no Content-Length"), std::string::npos);
  EXPECT_EQ(LspReadMessage(in, body, problem), LspRead::BadHeader);
  EXPECT_NE(problem.find("without ':'"), std::string::npos);
  EXPECT_EQ(LspReadMessage(in, body, problem), LspRead::Message);  // field names ignore case
  EXPECT_EQ(body, "[1]");
  EXPECT_EQ(LspReadMessage(in, body, problem), LspRead::End);  // cut short
}

TEST(LspFraming, RefusesALengthAboveTheLimit) {
  // No body follows, so a reader that tried to fetch it would report End. BadHeader shows that the
  // length is judged from the header alone.
  std::istringstream in("Content-Length: 99999999999\r\n\r\n");
  std::string body;
  std::string problem;
  EXPECT_EQ(LspReadMessage(in, body, problem), LspRead::BadHeader);
}

TEST(LspDocuments, EditsCountColumnsInUtf16Units) {
  struct Case {
    const char* text;
    int startLine, startColumn, endLine, endColumn;
    const char* replacement;
    const char* expected;
  };
  const Case cases[] = {
      {"abc\ndef\n", 1, 1, 1, 2, "X", "abc\ndXf\n"},
      {"abc\ndef\n", 0, 2, 1, 1, "", "abef\n"},  // across lines
      {"\xC3\xA9t\xC3\xA9\n", 0, 2, 0, 3, "e",
       "\xC3\xA9t"
       "e\n"},                                                          // two-byte letters: one unit each
      {"\xF0\x9F\x98\x80x\n", 0, 2, 0, 3, "y", "\xF0\x9F\x98\x80y\n"},  // four bytes: two units
      {"a\r\nb\r\n", 1, 0, 1, 1, "c", "a\r\nc\r\n"},                    // CR LF is one line end
      {"ab", 0, 1, 5, 9, "!", "a!"},                                    // past the end: clamped
      {"ab", 0, 0, 0, 0, "// ", "// ab"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // The text is edited in place, so every case starts from a fresh copy.
    LspApplyEdit(text, c.startLine, c.startColumn, c.endLine, c.endColumn, c.replacement);
    EXPECT_EQ(text, c.expected) << c.text;
  }
  // Two units for the four-byte character, one for the two-byte letter and one for "z".
  EXPECT_EQ(LspUtf16Length("\xF0\x9F\x98\x80\xC3\xA9z"), 4);
}

TEST(LspDocuments, AnAnalysedTextGivesBackEachLineWithoutItsEnd) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // There is one more line than there are line ends, so even an empty text has one line and a
  // final line end opens an empty last one. In the fourth case the lines start at bytes 0, 3, 5, 7
  // and 8.
  const Case cases[] = {
      {"", {""}},
      {"abc", {"abc"}},
      {"abc\ndef\n", {"abc", "def", ""}},
      {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},  // CR LF one line end, CR and LF alone too
      {"x\r", {"x", ""}},
  };
  for (const Case& c : cases) {
    // Only the text and its line starts are filled in; LspLineOf needs no other result of an
    // analysis here.
    LspAnalysis a;
    a.text = c.text;
    a.lineStarts = LspLineStarts(a.text);
    // Stops the test on a wrong count, since the loop below takes its bounds from the expected
    // lines.
    ASSERT_EQ(a.lineStarts.size(), c.lines.size()) << c.text;
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(LspLineOf(a, static_cast<int>(i)), c.lines[i]) << c.text;
    EXPECT_EQ(LspLineOf(a, static_cast<int>(c.lines.size())), "") << "a line past the end";
    EXPECT_EQ(LspLineOf(a, -1), "");
  }
}

TEST(LspDocuments, UrisAndPathsRoundTrip) {
  // An escape such as %20 is decoded on the way in and written again on the way out.
  EXPECT_EQ(LspPathOfUri("file:///tmp/a%20b/x.prg"), "/tmp/a b/x.prg");
  // The host part is dropped and "." and ".." are folded, so different spellings of one file give
  // the same path.
  EXPECT_EQ(LspPathOfUri("file://host/tmp/./y/../x.prg"), "/tmp/x.prg");
  // A URI of another scheme has no path on disk and gives the empty string.
  EXPECT_EQ(LspPathOfUri("untitled:Untitled-1"), "");
  EXPECT_EQ(LspUriOfPath("/tmp/a b/x.prg"), "file:///tmp/a%20b/x.prg");
  // '#' would start a fragment and '%' an escape if they were left bare in a URI, so both must be
  // encoded for the path to come back whole.
  EXPECT_EQ(LspPathOfUri(LspUriOfPath("/tmp/a#b%c/x.prg")), "/tmp/a#b%c/x.prg");
}

TEST(LspConfig, FieldsMeanWhatTheToolsOptionsMean) {
  AnalysisSettings s;
  const json config = json::parse(R"({"includeDirs": ["inc", "/abs"], "defines": ["DEBUG", "N=3", "E="],
                                      "undefines": ["__WIN32__"], "noStdHeader": true, "header": "my.ch"})");
  // The return value is the text of the problems found; it is empty when every field was accepted.
  EXPECT_EQ(LspApplyConfig(config, "/root", s), "");
  // A relative directory is placed under the root, an absolute one is kept as it is.
  EXPECT_EQ(s.includeDirs, (std::vector<std::string>{"/root/inc", "/abs"}));
  // Defines and undefines share one list, with the three defines ahead of the undefine. `hasValue`
  // is what separates "DEBUG", which has no "=", from "E=", whose value is empty.
  ASSERT_EQ(s.definitions.size(), 4u);
  EXPECT_EQ(s.definitions[0].name, "DEBUG");
  EXPECT_FALSE(s.definitions[0].hasValue);
  EXPECT_EQ(s.definitions[1].value, "3");
  EXPECT_TRUE(s.definitions[2].hasValue);  // -D E= is the empty value
  EXPECT_EQ(s.definitions[2].value, "");
  EXPECT_TRUE(s.definitions[3].undefine);
  EXPECT_TRUE(s.noStdHeader);
  EXPECT_TRUE(s.headerGiven);
  EXPECT_EQ(s.header, "my.ch") << "not at the root: searched as the tool searches it";

  AnalysisSettings t;
  // A field of the wrong type is reported and its setting keeps the default: a string is not a
  // list of directories, and the number 1 is not taken as true.
  EXPECT_NE(LspApplyConfig(json::parse(R"({"includeDirs": "inc", "noStdHeader": 1})"), "/root", t).find("includeDirs"),
            std::string::npos);
  EXPECT_TRUE(t.includeDirs.empty());
  EXPECT_FALSE(t.noStdHeader);
  // The configuration must be an object; an array is reported as a problem as a whole.
  EXPECT_NE(LspApplyConfig(json::array(), "/root", t), "");
  // Names the tool would refuse are left out, and named.
  AnalysisSettings u;
  // One bad name does not discard the rest. The refused defines have a space in the name, no name
  // at all (twice), or a digit at the start; "X=1" is refused because an undefine takes a name
  // without a value. That leaves _OK and Y.
  const std::string problems = LspApplyConfig(
      json::parse(R"({"defines": ["A B=1", "", "=3", "1A", "_OK=1"], "undefines": ["X=1", "Y"]})"), "/root", u);
  ASSERT_EQ(u.definitions.size(), 2u);
  EXPECT_EQ(u.definitions[0].name, "_OK");
  EXPECT_EQ(u.definitions[1].name, "Y");
  EXPECT_NE(problems.find("'A B=1'"), std::string::npos) << problems;
  EXPECT_NE(problems.find("'X=1'"), std::string::npos) << problems;
}

// ---- sessions that go wrong

std::vector<json> RunAll(const std::string& input, int& status) {
  // Takes raw text instead of a list of messages, so that a test can put broken frames between
  // good ones.
  LspSessionRecord s = LspRunSession(input);
  status = s.status;
  return s.messages;
}

TEST(LspSession, BadInputIsAnsweredAndTheServerGoesOn) {
  int status = 0;
  // Nine inputs give eight replies, in input order, because exit is a notification and is not
  // answered. The broken body really is 5 bytes long, so the framing stays in step and only the
  // JSON parser objects.
  const std::vector<json> out = RunAll(
      LspFrame(LspRequest(1, "textDocument/hover", json::object())) +  // before initialize
          "Content-Length: 5\r\n\r\n{oops" +                           // not JSON
          "Content-Type: x\r\n\r\n" +                                  // no length
          LspFrame(json::array({1, 2})) +                              // no method
          LspFrame(LspRequest(2, "initialize", {{"capabilities", json::object()}})) +
          LspFrame(LspRequest(3, "initialize", json::object())) +  // twice
          LspFrame(LspRequest(4, "textDocument/hover", {{"textDocument", 7}})) +
          LspFrame(LspRequest(
              5, "textDocument/hover",
              {{"textDocument", {{"uri", "file:///not/open.prg"}}}, {"position", {{"line", 0}, {"character", 0}}}})) +
          LspFrame({{"jsonrpc", "2.0"}, {"method", "exit"}}),
      status);
  EXPECT_EQ(status, 1) << "exit without shutdown";
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[0]["id"], 1);
  // -32002 is the protocol's code for a request that comes before initialize.
  EXPECT_EQ(out[0]["error"]["code"], -32002);
  // No id can be read from a body that does not parse, so the error carries a null one.
  EXPECT_TRUE(out[1]["id"].is_null());
  EXPECT_EQ(out[1]["error"]["code"], -32700);
  EXPECT_EQ(out[2]["error"]["code"], -32700);
  // Valid JSON that is not a request object is an invalid request (-32600), unlike the parse
  // errors (-32700) before it.
  EXPECT_EQ(out[3]["error"]["code"], -32600);
  EXPECT_EQ(out[4]["id"], 2);
  EXPECT_TRUE(out[4]["result"].contains("capabilities"));
  // A second initialize is refused, but the session set up by the first stays usable, as the next
  // two replies show.
  EXPECT_EQ(out[5]["error"]["code"], -32600);
  // Both hovers are well-formed requests with unusable params (-32602): a textDocument that is a
  // number, then a document that was never opened.
  EXPECT_EQ(out[6]["error"]["code"], -32602);
  EXPECT_EQ(out[7]["error"]["code"], -32602);
}

TEST(LspSession, RequestsAfterShutdownAreRefused) {
  int status = 0;
  // initialize, shutdown and the refused request are answered, exit is not. The refusal does not
  // affect the exit status, which is 0 because shutdown came first.
  const std::vector<json> out =
      RunAll(LspFrame(LspRequest(1, "initialize", json::object())) + LspFrame(LspRequest(2, "shutdown", nullptr)) +
                 LspFrame(LspRequest(3, "textDocument/documentSymbol", json::object())) +
                 LspFrame({{"jsonrpc", "2.0"}, {"method", "exit"}}),
             status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[2]["error"]["code"], -32600);
}

// A diagnostic inside an included file stands at the #include that led
// there, with the place and the chain; an open header is read as the
// editor holds it, and a change to it runs the documents that include it.
TEST(LspSession, IncludeChainsAndHeldHeaders) {
  // outer.ch and inner.ch are on disk, while main.prg exists only as text sent by the editor. The
  // held inner.ch starts out equal to the file, so a later difference can come only from the
  // change.
  const fs::path dir = LspProjectDir("chain");
  std::ofstream(dir / "outer.ch") << "#include \"inner.ch\"\n";
  std::ofstream(dir / "inner.ch") << "#define A 1\n#include \"nowhere.ch\"\n";
  const fs::path main = dir / "main.prg";
  // A change without a range replaces the whole text. It removes the missing include and sets A to
  // 2, two effects that are checked separately below.
  const json fixed = {{"jsonrpc", "2.0"},
                      {"method", "textDocument/didChange"},
                      {"params",
                       {{"textDocument", {{"uri", LspUri(dir / "inner.ch")}, {"version", 2}}},
                        {"contentChanges", json::array({{{"text", "#define A 2\n"}}})}}}};
  int status = 0;
  const std::vector<json> out =
      RunAll(LspFrame(LspRequest(1, "initialize",
                                 {{"rootUri", LspUri(dir)}, {"initializationOptions", {{"noStdHeader", true}}}})) +
                 LspFrame(LspOpen(main, "\n#include \"outer.ch\"\n? A\n")) +
                 LspFrame(LspOpen(dir / "inner.ch", "#define A 1\n#include \"nowhere.ch\"\n")) + LspFrame(fixed) +
                 LspFrame(LspRequest(
                     2, "textDocument/hover",
                     {{"textDocument", {{"uri", LspUri(main)}}}, {"position", {{"line", 2}, {"character", 2}}}})) +
                 LspFrame(LspRequest(3, "shutdown", nullptr)) + LspFrame({{"jsonrpc", "2.0"}, {"method", "exit"}}),
             status);
  // Other documents publish too, inner.ch among them, so only what was published for main.prg is
  // kept, in order.
  std::vector<json> forMain;
  for (const json& m : out)
    if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == LspUri(main))
      forMain.push_back(m["params"]["diagnostics"]);
  // Opened; the header opened (it names the missing file itself); the header fixed.
  ASSERT_EQ(forMain.size(), 3u);
  ASSERT_EQ(forMain[0].size(), 1u);
  const json& d = forMain[0][0];
  EXPECT_EQ(d["code"], "PP507");
  EXPECT_EQ(d["range"]["start"]["line"], 1);
  EXPECT_EQ(d["message"], "in " + (dir / "inner.ch").string() + ":2: cannot find include file 'nowhere.ch'");
  // The chain runs from the inside out: the failing line in inner.ch, the #include in outer.ch,
  // then the one in main.prg.
  ASSERT_EQ(d["relatedInformation"].size(), 3u);
  EXPECT_EQ(d["relatedInformation"][0]["location"]["uri"], LspUri(dir / "inner.ch"));
  EXPECT_EQ(d["relatedInformation"][0]["location"]["range"]["start"]["line"], 1);
  EXPECT_EQ(d["relatedInformation"][1]["location"]["uri"], LspUri(dir / "outer.ch"));
  EXPECT_EQ(d["relatedInformation"][1]["location"]["range"]["start"]["line"], 0);
  EXPECT_EQ(d["relatedInformation"][1]["message"], "included from here");
  EXPECT_EQ(d["relatedInformation"][2]["location"]["uri"], LspUri(main));
  EXPECT_EQ(d["relatedInformation"][2]["location"]["range"]["start"]["line"], 1);
  // An empty list is published rather than nothing at all, because that is what clears the old
  // diagnostic in the editor.
  EXPECT_EQ(forMain[2], json::array());
  // Points into `out`, which is not changed afterwards.
  const json* hover = nullptr;
  for (const json& m : out)
    if (m.value("id", 0) == 2) hover = &m;
  ASSERT_NE(hover, nullptr);
  const std::string text = (*hover)["result"]["contents"]["value"];
  // The header as the editor holds it (A 2; the file says 1), and without the
  // standard header "?" is no command.
  EXPECT_NE(text.find("```\n? 2\n```"), std::string::npos) << text;
  EXPECT_NE(text.find("[inner.ch:1](" + LspUri(dir / "inner.ch") + "#L1) #define"), std::string::npos) << text;
}

// The project file at the root, and initializationOptions over it.
TEST(LspSession, ProjectFileAndInitializationOptions) {
  // The header lies in a subdirectory that only vrkpp.json names, so finding WHO at all proves
  // that the project file was read and "inc" was taken relative to the root.
  const fs::path dir = LspProjectDir("config");
  fs::create_directories(dir / "inc");
  std::ofstream(dir / "inc" / "defs.ch") << "#define WHO \"inc\"\n";
  std::ofstream(dir / "vrkpp.json") << R"({"includeDirs": ["inc"], "defines": ["LEVEL=3"], "noStdHeader": true})";
  const fs::path main = dir / "main.prg";
  const std::string program = "#include \"defs.ch\"\nx := WHO + LEVEL\n";
  // Each call runs a new server over the same files, so nothing carries over and only the options
  // differ. The input stops without shutdown or exit; the session ends with the stream, and its
  // status is not checked.
  auto hoverOf = [&](const json& options) {
    json params = {{"rootUri", LspUri(dir)}};
    // With null options the member is left out altogether, so the project file is tested on its
    // own.
    if (!options.is_null()) params["initializationOptions"] = options;
    int status = 0;
    const std::vector<json> out =
        RunAll(LspFrame(LspRequest(1, "initialize", params)) + LspFrame(LspOpen(main, program)) +
                   LspFrame(LspRequest(
                       2, "textDocument/hover",
                       {{"textDocument", {{"uri", LspUri(main)}}}, {"position", {{"line", 1}, {"character", 0}}}})),
               status);
    for (const json& m : out)
      if (m.value("id", 0) == 2) return m["result"]["contents"]["value"].get<std::string>();
    // Without a reply the empty string is returned; no expected text is found in it, and the check
    // fails as it should.
    return std::string();
  };
  // The project file alone gives LEVEL=3. The options then change LEVEL to 4 or undefine it, which
  // leaves the bare name in the result, and WHO still resolves each time: options are laid over
  // the file's settings and do not replace them all.
  EXPECT_NE(hoverOf(nullptr).find("x := \"inc\" + 3\n"), std::string::npos) << hoverOf(nullptr);
  EXPECT_NE(hoverOf({{"defines", json::array({"LEVEL=4"})}}).find("x := \"inc\" + 4\n"), std::string::npos);
  EXPECT_NE(hoverOf({{"undefines", json::array({"LEVEL"})}}).find("x := \"inc\" + LEVEL\n"), std::string::npos);
}

}  // namespace

namespace {

// The rule that took a statement when one did, every candidate in effect
// when none did; the clause keywords of the commands a statement's first
// token (a word or a character) selects.
TEST(LspSession, DefinitionsAndCompletionFollowTheRulesInEffect) {
  // NESTED is two includes away from the document, so offering it requires following includes
  // inside headers.
  const fs::path dir = LspProjectDir("candidates");
  const fs::path main = dir / "main.prg";
  LspWriteFile(dir / "more.ch", "#include \"most.ch\"\n");
  LspWriteFile(dir / "most.ch", "#command NESTED => Nested()\n");
  // The numbers at the right are 0-based lines, the same that the requests and the expected
  // results use; inserting a line shifts them all.
  const std::string program =
      "#command GREET <name> [TO <t>] => Hello( <name>, <t> )\n"             // 0
      "#command GREET <name> LOUDLY => Shout( <name> )\n"                    // 1
      "#xcommand @ <r>, <c> WRITE <x> [COLOR <k>] => At( <r>, <c>, <x> )\n"  // 2
      "GREET 1 LOUDLY\n"                                                     // 3
      "GREET\n"                                                              // 4
      "@ 1, 2 \n"                                                            // 5
      "#command LATER <x> => Later( <x> )\n"                                 // 6
      "GRE\n"                                                                // 7
      "#include \"more.ch\"\n"                                               // 8: through most.ch, NESTED
      "#command AFTER => After()\n";                                         // 9
  auto at = [&](int line, int character) {
    return json{{"textDocument", {{"uri", LspUri(main)}}}, {"position", {{"line", line}, {"character", character}}}};
  };
  int status = 0;
  const std::vector<json> out =
      RunAll(LspFrame(LspRequest(1, "initialize",
                                 {{"rootUri", LspUri(dir)}, {"initializationOptions", {{"noStdHeader", true}}}})) +
                 LspFrame(LspOpen(main, program)) + LspFrame(LspRequest(2, "textDocument/definition", at(3, 2))) +
                 LspFrame(LspRequest(3, "textDocument/definition", at(4, 2))) +
                 LspFrame(LspRequest(4, "textDocument/definition", at(3, 10))) +
                 LspFrame(LspRequest(5, "textDocument/completion", at(5, 7))) +
                 LspFrame(LspRequest(6, "textDocument/completion", at(7, 3))) +
                 LspFrame(LspRequest(7, "textDocument/definition", at(5, 4))) +  // no word there
                 LspFrame(LspRequest(8, "textDocument/definition", at(4, 5))) +  // just after a word: that word
                 LspFrame(LspRequest(9, "textDocument/completion", at(10, 0))),
             status);
  // Keyed by request id, so the checks need not follow the order of the replies; notifications
  // have no id and are skipped.
  std::map<int, json> replies;
  for (const json& m : out)
    if (m.contains("id")) replies[m["id"].get<int>()] = m["result"];
  auto lines = [](const json& locations) {
    std::vector<int> l;
    for (const json& loc : locations) l.push_back(loc["range"]["start"]["line"].get<int>());
    return l;
  };
  EXPECT_EQ(lines(replies[2]), std::vector<int>{1}) << "the rule that took it";
  // A bare GREET lacks the <name> that both rules demand, so neither takes it and both are given.
  EXPECT_EQ(lines(replies[3]), (std::vector<int>{1, 0})) << "every candidate, newest first";
  // Column 10 lies inside LOUDLY, which starts at column 8.
  EXPECT_EQ(lines(replies[4]), std::vector<int>{1}) << "a keyword of the rule that took it";
  std::vector<std::string> clauses;
  for (const json& item : replies[5]["items"]) clauses.push_back(item["label"]);
  // The statement begins with "@", a character and not a word. Its rule alone supplies the
  // clauses, in the order the rule has them, and those of GREET stay out.
  EXPECT_EQ(clauses, (std::vector<std::string>{"WRITE", "COLOR"}));
  std::vector<std::string> firsts;
  for (const json& item : replies[6]["items"]) firsts.push_back(item["label"]);
  EXPECT_EQ(firsts, (std::vector<std::string>{"GREET", "@", "LATER"}))
      << "rules the document defines, or includes, above the line count; those below it not yet";
  std::vector<std::string> all;
  for (const json& item : replies[9]["items"]) all.push_back(item["label"]);
  EXPECT_EQ(all, (std::vector<std::string>{"GREET", "@", "LATER", "NESTED", "AFTER"}));
  // Column 4 of "@ 1, 2 " lies between the comma and a space, so no word touches it.
  EXPECT_TRUE(replies[7].is_null());
  // Column 5 is the end of GREET, one past its last letter, and gives the same answer as a
  // position inside the word.
  EXPECT_EQ(lines(replies[8]), (std::vector<int>{1, 0}));
}

}  // namespace
