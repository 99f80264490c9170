// The bundled standard header: every rule it holds is compiled and stored
// without a report, and the example programs come out of it with no standard
// command left at the start of a statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "cli/cli.h"
#include "platform/platform.h"
#include "source/source_file.h"
#include "tables/symbol_table.h"
#include "test_support.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace fs = std::filesystem;

namespace {

char* C(const std::string& s) { return const_cast<char*>(s.c_str()); }

const std::string kStdDir = VRKPP_STD_DIR;
const std::string kExampleDir = kStdDir + "/../examples";
const char* const kExamples[] = {"customer", "report", "batch", "hello"};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The header's definition lines of one directive, continuation lines not counted.
std::vector<std::string> HeaderDefinitions(const std::string& directive) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFileBytes(kStdDir + "/STD.CH"));
  for (std::string line; std::getline(in, line);) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos && line.compare(start, directive.size(), directive) == 0 &&
        start + directive.size() < line.size() && line[start + directive.size()] == ' ')
      lines.push_back(line.substr(start + directive.size() + 1));
  }
  return lines;
}

std::size_t EntryCount(const SymbolTable* table) {
  std::size_t n = 0;
  for (const SymbolEntry* e = table->oldest; e != nullptr; e = e->newer) ++n;
  return n;
}

// The first token of a text: a word, or one character; its end in `end`.
std::string FirstToken(const std::string& text, std::size_t from, std::size_t* end) {
  std::size_t i = text.find_first_not_of(" \t", from);
  if (i == std::string::npos) {
    *end = text.size();
    return "";
  }
  std::size_t j = i;
  while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
  if (j == i) ++j;
  *end = j;
  return Upper(text.substr(i, j - i));
}

// The command word of a rule's source pattern: its first token, and for SET
// its second as well.
std::string LeadingToken(const std::string& pattern) {
  std::size_t end = 0;
  std::string word = FirstToken(pattern, 0, &end);
  if (word == "SET") word += " " + FirstToken(pattern, end, &end);
  return word;
}

// A statement's leading word, with what follows it, or "" for none.
struct Lead {
  std::string word;
  char next;  // the first character after the word and its blanks; 0 at the end
};

Lead StatementLead(const std::string& statement) {
  std::size_t end = 0;
  std::string word = FirstToken(statement, 0, &end);
  std::size_t k = statement.find_first_not_of(" \t", end);
  if (word == "SET" && k != std::string::npos && statement[k] != '(') {
    word += " " + FirstToken(statement, end, &end);
    k = statement.find_first_not_of(" \t", end);
  }
  return {word, k == std::string::npos ? '\0' : statement[k]};
}

