// Directive dispatch: the directive table and its prefix rule, inactive
// regions, the simple directives, the conditional directives, directives
// run from a text, and the required files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "source/context.h"
#include "directives/collect.h"
#include "directives/conditional.h"
#include "directives/directive.h"
#include "interface/driver.h"
#include "platform/platform.h"
#include "scan_support.h"
#include "tables/symbol_table.h"
#include "test_support.h"
#include "vrk_limits.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace {

TEST(LookupDirective, WholeKeywordsAndPrefixesOfFourOrMore) {
  struct Row {
    const char* word;
    int number;
  };
  const Row rows[] = {
      {"include", 1},   {"INCLUDE", 1},   {"incl", 1},        {"inc", 0},        {"ifdef", 2},
      {"ifde", 2},      {"ifd", 0},       {"ifndef", 3},      {"ifnd", 3},       {"ifn", 0},
      {"else", 4},      {"ElSe", 4},      {"els", 0},         {"endif", 5},      {"endi", 5},
      {"define", 6},    {"DEFINE", 6},    {"defi", 6},        {"def", 0},        {"defines", 0},
      {"undef", 7},     {"unde", 7},      {"translate", 8},   {"translat", 8},   {"tran", 8},
      {"xtranslate", 10}, {"xtrans", 10}, {"command", 9},     {"comm", 9},       {"xcommand", 11},
      {"xcom", 11},     {"line", 12},     {"lin", 0},         {"procreq", 13},   {"proc", 13},
      {"error", 14},    {"erro", 14},     {"stdout", 15},     {"stdo", 15},      {"pragma", 16},
      {"prag", 16},     {"if", 17},       {"IF", 17},         {"i", 0},          {"collect", 18},
      {"coll", 18},     {"paste", 19},    {"past", 19},       {"pushcollect", 20}, {"push", 20},
      {"poppaste", 21}, {"popp", 21},     {"pop", 0},         {"", 0},           {"\n", 0},
      {"define x", 6},  {"defi\tx", 6},   {"if x", 0},        {"x", 0},          {"\xC9nclude", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    EXPECT_EQ(LookupDirective(r.word), r.number);
  }
}

TEST(LookupDirective, TableOrder) {
  ASSERT_EQ(DirectiveTableRows, 21);
  const int numbers[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  for (int i = 0; i < DirectiveTableRows; ++i) EXPECT_EQ(DirectiveTable[i].number, numbers[i]) << i;
}

class Directive : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    savedDefines_ = Tables().defineTable;
    savedRequired_ = RequiredFiles();
    Tables().defineTable = SymbolTableCreate();
    RequiredFiles() = nullptr;
    DriverConnectLayers();  // #include runs the driver, as in a processing call
  }

  void TearDown() override {
    FixListDelete(&RequiredFiles());
    SymbolTableDestroy(&Tables().defineTable);
    Tables().defineTable = savedDefines_;
    RequiredFiles() = savedRequired_;
    ScanTest::TearDown();
  }

  // Runs the directive at the start of `text` on `stack` (a fresh active
  // one when null); returns the source, positioned after it.
  SourceFile* Run(const std::string& text, ConditionalStack* stack = nullptr, int line = 1) {
    SourceFile* s = Source(text, line);
    if (stack != nullptr) {
      ProcessDirective(s, stack);
    } else {
      ConditionalStackGuard fresh;
      ProcessDirective(s, fresh.stack);
    }
    return s;
  }

  // Runs the driver over `text` and returns the output.
  std::string Drive(const std::string& text) {
    RunDriver(Source(text));
    return OutputText();
  }

  static std::string RequiredNames() {
    std::string names;
    if (RequiredFiles() == nullptr) return "(no list)";
    for (const struct FixNode* node = RequiredFiles()->first; node != nullptr; node = node->next)
      names += std::string(node->name) + ";";
    return names;
  }

  ConditionalStackGuard stack_;

 private:
  SymbolTable* savedDefines_ = nullptr;
  struct FixList* savedRequired_ = nullptr;
};

// ---- dispatch

TEST_F(Directive, BlanksMayStandBetweenTheHashAndTheWord) {
  SourceFile* s = Run("#  define X 1\ny\n");
  EXPECT_EQ(Rest(s), "y\n");
  EXPECT_EQ(OutputText(), "\n");
  EXPECT_EQ(ReportLines(), "");
}

