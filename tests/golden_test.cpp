// Golden pairs: each directory under tests/golden holds a main.prg (with any
// headers it includes) and the exact main.ppo it must give, written by hand.
// Optional files: `args` (command-line arguments replacing the default
// "--no-std-header"), `expected.diag` (the diagnostics, one
// "FILE:LINE: error PPnnn" or "FILE:LINE: warning PPnnn" per line; none
// expected without it; a case with an error fails, one with warnings alone
// succeeds) and
// `expected.stdout` (what the run prints on standard output).
#include <gtest/gtest.h>

#include "golden_support.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, OutputMatches) {
  ExpectGoldenRun(GetParam(), RunGoldenCase(GetParam(), TestTempDir("golden_" + GetParam()) + "/main.ppo"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(GoldenCases()),
                         [](const testing::TestParamInfo<std::string>& param) { return CaseTestName(param.param); });

// A golden directory that holds no case (a wrong path, a failed checkout)
// would otherwise pass by running nothing.
TEST(GoldenCases, TheGoldenDirectoryHoldsCases) { EXPECT_FALSE(GoldenCases().empty()) << VRKPP_GOLDEN_DIR; }

}  // namespace