// Splits an output line into its statements at the ";" outside quotes.
std::vector<std::string> Statements(const std::string& line) {
  std::vector<std::string> out(1);
  char quote = 0;
  for (char c : line) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

// A word matches a keyword when it is the keyword or, the keyword being a
// #command keyword, an abbreviation of it of at least four characters.
bool WordMatches(const std::string& word, const std::string& keyword) {
  if (word == keyword) return true;
  return word.size() >= 4 && word.size() < keyword.size() && keyword.compare(0, word.size(), word) == 0;
}

// A command word is one word, or for SET two ("SET EXACT"): SET alone
// begins statements of many kinds that no SET command covers.
bool IsCommandWord(const std::string& word, const std::vector<std::string>& commands) {
  const std::size_t blank = word.find(' ');
  for (const std::string& k : commands) {
    const std::size_t kBlank = k.find(' ');
    if (blank == std::string::npos && kBlank == std::string::npos) {
      if (WordMatches(word, k)) return true;
    } else if (blank != std::string::npos && kBlank != std::string::npos) {
      if (word.compare(0, blank, k, 0, kBlank) == 0 && WordMatches(word.substr(blank + 1), k.substr(kBlank + 1)))
        return true;
    }
  }
  return false;
}

// The text without its line markers.
std::string RemoveMarkers(const std::string& text) {
  static const std::regex marker("#line [0-9]+ \"[^\"]*\"(@\"[^\"]*\")? ");
  return std::regex_replace(text, marker, "");
}

// Preprocesses `file` in the working directory as the command-line host does
// with the bundled header, and returns the output as written, without CRs
// and without line markers. The exit status is checked only when asked.
std::string RunHost(const std::string& file, bool expectSuccess = true) {
  std::vector<std::string> args = {"vrkpp", "-q", "-I", kStdDir, "-o", file + ".out", file};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  int status = VrkppMain(static_cast<int>(argv.size()), argv.data());
  if (expectSuccess) {
    EXPECT_EQ(status, 0) << file;
  }
  std::string text = ReadFileBytes(file + ".out");
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return RemoveMarkers(text);
}

// The statements of an output that still begin with a standard command word
// (a word followed by "(" is a call, not a command), one report per line.
std::vector<std::string> LeftoverCommands(const std::string& output, const std::vector<std::string>& words,
                                          const std::vector<std::string>& kept = {}) {
  std::vector<std::string> found;
  std::istringstream out(output);
  int lineNumber = 0;
  for (std::string line; std::getline(out, line);) {
    ++lineNumber;
    for (const std::string& statement : Statements(line)) {
      Lead lead = StatementLead(statement);
      if (lead.next == '(') continue;
      if (IsCommandWord(lead.word, words) && std::find(kept.begin(), kept.end(), line) == kept.end()) {
        found.push_back("output line " + std::to_string(lineNumber) + ": " + line);
        break;
      }
    }
  }
  return found;
}

// How many code blocks open directly inside another block's body, the mark
// of a block wrapped a second time: "{|...|" followed by "{|".
std::size_t NestedBlockCount(const std::string& text) {
  static const std::regex nested("\\{[ \t]*\\|[^|]*\\|[ \t]*\\{[ \t]*\\|");
  return static_cast<std::size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), nested),
                                                std::sregex_iterator()));
}

std::vector<std::string> StandardCommandWords() {
  std::vector<std::string> words;
  for (const std::string& pattern : HeaderDefinitions("#command")) words.push_back(LeadingToken(pattern));
  return words;
}

// The compiler's road: the header is read before the source, as an include
// found in the header directory, and its rules stay in the tables until the
// preprocessor is removed.
TEST(StdHeader, EveryRuleIsStoredWithoutAReportOrText) {
  PlatformSetEnvironment("INCLUDE", nullptr);
  ScopedWorkingDirectory cwd(TestTempDir("std_rules"));
  WriteFileBytes("e.prg", "x\n");
  ASSERT_EQ(InstallPreProcessor(), 1);
  InitOptions();
  OptionNew(OptNoError, C("NOERROR"), 0, 0);
  OptionNew(OptQuiet, C("Q"), 1, 0);
  OptionNew(OptStdHeader, C("U"), 0, 1);  // no name given: the default header, STD.CH
  DMM_addIncludePath(C(kStdDir));
  DiagnosticCapture diagnostics;
  struct CodeBuf* text = preprocess(C("e.prg"), 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text->bytes, text->count),
            "#line 1 \"" + JoinedPath(kStdDir, "STD.CH") + "\"@\"STD.CH\" \n#line 1 \"e.prg\" x\n");
  CodeBufDelete(&text);
  EXPECT_EQ(diagnostics.Lines(), "");
  const std::vector<std::string> commands = HeaderDefinitions("#command");
  const std::vector<std::string> translates = HeaderDefinitions("#translate");
  const std::vector<std::string> xtranslates = HeaderDefinitions("#xtranslate");
  ASSERT_GT(commands.size(), 200u);
  EXPECT_EQ(EntryCount(Tables().commandTable), commands.size());
  EXPECT_EQ(EntryCount(Tables().translateTable), translates.size() + xtranslates.size());
  EXPECT_TRUE(HeaderDefinitions("#xcommand").empty());
  EXPECT_EQ(UninstallPreProcessor(), 1);
  IncludeDirsClear();
}