TEST_F(Directive, AnUnknownWordIsReportedAndOnlyTheWordIsRead) {
  SourceFile* s = Source("#def X\n", 4);
  ProcessDirective(s, stack_.stack);
  EXPECT_EQ(Rest(s), " X\n");
  EXPECT_EQ(ReportLines(), "test.prg:4: error PP503\n");
  EXPECT_EQ(OutputText(), "");
}

// The line end read as the directive word stays, so that the driver still
// writes the line's output line, and the report names the directive's line.
TEST_F(Directive, ALoneHashLeavesItsLineEnd) {
  SourceFile* s = Run("#\nx\n", nullptr, 4);
  EXPECT_EQ(Rest(s), "\nx\n");
  EXPECT_EQ(ReportLines(), "test.prg:4: error PP503\n");
  EXPECT_EQ(OutputText(), "");
}

TEST_F(Directive, EveryKnownDirectiveIsAccepted) {
  for (int i = 0; i < DirectiveTableRows; ++i) {
    SCOPED_TRACE(DirectiveTable[i].keyword);
    ConditionalStackGuard stack;
    SourceFile* s = Source(std::string("#") + DirectiveTable[i].keyword + " \"x\"\n");
    testing::internal::CaptureStdout();
    ProcessDirective(s, stack.stack);
    testing::internal::GetCapturedStdout();
  }
  // Operands may be wrong for some (the string is no name for #ifdef), but
  // no word is unknown.
  const std::vector<int> numbers = ReportNumbers();
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), ErrUnknownDirective), 0);
  EXPECT_EQ(std::count(numbers.begin(), numbers.end(), ErrUserError), 1);
}

struct LineEndRow {
  const char* text;
  const char* output;
  const char* rest;
};

TEST_F(Directive, EachDirectiveConsumesItsLineAsItShould) {
  const LineEndRow rows[] = {
      {"#define X 1\nz", "\n", "z"},
      {"#define Y 1 + ;\n 2 ;\n 3\nz", "\n\n\n", "z"},
      {"#define Z 1", "\n", ""},
      {"#undef X\nz", "", "\nz"},
      {"#translate a => b\nz", "\n", "z"},
      {"#xtrans a => b ;\n c\nz", "\n\n", "z"},
      {"#command CLS => Scroll() ; SetPos(0,0)\nz", "\n", "z"},
      {"#xcommand a => b\nz", "\n", "z"},
      {"#line 10 \"x.prg\"\nz", "#line 10 \"x.prg\"", "z"},
      {"#line", "#line", ""},
      {"#pragma pack(1)\nz", "#pragma pack(1)\n", "z"},
      {"#pragma\t  warn-\nz", "#pragma\t  warn-\n", "z"},
      {"#pragma", "#pragma\n", ""},
      {"#pragma PPPLUGIN(\"a.so\", \"Hook\")\nz", "\n", "z"},
      {"#pragma  ppplugin (\"a.so\",\"Hook\")\nz", "\n", "z"},
      {"#pragma ppplugi\nz", "#pragma ppplugi\n", "z"},
      {"#collect a := 1\nz", "\n", "z"},
      {"#pushcollect a := 1\nz", "\n", "z"},
      {"#paste\nz", "", "\nz"},
      // The text gathered by the two rows before, saved by #pushcollect.
      {"#poppaste\nz", " a := 1;  a := 1; ", "\nz"},
  };
  CollectResetForTests();
  for (const LineEndRow& r : rows) {
    SCOPED_TRACE(r.text);
    gContext->output.current->text->count = 0;
    SourceFile* s = Run(r.text);
    EXPECT_EQ(OutputText(), r.output);
    EXPECT_EQ(Rest(s), r.rest);
  }
  CollectResetForTests();
  // The plug-in rows name no library that exists.
  EXPECT_EQ(ReportLines(), "vrkpp:1: error PP526\nvrkpp:1: error PP526\n");
}

// ---- inactive regions

