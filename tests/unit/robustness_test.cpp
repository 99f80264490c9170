// Crash-only checks: texts assembled at random from the fragments the
// scanners, compilers and matcher react to go through the whole
// preprocessor. Whatever the text, a call returns one of its result codes;
// the sanitizer build turns any memory fault into a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>
#include "directives/collect.h"
#include "source/source_file.h"
#include "test_support.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace {

const std::vector<std::string> kFragments = {
    "#", "#define ", "#undef ", "#command ", "#xcommand ", "#translate ", "#xtranslate ", "#ifdef ", "#ifndef ",
    "#if ", "#else", "#endif", "#include ", "#stdout ", "#error ", "#pragma ", "#line ", "#collect ", "#paste",
    "#pushcollect", "#poppaste", "=>", "<", ">", "<x>", "<y,...>", "<z: A, B>", "<*w*>", "<#b>", "<(x)>",
    "<\"x\">", "#<x>", "<{x}>", "<.x.>", "[", "]", "(", ")", "{", "}", "{|", "|", ",", ";", ";\n", "'", "\"",
    "'abc'", "\"a'b\"", "[s]", "//", "/*", "*/", "&&", "&", "&x", "&x.", "&(y)", ".and.", ".T.", ".F.", ":=",
    "+", "-", "*", "/", "**", "->", "::", "@", "?", "??", "x", "A", "B", "FOO", "TEXT", "ENDTEXT", "NOTE",
    "SET PATH TO ", "c:\\dir", "1", "0x1F", "1.5e3", "NIL", " ", "  ", "\t", "\n", "\n\n", "\x01", "\x1A",
    "\xE9", "TO", "FROM", "...", "\\", "=", "==", "!="};

std::string RandomText(std::mt19937& random, int pieces) {
  std::uniform_int_distribution<std::size_t> pick(0, kFragments.size() - 1);
  std::string text;
  for (int i = 0; i < pieces; ++i) text += kFragments[pick(random)];
  return text;
}

bool IsResultCode(int code) { return code == 0 || (code >= 1 && code <= 27); }

// Random texts leave collected texts behind; the next test starts without.
class Robustness : public testing::Test {
 protected:
  void TearDown() override { CollectResetForTests(); }
};

TEST_F(Robustness, RandomLinesGiveResultCodes) {
  std::mt19937 random(20261222);
  ASSERT_EQ(PreProcessorInstall(nullptr), 0);
  std::string out(4097, '\0');
  for (int i = 0; i < 3000; ++i) {
    std::string line = RandomText(random, 1 + i % 24);
    int code = PreProcessLine(line.data(), out.data(), 4096);
    ASSERT_TRUE(IsResultCode(code)) << code << " for " << Visible(line);
  }
  PreProcessorUninstall();
}

TEST_F(Robustness, RandomFilesGiveResultCodes) {
  std::mt19937 random(7);
  std::string dir = TestTempDir("robust_files");
  ScopedWorkingDirectory cwd(dir);
  ASSERT_EQ(PreProcessorInstall(nullptr), 0);
  for (int i = 0; i < 300; ++i) {
    WriteFileBytes("inc.ch", RandomText(random, 40));
    WriteFileBytes("r.prg", RandomText(random, 20) + "#include \"inc.ch\"\n" + RandomText(random, 120));
    int code = PreProcessFile(const_cast<char*>("r.prg"), const_cast<char*>("r.ppo"));
    ASSERT_TRUE(IsResultCode(code)) << code << " for file " << i;
  }
  PreProcessorUninstall();
}

// Without NOERROR, processing goes on past every error but the fatal ones,
// so each text is read to its end.
// Definitions pile up from file to file, so later files get slower; 60 keep
// the test short. VRKPP_ROBUST_FILES asks for more.
const int kCompilerFiles = std::getenv("VRKPP_ROBUST_FILES") ? std::atoi(std::getenv("VRKPP_ROBUST_FILES")) : 60;

TEST_F(Robustness, RandomFilesInTheCompilerFamily) {
  std::mt19937 random(99);
  std::string dir = TestTempDir("robust_compiler");
  ScopedWorkingDirectory cwd(dir);
  ASSERT_EQ(InstallPreProcessor(), 1);
  InitOptions();
  OptionNew(OptNoError, const_cast<char*>("NOERROR"), 0, 0);
  OptionNew(OptQuiet, const_cast<char*>("Q"), 1, 0);
  OptionNew(OptStdHeader, const_cast<char*>("U"), 0, 1);
  OptionSetString(OptStdHeader, nullptr);
  DiagnosticCapture diagnostics;
  for (int i = 0; i < kCompilerFiles; ++i) {
    WriteFileBytes("inc.ch", RandomText(random, 60));
    WriteFileBytes("r.prg", RandomText(random, 30) + "#include \"inc.ch\"\n" + RandomText(random, 150));
    testing::internal::CaptureStdout();
    std::size_t reportsBefore = diagnostics.Numbers().size();
    struct CodeBuf* text = preprocess(const_cast<char*>("r.prg"), 0);
    testing::internal::GetCapturedStdout();
    if (text == nullptr) {
      // Only a fatal error stops a call that runs without NOERROR.
      std::vector<int> numbers = diagnostics.Numbers();
      bool fatal = false;
      for (std::size_t k = reportsBefore; k < numbers.size(); ++k)
        fatal = fatal || numbers[k] == 509 || numbers[k] == 514 || numbers[k] == 523;
      EXPECT_TRUE(fatal) << "file " << i << " stopped without a fatal error";
    }
    CodeBufDelete(&text);
    IncludeDirsClear();
  }
  UninstallPreProcessor();
}

}  // namespace
