// Golden pairs: each directory under tests/golden holds a main.prg (with any
// headers it includes) and the exact main.ppo it must give, written by hand.
// Optional files: `args` (command-line arguments replacing the default
// "--no-std-header"), `expected.diag` (the diagnostics, one
// "FILE:LINE: error PPnnn" or "FILE:LINE: warning PPnnn" per line; none
// expected without it; a case with an error fails, one with warnings alone
// succeeds) and
// `expected.stdout` (what the run prints on standard output).
#include <gtest/gtest.h>

#include <filesystem>
#include "golden_support.h"
#include "platform/platform.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The expected bytes of the written file: every LF preceded by CR.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, OutputMatches) {
  const fs::path dir = fs::path(VRKPP_GOLDEN_DIR) / GetParam();
  const GoldenRun run = RunGoldenCase(GetParam(), TestTempDir("golden_" + GetParam()) + "/main.ppo");
  const std::string expectedDiag = ReadFileBytes((dir / "expected.diag").string());
  EXPECT_EQ(run.diagnostics, expectedDiag);
  EXPECT_EQ(run.status, GoldenCaseFails(GetParam()) ? 1 : 0);
  if (fs::exists(dir / "expected.stdout")) {
    EXPECT_EQ(run.printed, ReadFileBytes((dir / "expected.stdout").string()));
  }

  const std::string expected =
      MarkersJoinedWith(WithCrLf(ReadFileBytes((dir / "main.ppo").string())), CaseIncludeDirectories(GetParam()),
                        '/', kPlatformDirSeparator);
  const std::string& actual = run.ppo;
  EXPECT_EQ(actual, expected) << "actual:\n" << Visible(actual) << "\nexpected:\n" << Visible(expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(GoldenCases()),
                         [](const testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// A golden directory that holds no case (a wrong path, a failed checkout)
// would otherwise pass by running nothing.
TEST(GoldenCases, TheGoldenDirectoryHoldsCases) { EXPECT_FALSE(GoldenCases().empty()) << VRKPP_GOLDEN_DIR; }

}  // namespace