TEST_F(Directive, InactiveRegionsSkipDirectivesWithOneNewlinePerLine) {
  const LineEndRow rows[] = {
      {"#foo bar\nz", "\n", "z"},
      {"#define X 1 ;\n 2\nz", "\n\n", "z"},
      {"#include \"none.ch\"\nz", "\n", "z"},
      {"#error don't\nz", "\n", "z"},
      {"#stdout hello\nz", "\n", "z"},
      {"#pragma pack(1) ;\n;\n more\nz", "\n\n\n", "z"},
      {"#line 3", "", ""},
      {"#\nz", "\n", "z"},
      {"#\"open\nz", "\n", "z"},
  };
  ConditionalStackPush(stack_.stack, 0, 1);
  for (const LineEndRow& r : rows) {
    SCOPED_TRACE(r.text);
    gContext->output.current->text->count = 0;
    testing::internal::CaptureStdout();
    SourceFile* s = Run(r.text, stack_.stack);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(OutputText(), r.output);
    EXPECT_EQ(Rest(s), r.rest);
  }
  EXPECT_EQ(ReportLines(), "");
  EXPECT_EQ(stack_.stack->depth, 1);
}

TEST_F(Directive, SkipDirectiveLineFollowsContinuations) {
  SourceFile* s = Source(" a b ;\n c ; // note\n d\ne\n", 1);
  SkipDirectiveLine(s);
  EXPECT_EQ(Rest(s), "e\n");
  EXPECT_EQ(s->line, 4);
  s = Source(" a");
  SkipDirectiveLine(s);
  EXPECT_EQ(Rest(s), "");
}

// ---- the conditional directives

TEST_F(Directive, IfdefIfndefElseEndif) {
  DMM_defineIdent(const_cast<char*>("KNOWN"), nullptr);
  ConditionalStack* st = stack_.stack;
  SourceFile* s = Run("#ifdef KNOWN\n", st);
  EXPECT_EQ(Rest(s), "\n");
  EXPECT_EQ(st->depth, 1);
  EXPECT_EQ(ConditionalStackCurrent(st), 1);
  Run("#ifndef KNOWN", st);
  EXPECT_EQ(ConditionalStackCurrent(st), 0);
  Run("#ifdef KNOWN", st);  // inside an inactive level: inactive, defined or not
  EXPECT_EQ(ConditionalStackCurrent(st), 0);
  s = Run("#else word\n", st);
  EXPECT_EQ(Rest(s), " word\n") << "the rest of an #else line is a statement";
  EXPECT_EQ(ConditionalStackCurrent(st), 0) << "the level around is inactive";
  s = Run("#endif junk\n", st);
  EXPECT_EQ(Rest(s), "\n") << "the rest of an #endif line is skipped";
  EXPECT_EQ(st->depth, 2);
  Run("#else", st);
  EXPECT_EQ(ConditionalStackCurrent(st), 1);
  Run("#else", st);
  EXPECT_EQ(ConditionalStackCurrent(st), 0);
  Run("#endif", st);
  Run("#ifndef UNKNOWN", st);
  EXPECT_EQ(ConditionalStackCurrent(st), 1);
  Run("#endif", st);
  Run("#endif", st);
  EXPECT_EQ(st->depth, 0);
  EXPECT_EQ(ReportLines(), "");
}

TEST_F(Directive, EndifWithoutIfAndElseWithoutIf) {
  SourceFile* s = Run("#else\n", stack_.stack);
  EXPECT_EQ(Rest(s), "\n");
  EXPECT_EQ(ConditionalStackCurrent(stack_.stack), 1);
  Run("#endif\n", stack_.stack, 6);
  EXPECT_EQ(ReportLines(), "test.prg:6: error PP504\n");
  EXPECT_EQ(stack_.stack->depth, 0);
}

TEST_F(Directive, IfdefReportsAMissingName) {
  Run("#ifdef 12\n", stack_.stack, 3);
  EXPECT_EQ(ReportLines(), "test.prg:3: error PP506\n");
  EXPECT_EQ(stack_.stack->depth, 1) << "the level opens all the same";
}

TEST_F(Directive, IfOpensALevelAndLeavesTheLineEnd) {
  SourceFile* s = Run("#if VERSION >= 2\nz", stack_.stack);
  EXPECT_EQ(Rest(s), "\nz");
  EXPECT_EQ(stack_.stack->depth, 1);
  Run("#endif", stack_.stack);
  EXPECT_EQ(stack_.stack->depth, 0);
}