TEST(StdHeader, TheCheckersSeeLeftoversAndDoubleBlocks) {
  const std::vector<std::string> words = StandardCommandWords();
  ASSERT_TRUE(IsCommandWord("REPL", words));
  ASSERT_TRUE(IsCommandWord("?", words));
  ASSERT_FALSE(IsCommandWord("REP", words));
  ASSERT_TRUE(IsCommandWord("SET EXACT", words));
  ASSERT_TRUE(IsCommandWord("SET DELE", words));
  ASSERT_FALSE(IsCommandWord("SET DEL", words));
  ASSERT_FALSE(IsCommandWord("SET PATHS", words));
  ASSERT_FALSE(IsCommandWord("EXACT", words));
  EXPECT_EQ(LeftoverCommands("x := 1 ;Set( 1 )\nSET DELE ON\nSET PATHS TO x\n", words).size(), 1u);
  EXPECT_TRUE(LeftoverCommands("SET DELE ON\n", words, {"SET DELE ON"}).empty());
  EXPECT_EQ(LeftoverCommands("dbSeek( k ) ; SEEK k LAS\n", words).size(), 1u);
  EXPECT_TRUE(LeftoverCommands("USE( x ) ; x := \"SET ; USE\"\n", words).empty());
  EXPECT_EQ(NestedBlockCount("a := {||{|| x > 0 }} ; b := { {|| 1}, {|| 2} }"), 1u);
  EXPECT_EQ(NestedBlockCount("{|p, l| { |o| o } }"), 1u);
  EXPECT_EQ(NestedBlockCount("{|| x } ; {|a| {a, 1} }"), 0u);
}

// The example programs come out of the header with no report, no standard
// command left at a statement start and no block wrapped twice.
TEST(StdHeader, ExampleOutputsLeaveNoCommandAtAStatementStart) {
  PlatformSetEnvironment("INCLUDE", nullptr);
  ScopedWorkingDirectory cwd(TestTempDir("std_examples"));
  const std::vector<std::string> words = StandardCommandWords();
  for (const char* name : kExamples) {
    const std::string source = std::string(name) + ".prg";
    fs::copy_file(kExampleDir + "/" + source, source, fs::copy_options::overwrite_existing);
    std::string inputs = ReadFileBytes(source);
    if (fs::exists(kExampleDir + "/" + name + ".ch")) {
      fs::copy_file(kExampleDir + "/" + name + ".ch", std::string(name) + ".ch", fs::copy_options::overwrite_existing);
      inputs += ReadFileBytes(std::string(name) + ".ch");
    }
    DiagnosticCapture diagnostics;
    const std::string output = RunHost(source);
    EXPECT_EQ(diagnostics.Lines(), "") << source;
    for (const std::string& leftover : LeftoverCommands(output, words)) {
      ADD_FAILURE() << source << " " << leftover;
    }
    EXPECT_LE(NestedBlockCount(output), NestedBlockCount(inputs)) << source << ":\n" << output;
  }
}

