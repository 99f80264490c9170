// The exports of both families: their lifecycle, result codes, the lock,
// the include directories, output names and the stops.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#include "source/context.h"
#include "interface/library_state.h"
#include "platform/platform.h"
#include "source/diagnostics.h"
#include "source/source_file.h"
#include "tables/symbol_table.h"
#include "test_support.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace {

char* C(const std::string& s) { return const_cast<char*>(s.c_str()); }

class StandAlone : public testing::Test {
 protected:
  void SetUp() override {
    PlatformSetEnvironment("INCLUDE", nullptr);
    dir = TestTempDir(std::string("sa_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    cwd = std::make_unique<ScopedWorkingDirectory>(dir);
  }
  void TearDown() override {
    PreProcessorUninstall();
    cwd.reset();
  }
  std::string Line(const char* text, unsigned size = 4096) {
    std::string out(size + 1, '#');
    last = PreProcessLine(const_cast<char*>(text), out.data(), size);
    return out.c_str();
  }
  std::string dir;
  std::unique_ptr<ScopedWorkingDirectory> cwd;
  int last = -1;
};

TEST(Version, IsTheVersionWord) { EXPECT_EQ(vk2PPVersion(), 0x015A014Bu); }

TEST_F(StandAlone, NotInstalledCallsFail) {
  char out[8];
  EXPECT_EQ(PreProcessFile(C("x.prg"), nullptr), VRKPP_SETUP_FAILURE);
  EXPECT_EQ(PreProcessLine(C("x"), out, 4), VRKPP_SETUP_FAILURE);
  EXPECT_EQ(PreProcessorUninstall(), 0);  // changes nothing
}

TEST_F(StandAlone, SecondInstallFailsAndChangesNothing) {
  ASSERT_EQ(PreProcessorInstall(nullptr), VRKPP_OK);
  SymbolTable* tables = Tables().defineTable;
  EXPECT_EQ(PreProcessorInstall(nullptr), VRKPP_SETUP_FAILURE);
  EXPECT_EQ(Tables().defineTable, tables);
  EXPECT_NE(OptionIsSet(OptNoError), 0);  // NOERROR and Q start set
  EXPECT_NE(OptionIsSet(OptQuiet), 0);
}

TEST_F(StandAlone, ArgumentAndSourceFailures) {
  ASSERT_EQ(PreProcessorInstall(nullptr), VRKPP_OK);
  char out[8];
  EXPECT_EQ(PreProcessLine(nullptr, out, 4), VRKPP_SETUP_FAILURE);
  EXPECT_EQ(PreProcessFile(nullptr, nullptr), VRKPP_SETUP_FAILURE);
  EXPECT_EQ(PreProcessFile(C("missing.prg"), C("missing.ppo")), VRKPP_SOURCE_UNREADABLE);
  EXPECT_FALSE(std::filesystem::exists("missing.ppo"));
}

TEST_F(StandAlone, TheOutputIsNeverWrittenOverItsSource) {
  ASSERT_EQ(PreProcessorInstall(nullptr), VRKPP_OK);
  WriteFileBytes("p.prg", "a\n");
  EXPECT_EQ(PreProcessFile(C("p.prg"), C("./p.prg")), 24);
  EXPECT_EQ(ReadFileBytes("p.prg"), "a\n");
}

// No call writes over a file it reads: the installation's header (and
// what it includes) for every call, and the files a call includes. A file
// an earlier call read but this one does not is this call's to write.
TEST_F(StandAlone, NoOutputReplacesAHeaderOrAnIncludedFile) {
  WriteFileBytes("defs.ch", "#include \"more.ch\"\n");
  WriteFileBytes("more.ch", "#define M 1\n");
  WriteFileBytes("inc.ch", "#define I 2\n");
  WriteFileBytes("p.prg", "#include \"inc.ch\"\n? M + I\n");
  WriteFileBytes("q.prg", "? M\n");
  ASSERT_EQ(PreProcessorInstall(C("defs.ch")), VRKPP_OK);
  for (const char* target : {"defs.ch", "./more.ch", "inc.ch"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(PreProcessFile(C("p.prg"), C(target)), 24);
  }
  EXPECT_EQ(PreProcessFile(C("q.prg"), C("defs.ch")), 24);
  EXPECT_EQ(ReadFileBytes("defs.ch"), "#include \"more.ch\"\n");
  EXPECT_EQ(ReadFileBytes("more.ch"), "#define M 1\n");
  EXPECT_EQ(ReadFileBytes("inc.ch"), "#define I 2\n");
  EXPECT_EQ(PreProcessFile(C("p.prg"), C("p.ppo")), VRKPP_OK);
  EXPECT_EQ(ReadFileBytes("p.ppo"), "#line 1 \"inc.ch\"@\"inc.ch\" \r\n#line 1 \"p.prg\" \r\n? 1 + 2\r\n");
  EXPECT_EQ(PreProcessFile(C("q.prg"), C("inc.ch")), VRKPP_OK);  // q.prg does not read it
  EXPECT_EQ(ReadFileBytes("inc.ch"), "? 1\r\n");
}

TEST_F(StandAlone, InstallingAfterTheCompilerFamilyFreesItsTables) {
  // The leak checker of the sanitizer build shows the first tables freed.
  ASSERT_EQ(InstallPreProcessor(), 1);
  DMM_defineIdent(C("FROM_THE_COMPILER"), C("1"));
  ASSERT_EQ(PreProcessorInstall(nullptr), VRKPP_OK);
  EXPECT_EQ(SymbolTableIsDefined(Tables().defineTable, "FROM_THE_COMPILER"), 0);
  EXPECT_EQ(Line("FROM_THE_COMPILER"), "FROM_THE_COMPILER");
}

TEST_F(StandAlone, ThreadsCallingAtOnceAreSerialised) {
  // Run under the thread sanitizer too: everything a call touches, the
  // progress display's set-up included, is done under the lock.
  WriteFileBytes("p.prg", "#define TWICE(x) x + x\nTWICE(1)\n");
  WriteFileBytes("q.prg", "TWICE(2)\n");
  ASSERT_EQ(PreProcessorInstall(nullptr), VRKPP_OK);
  ASSERT_EQ(PreProcessFile(C("p.prg"), C("p.ppo")), VRKPP_OK);
  ProgressResetForTests();  // every thread's call may be the one that sets it up
  std::vector<std::thread> threads;
  std::vector<int> results(8, -1);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      std::string out = "t" + std::to_string(t) + ".ppo";
      results[static_cast<std::size_t>(t)] = PreProcessFile(C(t % 2 == 0 ? "p.prg" : "q.prg"), C(out));
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) {
    EXPECT_EQ(results[static_cast<std::size_t>(t)], VRKPP_OK);
    EXPECT_EQ(ReadFileBytes("t" + std::to_string(t) + ".ppo"), t % 2 == 0 ? "\r\n1 + 1\r\n" : "2 + 2\r\n");
  }
}

TEST_F(StandAlone, LineOutputIsCutToSize) {
  ASSERT_EQ(PreProcessorInstall(nullptr), VRKPP_OK);
  EXPECT_EQ(Line("abcdef", 3), "abc");
  EXPECT_EQ(last, VRKPP_OK);
  EXPECT_EQ(Line("abcdef", 100), "abcdef");
  EXPECT_EQ(Line(""), "");  // no line: no output, no error
  EXPECT_EQ(last, VRKPP_OK);
}

TEST_F(StandAlone, FileIsWrittenWithCrLf) {
  ASSERT_EQ(PreProcessorInstall(nullptr), VRKPP_OK);
  WriteFileBytes("p.prg", "a\n\n   \nb");
  EXPECT_EQ(PreProcessFile(C("p.prg"), C("p.ppo")), VRKPP_OK);
  EXPECT_EQ(ReadFileBytes("p.ppo"), "a\r\n\r\n\r\nb\r\n");
  EXPECT_NE(OptionIsSet(OptPpoOutput), 0);  // registered again, set, for an output file
}

TEST_F(StandAlone, MissingIncludeStopsWithItsNumber) {
  ASSERT_EQ(PreProcessorInstall(nullptr), VRKPP_OK);
  WriteFileBytes("p.prg", "#include \"none.ch\"\nx\n");
  DiagnosticCapture diagnostics;
  EXPECT_EQ(PreProcessFile(C("p.prg"), C("p.ppo")), 7);
  EXPECT_EQ(diagnostics.Lines(), "");  // NOERROR: nothing is printed
  EXPECT_FALSE(std::filesystem::exists("p.ppo"));
  // The library is usable again after the stop.
  WriteFileBytes("q.prg", "y\n");
  EXPECT_EQ(PreProcessFile(C("q.prg"), C("q.ppo")), VRKPP_OK);
  EXPECT_EQ(gContext->source.includeDepth, 0);
}

TEST_F(StandAlone, StopInsideNestedIncludesFreesEverything) {
  // Three nested sources are open when the stop unwinds; the sanitizer
  // build's leak checker shows that each is freed.
  WriteFileBytes("a.ch", "#include \"b.ch\"\n");
  WriteFileBytes("b.ch", "#include \"c.ch\"\n");
  WriteFileBytes("c.ch", "#include \"none.ch\"\n");
  WriteFileBytes("p.prg", "#include \"a.ch\"\n");
  ASSERT_EQ(PreProcessorInstall(nullptr), VRKPP_OK);
  EXPECT_EQ(PreProcessFile(C("p.prg"), nullptr), 7);
}

TEST_F(StandAlone, AStopInASubstitutionLeavesTheRuleClean) {
  // The result writes the captured value eleven times: 2001 characters
  // each overflow the statement buffer (fatal 523) in the middle of the
  // substitution. The rule's captures must not survive into the next call.
  std::string rule = "#command Q <x> => Out(<x>";
  for (int i = 0; i < 10; ++i) rule += ", <x>";
  WriteFileBytes("q.ch", rule + ")\n");
  ASSERT_EQ(PreProcessorInstall(C("q.ch")), VRKPP_OK);
  std::string big = "Q 1";
  for (int i = 0; i < 1000; ++i) big += "+1";  // short tokens: the statement reader takes them
  Line(big.c_str());
  EXPECT_EQ(last, 23);
  EXPECT_EQ(Line("Q 2"), "Out(2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2)");
  EXPECT_EQ(last, VRKPP_OK);
}

TEST_F(StandAlone, InstallHeaderStopGivesItsNumberAndStaysInstalled) {
  EXPECT_EQ(PreProcessorInstall(C("no_header.ch")), 7);
  EXPECT_NE(Library.lock, nullptr);
  EXPECT_EQ(Line("x"), "x");
  EXPECT_EQ(last, VRKPP_OK);
}

TEST_F(StandAlone, IncludeVariableIsSplitAtSemicolons) {
  PlatformSetEnvironment("INCLUDE", "a;;b;");
  ASSERT_EQ(PreProcessorInstall(nullptr), VRKPP_OK);
  ASSERT_EQ(gContext->source.includes.dirCount, 2);
  EXPECT_STREQ(gContext->source.includes.dirs[0], "a");
  EXPECT_STREQ(gContext->source.includes.dirs[1], "b");
  PlatformSetEnvironment("INCLUDE", nullptr);
}

TEST_F(StandAlone, SecondCallerWaitsForTheLock) {
  ASSERT_EQ(PreProcessorInstall(nullptr), VRKPP_OK);
  ASSERT_EQ(PlatformLockWait(Library.lock), 1);  // as if another call were running
  std::atomic<bool> finished{false};
  int result = -1;
  char out[64] = {};
  std::thread second([&] {
    result = PreProcessLine(C("from the second thread"), out, sizeof out - 1);
    finished = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(finished);
  PlatformLockRelease(Library.lock);
  second.join();
  EXPECT_EQ(result, VRKPP_OK);
  EXPECT_STREQ(out, "from the second thread");
  EXPECT_EQ(Line("then this one"), "then this one");
}

// Uninstalling waits for the running call (here the test holds the lock as
// a call would); meanwhile and afterwards a call is refused with 4015
// without waiting, and installing again works.
TEST_F(StandAlone, ThreadsUninstallWaitsForTheRunningCall) {
  WriteFileBytes("h.ch", "#define TWICE(x) x + x\n");
  ASSERT_EQ(PreProcessorInstall(C("h.ch")), VRKPP_OK);
  ASSERT_EQ(PlatformLockWait(Library.lock), 1);  // as if a call were running
  PlatformLock* held = Library.lock;
  std::atomic<bool> finished{false};
  std::thread uninstall([&] {
    PreProcessorUninstall();
    finished = true;
  });
  while (LibraryCallMayRun()) std::this_thread::yield();  // the uninstallation has begun
  Line("TWICE(1)");
  EXPECT_EQ(last, VRKPP_SETUP_FAILURE);
  EXPECT_EQ(PreProcessFile(C("h.ch"), nullptr), VRKPP_SETUP_FAILURE);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(finished);
  EXPECT_NE(Tables().defineTable, nullptr);  // nothing freed under the running call
  PlatformLockRelease(held);
  uninstall.join();
  EXPECT_EQ(Tables().defineTable, nullptr);
  Line("TWICE(1)");
  EXPECT_EQ(last, VRKPP_SETUP_FAILURE);
  ASSERT_EQ(PreProcessorInstall(C("h.ch")), VRKPP_OK);
  EXPECT_EQ(Line("TWICE(2)"), "2 + 2");
  EXPECT_EQ(last, VRKPP_OK);
}

// Calls from several threads while the main thread uninstalls and installs
// again and again: each call either runs whole in an installation (and
// gives its text) or is refused with 4015; nothing crashes, deadlocks or,
// under the thread sanitizer, races.
TEST_F(StandAlone, ThreadsCallingAcrossUninstallAndInstall) {
  WriteFileBytes("h.ch", "#define TWICE(x) x + x\n");
  WriteFileBytes("p.prg", "TWICE(1)\n");
  ASSERT_EQ(PreProcessorInstall(C("h.ch")), VRKPP_OK);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<int> ran{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      const std::string out = "t" + std::to_string(t) + ".ppo";
      for (int i = 0; !stop; ++i) {
        char text[64] = {};
        const int result = i % 2 == 0 ? PreProcessLine(C("TWICE(3)"), text, sizeof text - 1)
                                      : PreProcessFile(C("p.prg"), C(out));
        if (result == VRKPP_OK) ++ran;
        if (result != VRKPP_OK && result != VRKPP_SETUP_FAILURE) ++wrong;
        if (result == VRKPP_OK && i % 2 == 0 && std::string(text) != "3 + 3") ++wrong;
      }
    });
  for (int round = 0; round < 40; ++round) {
    EXPECT_EQ(PreProcessorUninstall(), 0);
    char text[8];
    EXPECT_EQ(PreProcessLine(C("x"), text, 4), VRKPP_SETUP_FAILURE);
    EXPECT_EQ(PreProcessorInstall(C("h.ch")), VRKPP_OK);
    // Some calls run before the next round.
    for (const int before = ran; ran == before;) std::this_thread::yield();
  }
  stop = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Line("TWICE(4)"), "4 + 4");
}

class Compiler : public testing::Test {
 protected:
  void SetUp() override {
    PlatformSetEnvironment("INCLUDE", nullptr);
    dir = TestTempDir(std::string("cc_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    cwd = std::make_unique<ScopedWorkingDirectory>(dir);
    ASSERT_EQ(InstallPreProcessor(), 1);
    InitOptions();
    OptionNew(OptNoError, C("NOERROR"), 0, 0);
    OptionNew(OptQuiet, C("Q"), 1, 0);
    OptionNew(OptStdHeader, C("U"), 0, 1);
    OptionSetString(OptStdHeader, nullptr);  // no standard header unless a test gives one
  }
  void TearDown() override {
    EXPECT_EQ(UninstallPreProcessor(), 1);
    IncludeDirsClear();
    cwd.reset();
  }
  std::string Run(const std::string& file, unsigned long writePpo = 0) {
    struct CodeBuf* text = preprocess(C(file), writePpo);
    if (text == nullptr) return "<null>";
    std::string s(text->bytes, text->count);
    CodeBufDelete(&text);
    return s;
  }
  std::string dir;
  std::unique_ptr<ScopedWorkingDirectory> cwd;
};

TEST_F(Compiler, OutputNamesAreDerivedFromTheFileName) {
  std::filesystem::create_directories("src");
  std::filesystem::create_directories("work.d");
  WriteFileBytes("prog", "a\n");
  WriteFileBytes("src/prog.prg", "b\n");
  WriteFileBytes("work.d/prog", "c\n");
  EXPECT_EQ(Run("prog", 1), "a\n");
  EXPECT_EQ(Run("src\\prog.prg", 1), "b\n");
  EXPECT_EQ(Run("work.d\\prog", 1), "c\n");
  EXPECT_EQ(ReadFileBytes("prog.ppo"), "a\r\n");
  EXPECT_EQ(ReadFileBytes("src/prog.ppo"), "b\r\n");
  EXPECT_EQ(ReadFileBytes("work.d/prog.ppo"), "c\r\n");
}

TEST_F(Compiler, AnOutputNameOf255CharactersIsDerivedAndALongerOneRefused) {
  if (std::filesystem::current_path().string().size() + 1 + 256 > kPlatformNameLimit)
    GTEST_SKIP() << "the system takes no name this long";
  std::filesystem::create_directories("d");
  const std::string fits = "d/" + std::string(249, 'f') + ".prg";  // 255 characters: its .ppo is 255 too
  const std::string tooLong = "d/" + std::string(250, 'g') + ".prg";
  WriteFileBytes(fits, "a\n");
  WriteFileBytes(tooLong, "b\n");
  DiagnosticCapture diagnostics;
  EXPECT_EQ(Run(fits, 1), "a\n");
  EXPECT_EQ(ReadFileBytes("d/" + std::string(249, 'f') + ".ppo"), "a\r\n");
  EXPECT_EQ(diagnostics.Numbers(), std::vector<int>{});
  EXPECT_EQ(Run(tooLong, 1), "b\n");  // the text is still handed over
  EXPECT_EQ(diagnostics.Numbers(), std::vector<int>{524});
  EXPECT_FALSE(std::filesystem::exists("d/" + std::string(250, 'g') + ".ppo"));
}

TEST_F(Compiler, StandardHeaderIsReadFirstAndIncludeDirsAreEmptied) {
  std::filesystem::create_directories("inc");
  WriteFileBytes("inc/STD.CH", "// the standard header\n");
  WriteFileBytes("p.prg", "x\n");
  OptionNew(OptStdHeader, C("U"), 0, 1);  // the default header, found in "inc"
  DMM_addIncludePath(C("inc"));
  EXPECT_EQ(Run("p.prg"), "#line 1 \"" + JoinedPath("inc", "STD.CH") + "\"@\"STD.CH\" \n#line 1 \"p.prg\" x\n");
  EXPECT_EQ(gContext->source.includes.dirCount, 0);
  DiagnosticCapture diagnostics;  // without the directory the header is missing
  EXPECT_EQ(Run("p.prg"), "x\n");
  EXPECT_EQ(diagnostics.Lines(), "p.prg:1: error PP507\n");
}

TEST_F(Compiler, FilesOfTheHostsHeaderDirectoryAreNamedAsWritten) {
  // The host's own directory is searched after the include directories, and
  // what is found there is named by the name as written, wherever the host
  // is installed: in both markers, and in a diagnostic from inside it.
  std::filesystem::create_directories("home");
  WriteFileBytes("home/STD.CH", "#include \"sub.ch\"\n#define X 1\n");
  WriteFileBytes("home/sub.ch", "#include \"none.ch\"\n");
  WriteFileBytes("p.prg", "x\n");
  OptionNew(OptStdHeader, C("U"), 0, 1);
  OptionNew(OptHostHeaderDir, C("HOSTDIR"), 0, 1);
  OptionSetString(OptHostHeaderDir, C("home"));
  DiagnosticCapture diagnostics;
  EXPECT_EQ(Run("p.prg"),
            "#line 1 \"STD.CH\"@\"STD.CH\" #line 1 \"sub.ch\"@\"sub.ch\" \n#line 1 \"STD.CH\" \n"
            "#line 1 \"p.prg\" x\n");
  EXPECT_EQ(diagnostics.Lines(), "sub.ch:1: error PP507\n");

  std::filesystem::create_directories("inc");  // an include directory comes first
  WriteFileBytes("inc/STD.CH", "\n");
  DMM_addIncludePath(C("inc"));
  EXPECT_EQ(Run("p.prg"), "#line 1 \"" + JoinedPath("inc", "STD.CH") + "\"@\"STD.CH\" \n#line 1 \"p.prg\" x\n");
  OptionSetString(OptHostHeaderDir, nullptr);  // no directory: the header is missing
  EXPECT_EQ(Run("p.prg"), "x\n");
  EXPECT_EQ(diagnostics.Lines(), "sub.ch:1: error PP507\np.prg:1: error PP507\n");
}

TEST_F(Compiler, IncludeDirsAreEmptiedOnEveryWayOut) {
  // A caller adds its directories again before each call; a call that ended
  // early must not leave the old ones in front of them.
  DMM_addIncludePath(C("inc"));
  DiagnosticCapture diagnostics;
  EXPECT_EQ(Run("none.prg"), "<null>");  // 514 reported, no text
  EXPECT_EQ(gContext->source.includes.dirCount, 0);
  OptionSet(OptNoError, 1);
  WriteFileBytes("p.prg", "#include \"none.ch\"\n");
  DMM_addIncludePath(C("inc"));
  EXPECT_EQ(Run("p.prg"), "<null>");  // stopped by 507
  EXPECT_EQ(gContext->source.includes.dirCount, 0);
}

TEST_F(Compiler, UnreadableSourceIsError514AndNoText) {
  std::filesystem::create_directories("adir");
  DiagnosticCapture diagnostics;
  EXPECT_EQ(Run("none.prg"), "<null>");
  EXPECT_EQ(Run("adir"), "<null>");
  EXPECT_EQ(diagnostics.Lines(), "none.prg: error PP514\nadir: error PP514\n");
  ASSERT_EQ(diagnostics.messages.size(), 2u);
  EXPECT_EQ(diagnostics.messages[1], "cannot open or read 'adir' (it is a directory)");
}

TEST_F(Compiler, ANulByteIsDroppedWithAWarningAtItsLineWhereverItStands) {
  using namespace std::literals;
  struct Case { std::string_view bytes; const char* text; const char* report; } cases[] = {
      {"x\n? \"a\0b\"\n"sv, "x\n? \"ab\"\n", "p.prg:2: warning PP116\n"},  // inside a string
      {"a\0b\n"sv, "ab\n", "p.prg:1: warning PP116\n"},                         // outside one
      {"\n\n#define A \"a\0b\"\nA\n"sv, "\n\n\n\"ab\"\n", "p.prg:3: warning PP116\n"},  // in a directive
      {"#command TEXT => text QOut,QQOut\nTEXT\na\0b\nENDTEXT\n"sv, "\nQout(\"ab\")\nQQOut()\n\n",
       "p.prg:3: warning PP116\n"},                                                  // in a TEXT block
      {"// a\0b\nx\n"sv, "\nx\n", "p.prg:1: warning PP116\n"},                    // in a comment
      // one warning for a line however many NULs it holds; every line its own
      {"\0\0a\0\nb\n\0c\n"sv, "a\nb\nc\n", "p.prg:1: warning PP116\np.prg:3: warning PP116\n"},
      // the lines keep their numbers: the error after them is at its own line
      {"a\0\n#error e\n"sv, "a\n\n", "p.prg:1: warning PP116\np.prg:2: error PP517\n"},
  };
  for (const Case& c : cases) {
    WriteFileBytes("p.prg", std::string(c.bytes));
    DiagnosticCapture diagnostics;
    EXPECT_EQ(Run("p.prg"), c.text) << Visible(std::string(c.bytes));  // processing goes on
    EXPECT_EQ(diagnostics.Lines(), c.report) << Visible(std::string(c.bytes));
    ASSERT_FALSE(diagnostics.messages.empty());
    EXPECT_EQ(diagnostics.messages[0], "NUL bytes in this line are ignored");
  }
}

// A required name without an exact match is found with its letter case
// ignored, as an include name is; the include resolves the name as written
// again. (A file system that folds case matches it as it stands.)
TEST_F(Compiler, ARequiredFileIsFoundWithItsLetterCaseIgnored) {
  WriteFileBytes("MAEPANT.PRG", "m\n");
  WriteFileBytes("p.prg", "#procreq \"maepant\"\nx\n");
  DiagnosticCapture diagnostics;
  const std::string opened = PlatformFileExists("maepant.prg") ? "maepant.prg" : "MAEPANT.PRG";
  EXPECT_EQ(Run("p.prg"), "\nx\n#line 1 \"" + opened + "\"@\"maepant.prg\" m\n#line 1 \"p.prg\" ");
  EXPECT_EQ(diagnostics.Lines(), "");
}

TEST_F(Compiler, SeveralRequiredFilesDifferingOnlyInLetterCaseAreError511) {
  WriteFileBytes("Twin.prg", "1\n");
  WriteFileBytes("TWIN.prg", "2\n");
  if (ReadFileBytes("Twin.prg") == "2\n") GTEST_SKIP() << "the file system folds letter case";
  WriteFileBytes("p.prg", "x\n#procreq \"twin\"\n");
  DiagnosticCapture diagnostics;
  EXPECT_EQ(Run("p.prg"), "x\n\n");  // nothing required
  EXPECT_EQ(diagnostics.Lines(), "p.prg:2: error PP511\n");
  ASSERT_EQ(diagnostics.messages.size(), 1u);
  EXPECT_NE(diagnostics.messages[0].find("Twin.prg"), std::string::npos) << diagnostics.messages[0];
  EXPECT_NE(diagnostics.messages[0].find("TWIN.prg"), std::string::npos) << diagnostics.messages[0];
}

// A host that keeps stopped texts gets the text written up to the stop and
// learns that the call stopped; without the option a stop gives null.
TEST_F(Compiler, AStoppedCallGivesItsTextToAHostThatKeepsIt) {
  WriteFileBytes("p.prg", "a\nb \x03 c\nd\n");
  WriteFileBytes("q.prg", "e\n");
  DiagnosticCapture diagnostics;
  EXPECT_EQ(Run("p.prg"), "<null>");
  OptionNew(OptKeepStoppedText, C("KEEPSTOPPED"), 1, 0);
  OptionNew(OptStopped, C("STOPPED"), 0, 0);
  EXPECT_EQ(Run("p.prg"), "a\n");
  EXPECT_EQ(OptionIsSet(OptStopped), 1);
  EXPECT_EQ(Run("q.prg"), "e\n");
  EXPECT_EQ(OptionIsSet(OptStopped), 0);
  EXPECT_EQ(diagnostics.Lines(), "p.prg:2: error PP514\np.prg:2: error PP514\n");
}

TEST_F(Compiler, TheOtherControlCharactersStayFatal) {
  WriteFileBytes("p.prg", "a\nb \x03 c\n");
  DiagnosticCapture diagnostics;
  EXPECT_EQ(Run("p.prg"), "<null>");
  EXPECT_EQ(diagnostics.Lines(), "p.prg:2: error PP514\n");
}

TEST_F(Compiler, AByteOrderMarkIsNotTextAndEightBitBytesPassThrough) {
  WriteFileBytes("p.prg", "\xEF\xBB\xBF#define A 1\n? A, '\xE9t\xC3\xA9' // caf\xE9\n");
  DiagnosticCapture diagnostics;
  EXPECT_EQ(Run("p.prg"), "\n? 1, '\xE9t\xC3\xA9' \n");  // the blank before the comment stays
  EXPECT_EQ(diagnostics.Lines(), "");
  WriteFileBytes("u.prg", "\xFF\xFE?\0 \0x\0\n\0");
  EXPECT_EQ(Run("u.prg"), "<null>");
  ASSERT_EQ(diagnostics.messages.size(), 1u);
  EXPECT_EQ(diagnostics.messages[0],
            "cannot open or read 'u.prg' (it is UTF-16 text (it starts with a UTF-16 byte-order mark); save it as "
            "8-bit text)");
}

TEST_F(Compiler, ASourceNamedAsItsOutputIsNotOverwritten) {
  WriteFileBytes("p.ppo", "x\n");
  DiagnosticCapture diagnostics;
  EXPECT_EQ(Run("p.ppo", 1), "x\n");
  EXPECT_EQ(diagnostics.Lines(), "p.ppo: error PP524\n");
  EXPECT_EQ(ReadFileBytes("p.ppo"), "x\n");
}

// The output a call would write is an included file, a required file or
// the standard header it read: error 524 names both, and the file stays.
TEST_F(Compiler, NoOutputReplacesAFileTheCallRead) {
  WriteFileBytes("a.prg", "#include \"a.ppo\"\n");
  WriteFileBytes("a.ppo", "x\n");
  WriteFileBytes("b.prg", "#procreq \"b.ppo\"\n");
  WriteFileBytes("b.ppo", "y\n");
  WriteFileBytes("c.prg", "z\n");
  WriteFileBytes("c.ppo", "#define Z 1\n");
  struct Case {
    const char* source;
    const char* header;  // the standard header, or null for none
    const char* kept;
  } cases[] = {{"a.prg", nullptr, "x\n"}, {"b.prg", nullptr, "y\n"}, {"c.prg", "c.ppo", "#define Z 1\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    OptionSetString(OptStdHeader, C(c.header != nullptr ? c.header : ""));
    if (c.header == nullptr) OptionSetString(OptStdHeader, nullptr);
    const std::string output = std::string(c.source, 1) + ".ppo";
    DiagnosticCapture diagnostics;
    EXPECT_NE(Run(c.source, 1), "<null>");
    ASSERT_EQ(diagnostics.Numbers(), std::vector<int>{524});
    EXPECT_EQ(diagnostics.messages[0],
              "cannot write output file '" + output + "' (it is '" + output + "', a file this run reads)");
    EXPECT_EQ(ReadFileBytes(output), c.kept);
  }
}

TEST_F(Compiler, ErrorsAreReportedAndProcessingGoesOn) {
  WriteFileBytes("p.prg", "a\n#include \"none.ch\"\nb\n");
  DiagnosticCapture diagnostics;
  EXPECT_EQ(Run("p.prg"), "a\n\nb\n");
  EXPECT_EQ(diagnostics.Lines(), "p.prg:2: error PP507\n");
}

TEST_F(Compiler, NoErrorTurnsErrorsIntoStops) {
  OptionSet(OptNoError, 1);
  WriteFileBytes("p.prg", "a\n#include \"none.ch\"\nb\n");
  DiagnosticCapture diagnostics;
  EXPECT_EQ(Run("p.prg"), "<null>");
  EXPECT_EQ(diagnostics.Lines(), "");
}

TEST_F(Compiler, ASecondInstallationStartsAfresh) {
  // The first installation's tables are freed (the leak checker shows it)
  // and its definitions are gone.
  DMM_defineIdent(C("GONE"), C("1"));
  ASSERT_EQ(InstallPreProcessor(), 1);
  EXPECT_EQ(SymbolTableIsDefined(Tables().defineTable, "GONE"), 0);
}

TEST_F(Compiler, LongOutputIsWrittenWhole) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "line " + std::to_string(i) + "\n";
  WriteFileBytes("long.prg", text);
  EXPECT_EQ(Run("long.prg", 1).size(), text.size());
  std::string written = ReadFileBytes("long.ppo");
  EXPECT_EQ(written.size(), text.size() + 40000);
  EXPECT_EQ(written.substr(written.size() - 12), "line 39999\r\n");
}

TEST_F(Compiler, IncludeDirectoryListHolds128) {
  for (int i = 0; i < 129; ++i) DMM_addIncludePath(C("d" + std::to_string(i)));
  ASSERT_EQ(gContext->source.includes.dirCount, 128);
  EXPECT_STREQ(gContext->source.includes.dirs[127], "d127");
}

TEST_F(Compiler, QuietOffEndsWithANewlineOnStandardError) {
  OptionSet(OptQuiet, 0);
  WriteFileBytes("p.prg", "x\n");
  testing::internal::CaptureStderr();
  Run("p.prg");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n");
  OptionSet(OptQuiet, 1);
}

}  // namespace