TEST_F(Directive, DriverKeepsLinesInStepThroughConditionalBlocks) {
  DMM_defineIdent(const_cast<char*>("KNOWN"), nullptr);
  EXPECT_EQ(Drive("#ifdef KNOWN\n  a\n#else\n  b ;\n  c\n#endif\nd\n"), "\n  a\n\n\n\n\nd\n");
  gContext->output.current->text->count = 0;
  EXPECT_EQ(Drive("#ifndef KNOWN\n  a\n#else\n  b ;\n  c\n#endif\nd\n"), "\n\n\n\n  b  c\n\nd\n");
  EXPECT_EQ(ReportLines(), "");
}

// The blanks before a directive belong to its line: the next statement line
// is written behind its own blanks only.
TEST_F(Directive, TheBlanksBeforeADirectiveStayWithItsLine) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(Drive("   #define X 1\ny\n\t#stdout hi\n z\n  #xcommand A => B\nw\n #line 3\nv\n"),
            "\ny\n\n z\n\nw\n#line 3v\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hi\n");
  EXPECT_EQ(ReportLines(), "");
}

// ---- #include

class DirectiveFiles : public Directive {
 protected:
  void SetUp() override {
    Directive::SetUp();
    dir_ = TestTempDir("directive_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    cwd_ = std::make_unique<ScopedWorkingDirectory>(dir_);
  }
  void TearDown() override {
    cwd_.reset();
    Directive::TearDown();
  }
  std::string dir_;
  std::unique_ptr<ScopedWorkingDirectory> cwd_;
};

TEST_F(DirectiveFiles, IncludeTakesTheNameFromEitherQuote) {
  WriteFileBytes("a.ch", "inc\n");
  for (const char* text : {"#include \"a.ch\"\nz", "#include 'a.ch'\nz"}) {
    SCOPED_TRACE(text);
    gContext->output.current->text->count = 0;
    SourceFile* s = Run(text, nullptr, 5);
    EXPECT_EQ(OutputText(), "#line 1 \"a.ch\"@\"a.ch\" inc\n#line 5 \"test.prg\" ");
    EXPECT_EQ(Rest(s), "\nz") << "the line end stays for the driver";
  }
  EXPECT_EQ(ReportLines(), "");
}

// A name between "<" and ">" is looked for in the include directories only:
// a file of that name in the working directory is passed over.
TEST_F(DirectiveFiles, IncludeWithAngleBracketsSearchesTheIncludeDirectories) {
  std::filesystem::create_directory("dir");
  WriteFileBytes("a.ch", "cwd\n");
  WriteFileBytes("dir/a.ch", "dir\n");
  DMM_addIncludePath(const_cast<char*>("dir/"));  // a separator of its own on every system
  for (const char* text : {"#include <a.ch>\nz", "#include < a.ch\t>\nz"}) {
    SCOPED_TRACE(text);
    gContext->output.current->text->count = 0;
    SourceFile* s = Run(text, nullptr, 2);
    EXPECT_EQ(OutputText(), "#line 1 \"dir/a.ch\"@\"a.ch\" dir\n#line 2 \"test.prg\" ");
    EXPECT_EQ(Rest(s), "\nz") << "the line end stays for the driver";
  }
  EXPECT_EQ(ReportLines(), "");
  IncludeDirsClear();
}

TEST_F(DirectiveFiles, IncludeWithAngleBracketsReportsTheMissingName) {
  WriteFileBytes("a.ch", "cwd\n");
  SourceFile* s = Run("#include <a.ch> rest\n", nullptr, 2);
  EXPECT_EQ(ReportLines(), "test.prg:2: error PP507\n");
  ASSERT_EQ(ReportMessages().size(), 1u);
  EXPECT_NE(ReportMessages()[0].find("'a.ch'"), std::string::npos) << ReportMessages()[0];
  EXPECT_EQ(OutputText(), "");
  EXPECT_EQ(Rest(s), " rest\n");

  // A name longer than a file name can be is refused with its first characters.
  gContext->output.current->text->count = 0;
  Run("#include <" + std::string(kDirectiveNameCapacity, 'n') + ">\n");
  EXPECT_EQ(ReportNumbers(), (std::vector<int>{ErrIncludeNotFound, ErrIncludeNotFound}));
  EXPECT_NE(ReportMessages()[1].find(std::string(kDirectiveNameCapacity - 1, 'n') + "'"), std::string::npos);

  // An empty name names no file, not the include directory itself.
  std::filesystem::create_directory("dir");
  DMM_addIncludePath(const_cast<char*>("dir/"));
  Run("#include < >\n");
  IncludeDirsClear();
  EXPECT_EQ(ReportNumbers().back(), ErrIncludeNotFound);
  EXPECT_EQ(ReportMessages().back().find("dir"), std::string::npos) << ReportMessages().back();
}

// Without its ">" on the line the operand reads as before: the "<" alone,
// an empty name, and the rest of the line left for the statement reader.
TEST_F(DirectiveFiles, IncludeWithAnOpenAngleBracketHasAnEmptyName) {
  SourceFile* s = Run("#include <a.ch\nx>\n", nullptr, 2);
  EXPECT_EQ(ReportNumbers().size(), 1u);
  EXPECT_EQ(Rest(s), "a.ch\nx>\n");
}

// Creates directories of 100-character names below the working directory
// and returns their relative path, "d.../d.../" of 404 characters, so that
// a file name of about a hundred characters brings a path past 511.
std::string LongDirectoryPrefix() {
  std::string path;
  for (int i = 0; i < 4; ++i) {
    path += std::string(100, 'd') + "/";
    std::filesystem::create_directory(path);
  }
  return path;
}

// Whether the system's file functions take a name of `length` characters
// below the working directory (Windows takes no more than 259 in all).
bool SystemTakesNamesOf(std::size_t length) {
  return std::filesystem::current_path().string().size() + 1 + length <= kPlatformNameLimit;
}

// A relative path of exactly `length` characters (over 404) to a file that
// exists.
std::string MakeLongPath(std::size_t length) {
  std::string path = LongDirectoryPrefix();
  path += std::string(length - path.size() - 3, 'f') + ".ch";
  WriteFileBytes(path, "long\n");
  return path;
}

TEST_F(DirectiveFiles, IncludeNamesUpTo511Characters) {
  if (!SystemTakesNamesOf(kDirectiveNameCapacity)) GTEST_SKIP() << "the system takes no name this long";
  const std::string longest = MakeLongPath(kDirectiveNameCapacity - 1);
  ASSERT_EQ(longest.size(), 511u);
  Run("#include \"" + longest + "\"\n");
  EXPECT_EQ(ReportLines(), "");
  EXPECT_NE(OutputText().find("long\n"), std::string::npos);

  // One character more is refused, although its first 511 name a file.
  gContext->output.current->text->count = 0;
  Run("#include \"" + longest + "x\"\n");
  EXPECT_EQ(ReportNumbers(), std::vector<int>{ErrIncludeNotFound});
  EXPECT_EQ(OutputText(), "");
}

// A name within the directive's 511 characters that the system cannot take
// (past a component's 255 on Linux, past 259 in all on Windows) is not
// found, and the report names it whole.
TEST_F(DirectiveFiles, IncludeNamesTheSystemCannotTakeAreNotFound) {
  const std::string name = std::string(300, 'n') + ".ch";
  Run("#include \"" + name + "\"\n");
  EXPECT_EQ(ReportNumbers(), std::vector<int>{ErrIncludeNotFound});
  ASSERT_EQ(ReportMessages().size(), 1u);
  EXPECT_NE(ReportMessages()[0].find("'" + name + "'"), std::string::npos) << ReportMessages()[0];
  EXPECT_EQ(OutputText(), "");
}

TEST_F(DirectiveFiles, IncludeOperandsUpToTheTokenLimit) {
  std::string operand = "\"" + std::string(kLineTokenCapacity - 3, 'n') + "\"";  // 1023 characters
  Run("#include " + operand + "\n");
  EXPECT_EQ(ReportNumbers(), std::vector<int>{ErrIncludeNotFound});
  ASSERT_EQ(ReportMessages().size(), 1u);
  EXPECT_NE(ReportMessages()[0].find(std::string(kDirectiveNameCapacity - 1, 'n') + "'"), std::string::npos);
  EXPECT_EQ(ReportMessages()[0].find(std::string(kDirectiveNameCapacity, 'n')), std::string::npos);
}

// A line end met where the directive word or an operand should be, read as
// a token or taken by a string left open, stays for the driver: the line
// keeps its output line and the report names the directive's line.
TEST_F(DirectiveFiles, ALineEndInPlaceOfAWordOrOperandStays) {
  struct Row {
    const char* text;
    const char* report;
  };
  const Row rows[] = {
      {"#\"open\nx\n", "test.prg:4: error PP503\n"},
      {"#include \"open.ch\nx\n", "test.prg:4: error PP507\n"},
      {"#include\nx\n", "test.prg:4: error PP507\n"},
      {"#procreq 'open\nx\n", "test.prg:4: warning PP115\n"},
      {"#procreq\nx\n", "test.prg:4: warning PP115\n"},
      {"#ifdef \"open\nx\n", "test.prg:4: error PP501\n"},
      {"#ifndef\nx\n", "test.prg:4: error PP506\n"},
      {"#if \"open\nx\n", "test.prg:4: warning PP119\n"},
  };
  std::string reports;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    SourceFile* s = Run(r.text, nullptr, 4);
    EXPECT_EQ(Rest(s), "\nx\n");
    EXPECT_EQ(s->line, 4);
    reports += r.report;
    EXPECT_EQ(ReportLines(), reports);
  }
  EXPECT_EQ(OutputText(), "");
}