// The command words a source defines rules for itself, which are its own
// business: the leading tokens of its #command and #xcommand lines.
std::vector<std::string> OwnCommandWords(const std::string& text) {
  std::vector<std::string> words;
  static const std::regex rule("^[ \\t]*#[ \\t]*x?command[ \\t]+(.*)$", std::regex::icase | std::regex::multiline);
  for (auto m = std::sregex_iterator(text.begin(), text.end(), rule); m != std::sregex_iterator(); ++m)
    words.push_back(LeadingToken((*m)[1].str()));
  return words;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every golden source, read after the standard header whatever its own case
// does, leaves no standard command at a statement start and wraps no block
// twice. Its diagnostics are its own case's business, and so are the words
// it defines commands for. A case that reads the standard header itself may
// keep a statement that its expected output keeps: it shows a text that is
// no form of the command (SET EXACT ONE).
TEST(StdHeader, GoldenSourcesLeaveNoCommandAndNoDoubleBlock) {
  PlatformSetEnvironment("INCLUDE", nullptr);
  const std::vector<std::string> standard = StandardCommandWords();
  for (const auto& entry : fs::directory_iterator(VRKPP_GOLDEN_DIR)) {
    if (!fs::exists(entry.path() / "main.prg")) continue;
    const std::string name = entry.path().filename().string();
    const std::string dir = TestTempDir("std_golden_" + name);
    std::string inputs;
    for (const auto& file : fs::directory_iterator(entry.path())) {
      const std::string ext = file.path().extension().string();
      if (ext != ".prg" && Upper(ext) != ".CH") continue;
      fs::copy_file(file.path(), fs::path(dir) / file.path().filename(), fs::copy_options::overwrite_existing);
      inputs += ReadFileBytes(file.path().string()) + "\n";
    }
    std::vector<std::string> words;
    const std::vector<std::string> own = OwnCommandWords(inputs);
    for (const std::string& w : standard)
      if (std::find(own.begin(), own.end(), w) == own.end()) words.push_back(w);
    const std::string expected = ReadFileBytes((entry.path() / "main.ppo").string());
    const bool readsStandard = ReadFileBytes((entry.path() / "args").string()).find("std") != std::string::npos;
    const std::vector<std::string> kept = readsStandard ? Lines(RemoveMarkers(expected)) : std::vector<std::string>{};

    ScopedWorkingDirectory cwd(dir);
    DiagnosticCapture diagnostics;
    testing::internal::CaptureStdout();
    const std::string output = RunHost("main.prg", false);
    testing::internal::GetCapturedStdout();
    for (const std::string& leftover : LeftoverCommands(output, words, kept)) {
      ADD_FAILURE() << name << " " << leftover;
    }
    // A case's own rules may write a block into a block; its expected output shows how many.
    EXPECT_LE(NestedBlockCount(output), std::max(NestedBlockCount(inputs), NestedBlockCount(expected)))
        << name << ":\n" << output;
    EXPECT_EQ(output.find("__PPBlock"), std::string::npos) << name << ":\n" << output;
  }
}

// A procedure file shipped in other letter case than the program names it
// is found as an include is, and read after the source.
TEST(StdHeader, AProcedureFileIsFoundWithItsLetterCaseIgnored) {
  PlatformSetEnvironment("INCLUDE", nullptr);
  const std::string dir = TestTempDir("std_procedure_case");
  WriteFileBytes(dir + "/MAEPANT.PRG", "x := 1\n");
  WriteFileBytes(dir + "/main.prg", "SET PROCEDURE TO maepant\ny := 2\n");
  ScopedWorkingDirectory cwd(dir);
  DiagnosticCapture diagnostics;
  EXPECT_EQ(RunHost("main.prg"), "\n\ny := 2\nx := 1\n");
  EXPECT_EQ(diagnostics.Lines(), "");
  EXPECT_NE(ReadFileBytes("main.prg.out").find("@\"maepant.prg\" x := 1"), std::string::npos);
}

// The golden pairs of the examples run copies of the programs; the copies
// must stay the programs themselves.
TEST(StdHeaderExamples, GoldenCopiesMatchThePrograms) {
  for (const char* name : {"customer", "report", "batch"}) {
    const fs::path golden = fs::path(VRKPP_GOLDEN_DIR) / (std::string("example_") + name);
    ASSERT_TRUE(fs::exists(golden / "main.prg")) << name;
    EXPECT_EQ(ReadFileBytes((golden / "main.prg").string()), ReadFileBytes(kExampleDir + "/" + name + ".prg")) << name;
  }
}

}  // namespace
