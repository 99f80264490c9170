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

TEST(FuzzCorpus, EveryInputRunsToItsEnd) {
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(VRKPP_FUZZ_CORPUS))
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty());
  ScopedWorkingDirectory cwd(TestTempDir("fuzz_corpus"));
  int stopped = 0;
  for (const fs::path& input : inputs) {
    testing::internal::CaptureStdout();
    stopped += FuzzPreprocess(ReadFileBytes(input.string())) == 0;
    testing::internal::GetCapturedStdout();
  }
  // Only a fatal error (an overlong line, a control character) stops a call
  // without NOERROR; most inputs run through.
  EXPECT_LT(stopped, static_cast<int>(inputs.size()));
}