// ---- #error, #stdout

TEST_F(Directive, ErrorReportsItsTextAtItsLine) {
  SourceFile* s = Run("#error  oops\nz", nullptr, 7);
  EXPECT_EQ(ReportLines(), "test.prg:7: error PP517\n");
  EXPECT_EQ(ReportMessages()[0], "#error:  oops");
  EXPECT_EQ(OutputText(), "\n");
  EXPECT_EQ(Rest(s), "z");
}

TEST_F(Directive, ErrorOnTheLastLineWithoutALineEnd) {
  Run("#error x", nullptr, 7);
  EXPECT_EQ(ReportLines(), "test.prg:7: error PP517\n");
  EXPECT_EQ(ReportMessages()[0], "#error: x");
}

TEST_F(Directive, ErrorMessagesAreCutAt2047Characters) {
  const std::string fits(kErrorMessageCapacity - 2, 'm');  // with its blank: 2047
  Run("#error " + fits + "\n");
  Run("#error " + fits + "xyz\n");
  ASSERT_EQ(ReportMessages().size(), 2u);
  EXPECT_EQ(ReportMessages()[0], "#error: " + fits);
  EXPECT_EQ(ReportMessages()[1], "#error: " + fits);
}

TEST_F(Directive, ErrorStopsUnderNoError) {
  SetNoError(true);
  EXPECT_EQ(StopValueOf([&] { Run("#error x\n"); }), ErrUserError - kStopValueBase);
}

