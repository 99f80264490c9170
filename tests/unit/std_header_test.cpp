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

// The first token of a rule's source pattern: a word, or one character.
std::string LeadingToken(const std::string& pattern) {
  std::size_t i = pattern.find_first_not_of(" \t");
  if (i == std::string::npos) return "";
  std::size_t j = i;
  while (j < pattern.size() && (std::isalnum(static_cast<unsigned char>(pattern[j])) || pattern[j] == '_')) ++j;
  return Upper(pattern.substr(i, j == i ? 1 : j - i));
}

// A statement's leading word, with what follows it, or "" for none.
struct Lead {
  std::string word;
  char next;  // the first character after the word and its blanks; 0 at the end
};

Lead StatementLead(const std::string& statement) {
  std::size_t i = statement.find_first_not_of(" \t");
  if (i == std::string::npos) return {"", 0};
  std::size_t j = i;
  while (j < statement.size() && (std::isalnum(static_cast<unsigned char>(statement[j])) || statement[j] == '_')) ++j;
  if (j == i) ++j;
  std::size_t k = statement.find_first_not_of(" \t", j);
  return {Upper(statement.substr(i, j - i)), k == std::string::npos ? '\0' : statement[k]};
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

// A command word matches itself and, being a #command keyword, any
// abbreviation of at least four characters.
bool IsCommandWord(const std::string& word, const std::vector<std::string>& commands) {
  for (const std::string& k : commands) {
    if (word == k) return true;
    if (word.size() >= 4 && word.size() < k.size() && k.compare(0, word.size(), word) == 0) return true;
  }
  return false;
}

// Preprocesses `file` in the working directory as the command-line host does
// with the bundled header, and returns the output as written, without CRs.
std::string RunHost(const std::string& file) {
  std::vector<std::string> args = {"vrkpp", "-q", "-I", kStdDir, "-o", file + ".out", file};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  EXPECT_EQ(VrkppMain(static_cast<int>(argv.size()), argv.data()), 0) << file;
  std::string text = ReadFileBytes(file + ".out");
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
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
  EXPECT_EQ(EntryCount(Tables.commandTable), commands.size());
  EXPECT_EQ(EntryCount(Tables.translateTable), translates.size() + xtranslates.size());
  EXPECT_TRUE(HeaderDefinitions("#xcommand").empty());
  EXPECT_EQ(UninstallPreProcessor(), 1);
  IncludeDirsClear();
}

TEST(StdHeader, ExampleOutputsLeaveNoCommandAtAStatementStart) {
  PlatformSetEnvironment("INCLUDE", nullptr);
  ScopedWorkingDirectory cwd(TestTempDir("std_examples"));
  std::vector<std::string> words;
  for (const std::string& pattern : HeaderDefinitions("#command")) words.push_back(LeadingToken(pattern));
  ASSERT_TRUE(IsCommandWord("REPL", words));
  ASSERT_TRUE(IsCommandWord("?", words));
  ASSERT_FALSE(IsCommandWord("REP", words));
  const std::regex marker("#line [0-9]+ \"[^\"]*\"(@\"[^\"]*\")? ");
  for (const char* name : kExamples) {
    const std::string source = std::string(name) + ".prg";
    fs::copy_file(kExampleDir + "/" + source, source, fs::copy_options::overwrite_existing);
    if (fs::exists(kExampleDir + "/" + name + ".ch"))
      fs::copy_file(kExampleDir + "/" + name + ".ch", std::string(name) + ".ch", fs::copy_options::overwrite_existing);
    DiagnosticCapture diagnostics;
    std::istringstream out(std::regex_replace(RunHost(source), marker, ""));
    EXPECT_EQ(diagnostics.Lines(), "") << source;
    int lineNumber = 0;
    for (std::string line; std::getline(out, line);) {
      ++lineNumber;
      for (const std::string& statement : Statements(line)) {
        Lead lead = StatementLead(statement);
        if (lead.next == '(') continue;  // a function call such as Set( ... )
        EXPECT_FALSE(IsCommandWord(lead.word, words))
            << source << " output line " << lineNumber << " still holds a command: " << line;
      }
    }
  }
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
