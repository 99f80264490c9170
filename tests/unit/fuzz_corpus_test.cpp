// Replays the fuzz corpus: every input found by the fuzzer (and every
// crash it once found, kept after the fix) runs through the preprocessor
// again; the sanitizer build turns a memory fault into a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>
#include "fuzz/fuzz_support.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The inputs of one target's corpus, in name order.
std::vector<fs::path> Corpus(const char* directory) {
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// Runs `target` over every input of `directory` with standard output
// swallowed; the number of inputs whose call was stopped.
int Replay(const char* directory, int (*target)(const std::string&)) {
  std::vector<fs::path> inputs = Corpus(directory);
  EXPECT_FALSE(inputs.empty()) << directory;
  int stopped = 0;
  for (const fs::path& input : inputs) {
    testing::internal::CaptureStdout();
    stopped += target(ReadFileBytes(input.string())) == 0;
    testing::internal::GetCapturedStdout();
  }
  // Only a fatal error (an overlong line, a control character) stops a call
  // without NOERROR; most inputs run through.
  EXPECT_LT(stopped, static_cast<int>(inputs.size())) << directory;
  return stopped;
}

TEST(FuzzCorpus, EveryInputRunsToItsEnd) {
  ScopedWorkingDirectory cwd(TestTempDir("fuzz_corpus"));
  Replay(VRKPP_FUZZ_CORPUS, FuzzPreprocess);
}

TEST(FuzzCorpus, EveryRulesInputRunsToItsEnd) {
  ScopedWorkingDirectory cwd(TestTempDir("fuzz_corpus_rules"));
  Replay(VRKPP_FUZZ_RULES_CORPUS, FuzzRules);
}

TEST(FuzzCorpus, EveryLineInputKeepsTheOracles) {
  ScopedWorkingDirectory cwd(TestTempDir("fuzz_corpus_line"));
  for (const fs::path& input : Corpus(VRKPP_FUZZ_LINE_CORPUS)) {
    testing::internal::CaptureStdout();
    std::string problem = FuzzLine(ReadFileBytes(input.string()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(problem, "") << input.filename();
  }
}

}  // namespace