TEST_F(Directive, StdoutPrintsTheRestOfTheLine) {
  struct Row {
    const char* text;
    const char* printed;
    const char* rest;  // the line end is consumed with the text
  };
  const Row rows[] = {{"#stdout hello\nz", "hello\n", "z"}, {"#stdout  two\nz", " two\n", "z"},
                      {"#stdout\tx\nz", "\tx\n", "z"},       {"#stdout\nz", "\n", "z"},
                      {"#stdout end", "end\n", ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    gContext->output.current->text->count = 0;
    testing::internal::CaptureStdout();
    SourceFile* s = Run(r.text);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), r.printed);
    EXPECT_EQ(OutputText(), "\n");
    EXPECT_EQ(Rest(s), r.rest);
  }
}

TEST_F(Directive, StdoutClearsTheConsoleFirst) {
  OptionSet(OptQuiet, 0);
  testing::internal::CaptureStdout();
  Run("#stdout x\n");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(OptionIsSet(OptQuiet), 1);
}

// ---- #procreq and the required files

TEST_F(DirectiveFiles, ProcreqRegistersExistingFilesOnce) {
  std::filesystem::create_directories("lib");
  std::filesystem::create_directories("LIB");
  std::filesystem::create_directories("a.b");
  WriteFileBytes("lib/util.prg", "u\n");
  WriteFileBytes("LIB/UTIL.prg", "U\n");
  WriteFileBytes("a.b/c.prg", "c\n");
  WriteFileBytes("x.lib", "x\n");
  SourceFile* s = Run("#procreq \"lib\\util\"\nz");
  EXPECT_EQ(Rest(s), "\nz");
  Run("#procreq 'a.b\\c'");
  Run("#procreq \"x.lib\"");
  Run("#procreq \"LIB\\UTIL\"");  // the same name in other letter case
  EXPECT_EQ(RequiredNames(), "lib\\util.prg;a.b\\c.prg;x.lib;");
  EXPECT_EQ(ReportLines(), "");
  EXPECT_EQ(OutputText(), "");
}

