// Every entry point on the deepest inputs, run in a thread whose stack is
// 1 MiB (a thread's default stack on 32-bit Windows): rules whose clauses
// nest thousands of levels deep in the source or the result pattern, at the
// limit and just past it, and statements whose expressions nest thousands
// of brackets deep. Nothing may reach the end of the stack: a deep rule is
// error 518, a deep expression simply does not match.
#include <gtest/gtest.h>

#include <pthread.h>
#include <functional>
#include <string>
#include <vector>
#include "test_support.h"
#include "vrk_limits.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace {

constexpr std::size_t kSmallStack = 1u << 20;

char* C(const std::string& s) { return const_cast<char*>(s.c_str()); }

// Runs `work` to its end in a thread with a stack of kSmallStack bytes.
void RunOnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, kSmallStack), 0);
  pthread_t thread;
  auto body = [](void* w) -> void* {
    (*static_cast<const std::function<void()>*>(w))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&work)), 0);
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

std::string Repeat(const std::string& piece, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += piece;
  return s;
}

// "#command DEEP [A [A ... <x>]] => Deep(<x>)", `depth` clauses deep.
std::string DeepSourceRule(int depth) {
  return "#command DEEP " + Repeat("[A ", depth) + "<x>" + Repeat("]", depth) + " => Deep(<x>)";
}
// "#command DEEP <x> => Deep([A [A ... <x>]])", `depth` clauses deep.
std::string DeepResultRule(int depth) {
  return "#command DEEP <x> => Deep(" + Repeat("[A ", depth) + "<x>" + Repeat("]", depth) + ")";
}

struct DeepCase {
  const char* name;
  std::string text;  // a source
  int stop;          // the stand-alone result for the source as a file
  const char* kept;  // a text the output holds when it runs through, or null
};

std::vector<DeepCase> DeepCases() {
  const std::string deepParens = Repeat("(", 8000) + "1" + Repeat(")", 8000);
  return {
      {"source pattern 7000 deep", DeepSourceRule(7000) + "\nDEEP A 1\n", 18, nullptr},
      {"result pattern 8000 deep", DeepResultRule(8000) + "\nDEEP 1\n", 18, nullptr},
      {"source pattern past the limit", DeepSourceRule(kMaxClauseDepth + 1) + "\n", 18, nullptr},
      {"source pattern at the limit",
       DeepSourceRule(kMaxClauseDepth) + "\nDEEP " + Repeat("A ", kMaxClauseDepth) + "1\n", 0, "Deep(1)"},
      {"result pattern at the limit", "#command SHOW <x> => Show(" + Repeat("[", kMaxClauseDepth) + "<x>" +
                                          Repeat("]", kMaxClauseDepth) + ")\nSHOW 1\n",
       0, "Show()"},  // a clause nested in a result clause gives no text
      {"deep expression through a marker", "#command SHOW <x> => Show(<x>)\nSHOW " + deepParens + "\n", 0,
       "SHOW ((((("},
      {"deep expression through a define", "#define F(a) G(a)\nx := F(" + deepParens + ")\n", 0, "x := F((((("},
      {"deep expression with no rule", "? " + Repeat("{", 6000) + Repeat("}", 6000) + "\n", 0, "? {{{{"},
  };
}

TEST(SmallStack, StandAloneFilesAndLines) {
  std::string dir = TestTempDir("small_stack_standalone");
  ScopedWorkingDirectory cwd(dir);
  RunOnSmallStack([] {
    ASSERT_EQ(PreProcessorInstall(nullptr), VRKPP_OK);
    for (const DeepCase& c : DeepCases()) {
      SCOPED_TRACE(c.name);
      WriteFileBytes("deep.prg", c.text);
      EXPECT_EQ(PreProcessFile(C("deep.prg"), C("deep.ppo")), c.stop);
      if (c.kept != nullptr) {
        EXPECT_NE(ReadFileBytes("deep.ppo").find(c.kept), std::string::npos);
      }
      // Each line of the source by itself, the rule first.
      std::string out(kStatementCapacity + 1, '\0');
      std::size_t start = 0;
      for (std::size_t end; (end = c.text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = c.text.substr(start, end - start);
        int code = PreProcessLine(C(line), out.data(), static_cast<unsigned>(out.size()));
        EXPECT_TRUE(code == VRKPP_OK || code == 18 || code == 13 || code == 23) << code;
      }
    }
    EXPECT_EQ(PreProcessorUninstall(), VRKPP_OK);
  });
}

TEST(SmallStack, CompilerFamily) {
  std::string dir = TestTempDir("small_stack_compiler");
  ScopedWorkingDirectory cwd(dir);
  RunOnSmallStack([] {
    ASSERT_EQ(InstallPreProcessor(), 1);
    InitOptions();
    OptionNew(OptNoError, C("NOERROR"), 0, 0);
    OptionNew(OptQuiet, C("Q"), 1, 0);
    OptionNew(OptStdHeader, C("U"), 0, 1);
    OptionSetString(OptStdHeader, nullptr);
    DiagnosticCapture diagnostics;
    for (const DeepCase& c : DeepCases()) {
      SCOPED_TRACE(c.name);
      WriteFileBytes("deep.prg", c.text);
      std::size_t before = diagnostics.Numbers().size();
      struct CodeBuf* text = preprocess(C("deep.prg"), 0);
      // Error 518 is fatal and stops the file; the others run through.
      EXPECT_EQ(text == nullptr, c.stop == 18);
      if (text != nullptr && c.kept != nullptr) {
        EXPECT_NE(std::string(text->bytes, text->count).find(c.kept), std::string::npos);
      }
      CodeBufDelete(&text);
      std::vector<int> numbers = diagnostics.Numbers();
      if (c.stop != 0) {
        ASSERT_GT(numbers.size(), before);
        EXPECT_EQ(numbers[before], 500 + c.stop);
      } else {
        EXPECT_EQ(numbers.size(), before);
      }
    }
    EXPECT_EQ(UninstallPreProcessor(), 1);
  });
}

}  // namespace
