// Golden pairs of the explanation: each directory under tests/explain holds
// a main.prg (with any headers it includes), `args` (the command line after
// "vrkpp", naming the lines to explain) and the exact explanation it must
// print, written by hand from the rules: expected.txt for the terminal text,
// expected.json for --explain-format=json.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "golden_support.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ExplainCases() { return CaseDirectories(VRKPP_EXPLAIN_DIR); }

class Explain : public testing::TestWithParam<std::string> {};

TEST_P(Explain, ExplanationMatches) {
  const fs::path dir = fs::path(VRKPP_EXPLAIN_DIR) / GetParam();
  const std::string argsText = ReadFileBytes((dir / "args").string());
  const bool json = argsText.find("--explain-format=json") != std::string::npos;
  const fs::path expected = dir / (json ? "expected.json" : "expected.txt");
  ASSERT_TRUE(fs::exists(expected)) << expected;
  std::vector<std::string> args = {"vrkpp"};
  std::istringstream words(argsText);
  for (std::string w; words >> w;) args.push_back(w);
  const ToolRun run = RunToolIn(dir.string(), args);
  EXPECT_EQ(run.status, 0) << run.diagnostics;
  EXPECT_EQ(run.diagnostics, "");
  EXPECT_EQ(run.printed, ReadFileBytes(expected.string()));
}

INSTANTIATE_TEST_SUITE_P(Cases, Explain, testing::ValuesIn(ExplainCases()),
                         [](const testing::TestParamInfo<std::string>& param) { return CaseTestName(param.param); });

TEST(ExplainCases, TheDirectoryHoldsCases) { EXPECT_FALSE(ExplainCases().empty()) << VRKPP_EXPLAIN_DIR; }

// The text between the fence that follows `after` in `text` and its end.
std::string FencedAfter(const std::string& text, const std::string& after) {
  const std::size_t at = text.find(after);
  if (at == std::string::npos) return "";
  const std::size_t open = text.find("```", at);
  const std::size_t begin = text.find('\n', open) + 1;
  return text.substr(begin, text.find("```", begin) - begin);
}

// The README's example of --explain --why-not is what the tool prints.
TEST(ExplainReadme, TheExampleIsWhatTheToolPrints) {
  const std::string readme = ReadFileBytes(std::string(VRKPP_GOLDEN_DIR) + "/../../README.md");
  const std::string source = FencedAfter(readme, "### Why this output");
  const std::string expected = FencedAfter(readme, "`vrkpp --no-std-header --explain copy.prg:4-6 --why-not` prints");
  ASSERT_NE(source, "");
  ASSERT_NE(expected, "");
  const std::string dir = TestTempDir("explain_readme");
  WriteFileBytes(dir + "/copy.prg", source);
  const ToolRun run = RunToolIn(dir, {"vrkpp", "--no-std-header", "--explain", "copy.prg:4-6", "--why-not"});
  EXPECT_EQ(run.status, 0) << run.diagnostics;
  EXPECT_EQ(run.printed, expected);
}

// The page is never written over the source it explains.
TEST(ExplainPage, IsNeverWrittenOverTheSource) {
  const std::string dir = TestTempDir("explain_page_source");
  const std::string source = "#command SAY <v> => Print( <v> )\nSAY 1\n";
  WriteFileBytes(dir + "/main.prg", source);
  const ToolRun run =
      RunToolIn(dir, {"vrkpp", "--no-std-header", "--explain", "main.prg", "--explain-html=main.prg"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.diagnostics.find("refusing to write 'main.prg'"), std::string::npos) << run.diagnostics;
  EXPECT_EQ(ReadFileBytes(dir + "/main.prg"), source);
}

}  // namespace
