// -Wunmatched in the gcc form: a statement that no rule took although its
// first word is the keyword of a command rule is warned of, with a note
// naming the candidate that went furthest and where it failed; without the
// option nothing is said, and the output is the same either way. The case
// is tests/unmatched/warn_unmatched: main.prg beside the main.ppo it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::string kCase = std::string(VRKPP_GOLDEN_DIR) + "/../unmatched/warn_unmatched";

// Runs the case with `args`; its diagnostics, and checks the output.
std::string RunStderr(std::vector<std::string> args) {
  const ToolRun run = RunToolIn(kCase, std::move(args));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.printed, ReadFileBytes(kCase + "/main.ppo"));
  return run.diagnostics;
}

TEST(WarnUnmatched, NamesTheNearestCandidateInANote) {
  EXPECT_EQ(RunStderr({"vrkpp", "-q", "--no-std-header", "--color=never", "-Wunmatched", "-o", "-", "main.prg"}),
            "main.prg:4: warning: no rule takes this statement, although its first word is the keyword of a command "
            "rule [PP120]\n"
            "main.prg:4: note: candidate rule main.prg:2 not taken: expected TO after the expression, found 'FROM'\n"
            "main.prg:5: warning: no rule takes this statement, although its first word is the keyword of a command "
            "rule [PP120]\n"
            "main.prg:5: note: candidate rule main.prg:2 not taken: expected an expression for <c>, found the end of "
            "the statement\n");
}

TEST(WarnUnmatched, IsOffWithoutTheOption) {
  EXPECT_EQ(RunStderr({"vrkpp", "-q", "--no-std-header", "--color=never", "-o", "-", "main.prg"}), "");
}

}  // namespace
