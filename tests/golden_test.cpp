// Golden pairs: each directory under tests/golden holds a main.prg (with any
// headers it includes) and the exact main.ppo it must give, written by hand.
// Optional files: `args` (command-line arguments replacing the default
// "--no-std-header"), `expected.diag` (the diagnostics, one
// "FILE:LINE: error PPnnn" per line; none expected without it; a case with
// diagnostics writes its output to standard output, since a failed run
// writes no file) and
// `expected.stdout` (what the run prints on standard output).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include "cli/cli.h"
#include "directives/collect.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> GoldenCases() {
  std::vector<std::string> cases;
  for (const auto& entry : fs::directory_iterator(VRKPP_GOLDEN_DIR))
    if (entry.is_directory() && fs::exists(entry.path() / "main.prg")) cases.push_back(entry.path().filename().string());
  std::sort(cases.begin(), cases.end());
  return cases;
}

std::vector<std::string> CaseArguments(const fs::path& dir) {
  std::vector<std::string> args;
  std::string text = ReadFileBytes((dir / "args").string());
  if (text.empty()) return {"--no-std-header"};
  std::istringstream words(text);
  for (std::string w; words >> w;) args.push_back(w);
  return args;
}

// The expected bytes of the written file: every LF preceded by CR.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The diagnostics the host wrote, one "FILE:LINE: error PPnnn" per line
// (the form of expected.diag: position, severity and number, without the
// message); include-chain lines are left out, and any other line is kept
// as it stands, so that it shows in a failed comparison.
std::string DiagnosticSummary(const std::string& written) {
  static const std::regex kDiagnostic(R"(^(.*?)(:[0-9]+)?: (error|warning): .* \[(PP[0-9]+)\]$)");
  std::string out;
  std::istringstream lines(written);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("In file included from ", 0) == 0 || line.rfind("                 from ", 0) == 0) continue;
    std::smatch m;
    if (std::regex_match(line, m, kDiagnostic))
      out += m[1].str() + m[2].str() + ": " + m[3].str() + " " + m[4].str() + "\n";
    else
      out += line + "\n";
  }
  return out;
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, OutputMatches) {
  const fs::path dir = fs::path(VRKPP_GOLDEN_DIR) / GetParam();
  const std::string outPath = TestTempDir("golden_" + GetParam()) + "/main.ppo";
  unsetenv("INCLUDE");
  CollectResetForTests();  // collected texts live for the process; each case starts without

  // A case with diagnostics fails, and a failed run writes no file: its
  // output is taken from standard output instead.
  const std::string expectedDiag = ReadFileBytes((dir / "expected.diag").string());
  const bool fails = !expectedDiag.empty();
  std::vector<std::string> args = {"vrkpp", "-q", "--color=never"};
  for (const std::string& a : CaseArguments(dir)) args.push_back(a);
  args.insert(args.end(), {"-o", fails ? "-" : outPath, "main.prg"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());

  int status;
  std::string printed;
  std::string diagnostics;
  {
    ScopedWorkingDirectory cwd(dir.string());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    status = VrkppMain(static_cast<int>(argv.size()), argv.data());
    diagnostics = testing::internal::GetCapturedStderr();
    printed = testing::internal::GetCapturedStdout();
  }
  EXPECT_EQ(DiagnosticSummary(diagnostics), expectedDiag) << diagnostics;
  EXPECT_EQ(status, fails ? 1 : 0);
  if (fs::exists(dir / "expected.stdout")) {
    EXPECT_EQ(printed, ReadFileBytes((dir / "expected.stdout").string()));
  }

  const std::string expectedText = ReadFileBytes((dir / "main.ppo").string());
  const std::string expected = fails ? expectedText : WithCrLf(expectedText);
  const std::string actual = fails ? printed : ReadFileBytes(outPath);
  EXPECT_EQ(actual, expected) << "actual:\n" << Visible(actual) << "\nexpected:\n" << Visible(expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(GoldenCases()),
                         [](const testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);

}  // namespace
