// Two installations of the compiler family in one process, each in its own
// context: one after the other, with their calls taken in turn, and side by
// side in two threads, they give what each gives alone. A stand-alone
// installation serves every thread in the context it was made in.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "platform/platform.h"
#include "source/context.h"
#include "source/source_file.h"
#include "tables/symbol_table.h"
#include "test_support.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace {

char* C(const std::string& s) { return const_cast<char*>(s.c_str()); }

// `file` preprocessed in the context the calling thread chose.
std::string Preprocess(const std::string& file) {
  struct CodeBuf* text = preprocess(C(file), 0);
  if (text == nullptr) return "<null>";
  std::string s(text->bytes, text->count);
  CodeBufDelete(&text);
  return s;
}

// One installation: its context, the name it defines (empty: none) and the
// file it preprocesses.
struct Installation {
  LibraryContext* context;
  std::string defined;
  std::string file;
};

class TwoInstallations : public testing::Test {
 protected:
  void SetUp() override {
    PlatformSetEnvironment("INCLUDE", nullptr);
    // A directory of each test's own: the tests may run at the same time.
    dir = TestTempDir(std::string("two_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    cwd = std::make_unique<ScopedWorkingDirectory>(dir);
    InitOptions();
    OptionNew(OptNoError, C("NOERROR"), 0, 0);
    OptionNew(OptQuiet, C("Q"), 1, 0);
    OptionNew(OptStdHeader, C("U"), 0, 1);
    OptionSetString(OptStdHeader, nullptr);
    // Each file has rules of its own for the same words, and a branch that
    // the name the compiler defines chooses.
    WriteFileBytes("a.ch", "#command SAY <x> [COLOR <c>] => QOut(<x>) [; SetColor(<c>)]\n"
                           "#xtranslate TWICE(<v>) => (<v> + <v>)\n");
    WriteFileBytes("a.prg", "#include \"a.ch\"\n#define GREETING \"a\"\n#ifdef WHO\nSAY GREETING COLOR \"W\"\n"
                            "#else\nSAY TWICE(1)\n#endif\nx := TWICE(GREETING)\n");
    WriteFileBytes("b.ch", "#command SAY <x> => Other(<x>)\n#translate TWICE(<v>) => Two(<v>)\n");
    WriteFileBytes("b.prg", "#include \"b.ch\"\n#define GREETING \"b\"\n#ifdef WHO\nSAY GREETING\n"
                            "#else\nSAY TWICE(2)\n#endif\nx := TWICE(GREETING)\n");
  }
  void TearDown() override {
    ContextUse(nullptr);
    cwd.reset();
  }
  static void Install(Installation& i) {
    ContextUse(i.context);
    ASSERT_EQ(InstallPreProcessor(), 1);
    if (!i.defined.empty()) DMM_defineIdent(C(i.defined), C("1"));
  }
  static std::string Run(Installation& i) {
    ContextUse(i.context);
    return Preprocess(i.file);
  }
  static void Uninstall(Installation& i) {
    ContextUse(i.context);
    EXPECT_EQ(UninstallPreProcessor(), 1);
    IncludeDirsClear();
    ContextUse(nullptr);
    ContextDestroy(i.context);
    i.context = nullptr;
  }
  // What installation `i` gives alone, in a context of its own: its file
  // preprocessed twice.
  static std::vector<std::string> Alone(Installation i) {
    i.context = ContextCreate();
    Install(i);
    std::vector<std::string> out{Run(i), Run(i)};
    Uninstall(i);
    return out;
  }
  std::string dir;
  std::unique_ptr<ScopedWorkingDirectory> cwd;
};

TEST_F(TwoInstallations, GiveWhatEachGivesAloneOneAfterTheOtherAndInTurn) {
  Installation first{nullptr, "WHO", "a.prg"};
  Installation second{nullptr, "", "b.prg"};
  const std::vector<std::string> firstAlone = Alone(first);
  const std::vector<std::string> secondAlone = Alone(second);
  EXPECT_NE(firstAlone[0].find("QOut(\"a\") ;SetColor( \"W\")"), std::string::npos) << Visible(firstAlone[0]);
  EXPECT_NE(secondAlone[0].find("Other(Two(2))"), std::string::npos) << Visible(secondAlone[0]);
  EXPECT_EQ(firstAlone[1], firstAlone[0]);

  // One after the other, in the process's own context.
  Installation own{nullptr, "WHO", "a.prg"};
  Install(own);
  EXPECT_EQ(Run(own), firstAlone[0]);
  EXPECT_EQ(UninstallPreProcessor(), 1);
  IncludeDirsClear();
  own.defined.clear();
  own.file = "b.prg";
  Install(own);
  EXPECT_EQ(Run(own), secondAlone[0]);
  EXPECT_EQ(UninstallPreProcessor(), 1);
  IncludeDirsClear();

  // Both installed, their calls in turn.
  first.context = ContextCreate();
  second.context = ContextCreate();
  Install(first);
  Install(second);
  EXPECT_EQ(Run(first), firstAlone[0]);
  EXPECT_EQ(Run(second), secondAlone[0]);
  EXPECT_EQ(Run(first), firstAlone[1]);
  EXPECT_EQ(Run(second), secondAlone[1]);
  Uninstall(first);
  Uninstall(second);
}

// The host's side of "one call at a time" for two threads: each waits for
// its turn, makes its call and hands the turn to the other, so that their
// calls interleave strictly (both take as many turns).
struct Turns {
  std::mutex mutex;
  std::condition_variable handedOver;
  int next = 0;  // the thread whose turn it is
  template <typename Call>
  void Take(int thread, Call call) {
    std::unique_lock<std::mutex> hold(mutex);
    handedOver.wait(hold, [&] { return next == thread; });
    call();
    next = 1 - thread;
    handedOver.notify_all();
  }
};

constexpr int kRounds = 6;

// Thread `me` of two: creates a context, chooses it once, installs in it and
// preprocesses its file kRounds times, never naming the context again.
void SideBySide(Turns& turns, int me, Installation& i, std::vector<std::string>& out) {
  turns.Take(me, [&] {
    i.context = ContextCreate();
    ContextUse(i.context);
    EXPECT_EQ(InstallPreProcessor(), 1);
    if (!i.defined.empty()) DMM_defineIdent(C(i.defined), C("1"));
  });
  for (int round = 0; round < kRounds; ++round)
    turns.Take(me, [&] { out.push_back(Preprocess(i.file)); });
  turns.Take(me, [&] {
    EXPECT_EQ(UninstallPreProcessor(), 1);
    ContextDestroy(i.context);  // the thread goes back to the process's own
    i.context = nullptr;
  });
}

TEST_F(TwoInstallations, ThreadsSideBySideGiveWhatEachGivesAlone) {
  Installation first{nullptr, "WHO", "a.prg"};
  Installation second{nullptr, "", "b.prg"};
  const std::vector<std::string> firstAlone = Alone(first);
  const std::vector<std::string> secondAlone = Alone(second);
  ASSERT_NE(firstAlone[0], secondAlone[0]);  // else a call in the wrong context would go unseen

  Turns turns;
  std::vector<std::string> firstOut;
  std::vector<std::string> secondOut;
  std::thread one([&] { SideBySide(turns, 0, first, firstOut); });
  std::thread two([&] { SideBySide(turns, 1, second, secondOut); });
  one.join();
  two.join();
  ASSERT_EQ(firstOut.size(), static_cast<std::size_t>(kRounds));
  ASSERT_EQ(secondOut.size(), static_cast<std::size_t>(kRounds));
  for (int round = 0; round < kRounds; ++round) {
    EXPECT_EQ(firstOut[round], firstAlone[round == 0 ? 0 : 1]) << "round " << round;
    EXPECT_EQ(secondOut[round], secondAlone[round == 0 ? 0 : 1]) << "round " << round;
  }
  EXPECT_EQ(gContext->home, nullptr);  // this thread chose none: the process's own is in use
}

// A stand-alone installation made in the context a thread chose: a thread
// that chose none calls it and is served from that context, and
// uninstalling frees the tables there, leaving the process's own alone.
TEST_F(TwoInstallations, ThreadsStandAloneCallsRunInTheInstallationsContext) {
  WriteFileBytes("h.ch", "#define GREETING \"h\"\n#command SAY <x> => QOut(<x>)\n");
  UninstallPreProcessor();  // the process's own context holds no tables
  LibraryContext* own = ContextOfThread();
  LibraryContext* chosen = ContextCreate();
  ContextUse(chosen);
  ASSERT_EQ(PreProcessorInstall(C("h.ch")), VRKPP_OK);
  ContextUse(nullptr);
  EXPECT_EQ(Tables().defineTable, nullptr);

  int result = -1;
  std::string fromOther;
  std::thread other([&] {
    char out[64] = {};
    result = PreProcessLine(C("SAY GREETING"), out, sizeof out - 1);
    fromOther = out;
  });
  other.join();
  EXPECT_EQ(result, VRKPP_OK);
  EXPECT_EQ(fromOther, "QOut(\"h\")");

  EXPECT_EQ(PreProcessorUninstall(), VRKPP_OK);
  ContextEnter(chosen);
  EXPECT_EQ(Tables().defineTable, nullptr);  // freed in the installation's context
  ContextEnter(own);
  ContextDestroy(chosen);
}

}  // namespace
