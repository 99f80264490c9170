// Two installations of the compiler family in one process, each in its own
// context: one after the other, and with their calls taken in turn, they
// give what each gives alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include "platform/platform.h"
#include "source/context.h"
#include "source/source_file.h"
#include "test_support.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace {

char* C(const std::string& s) { return const_cast<char*>(s.c_str()); }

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
    dir = TestTempDir("two_installations");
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
    struct CodeBuf* text = preprocess(C(i.file), 0);
    if (text == nullptr) return "<null>";
    std::string s(text->bytes, text->count);
    CodeBufDelete(&text);
    return s;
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

}  // namespace