TEST_F(DirectiveFiles, ProcreqWarnsAboutAMissingFile) {
  Run("#procreq \"nothere\"\n", nullptr, 3);
  EXPECT_EQ(ReportLines(), "test.prg:3: warning PP115\n");
  EXPECT_NE(ReportMessages()[0].find("'nothere.prg'"), std::string::npos);
  EXPECT_EQ(RequiredNames(), "");
}

TEST_F(DirectiveFiles, ProcreqIsIgnoredUnderOption9) {
  OptionSet(OptNoRequiredFiles, 1);
  Run("#procreq \"nothere\"\n");
  EXPECT_EQ(ReportLines(), "");
  EXPECT_EQ(RequiredNames(), "(no list)");
}

TEST_F(DirectiveFiles, ProcreqNamesMustFitWithTheirExtension) {
  if (!SystemTakesNamesOf(kDirectiveNameCapacity)) GTEST_SKIP() << "the system takes no name this long";
  const std::string prefix = LongDirectoryPrefix();
  const std::string fits = prefix + std::string(kDirectiveNameCapacity - 1 - 4 - prefix.size(), 'f');
  const std::string over = fits + "f";
  ASSERT_EQ(fits.size() + 4, 511u);
  WriteFileBytes(fits + ".prg", "p\n");
  WriteFileBytes(over + ".prg", "p\n");
  Run("#procreq \"" + fits + "\"\n");
  EXPECT_EQ(ReportLines(), "");
  Run("#procreq \"" + over + "\"\n");
  EXPECT_EQ(ReportNumbers(), std::vector<int>{WarnRequiredMissing});
  EXPECT_EQ(RequiredNames(), fits + ".prg;");
}

TEST_F(DirectiveFiles, ProcreqNamesOver511AreRefused) {
  std::string operand = "\"" + std::string(kLineTokenCapacity - 3, 'n') + "\"";  // 1023 characters
  Run("#procreq " + operand + "\n");
  EXPECT_EQ(ReportNumbers(), std::vector<int>{WarnRequiredMissing});
  EXPECT_EQ(RequiredNames(), "");
}

TEST_F(DirectiveFiles, RequiredFilesAreIncludedInOrderThenForgotten) {
  WriteFileBytes("one.prg", "1\n");
  WriteFileBytes("two.prg", "2\n");
  Run("#procreq \"two\"");
  Run("#procreq \"one\"");
  gContext->source.currentLine = 9;
  ProcessRequiredFiles();
  EXPECT_EQ(OutputText(),
            "#line 1 \"two.prg\"@\"two.prg\" 2\n#line 9 \"test.prg\" "
            "#line 1 \"one.prg\"@\"one.prg\" 1\n#line 9 \"test.prg\" ");
  EXPECT_EQ(RequiredFiles(), nullptr);
  ProcessRequiredFiles();  // nothing left
  EXPECT_EQ(ReportLines(), "");
}

TEST_F(DirectiveFiles, RequiredFilesUnderOption9AreDroppedUnread) {
  WriteFileBytes("one.prg", "1\n");
  Run("#procreq \"one\"");
  OptionSet(OptNoRequiredFiles, 1);
  ProcessRequiredFiles();
  EXPECT_EQ(OutputText(), "");
  EXPECT_EQ(RequiredFiles(), nullptr);
}

// ---- RunDirectiveText

TEST_F(Directive, RunDirectiveTextReportsABlockLeftOpen) {
  RunDirectiveText("#ifdef X", 7);
  EXPECT_EQ(ReportLines(), "test.prg:7: error PP505\n");
}

TEST_F(Directive, RunDirectiveTextRunsOneDirective) {
  RunDirectiveText("#error boom", 12);
  RunDirectiveText("#define Y 2", 13);
  RunDirectiveText("#endif", 14);
  EXPECT_EQ(ReportLines(), "test.prg:12: error PP517\ntest.prg:14: error PP504\n");
  // The statement line the directive came from keeps its single line end.
  EXPECT_EQ(OutputText(), "");
  RunDirectiveText("#pragma pack(1)", 15);
  EXPECT_EQ(OutputText(), "#pragma pack(1)");
}

}  // namespace
