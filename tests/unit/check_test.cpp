// The checks of the invariants where the layers meet: on in the debug and
// sanitizer builds, where a check found false prints its message and aborts;
// compiled out of a release build.
#include <gtest/gtest.h>

#include "rules/match_record.h"
#include "source/output.h"
#include "vrk_check.h"

namespace {

// A record filled with one entry, to roll back to a mark it never reached.
void RollBackPastTheFill() {
  MatchRecord record{};
  MatchRecordBegin(&record, nullptr, "ab", "ab");
  MatchRecordAdd(&record, nullptr, 0, "a", 1, nullptr, 0);
  const MatchMark beyond{record.count + 1, record.used};
  MatchRecordRollback(&record, beyond);
}

}  // namespace

#ifndef NDEBUG
TEST(CheckDeathTest, AFailedCheckPrintsItsMessageAndAborts) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_DEATH(RollBackPastTheFill(), "check failed: a clause given up rolls back to a mark taken before it");
  EXPECT_DEATH(VRK_CHECK(1 + 1 == 3, "arithmetic holds"), "check failed: arithmetic holds \\(1 \\+ 1 == 3\\)");
  EXPECT_DEATH(VRK_CHECK_EQUAL(2 + 2, 5, "sums agree"), "check failed: sums agree \\(2 \\+ 2 is 4, 5 is 5\\)");
}

// An output one line ahead of its source, or behind it, is out of step.
TEST(CheckDeathTest, AnOutputOutOfStepWithItsSourceAborts) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  OutputBuffer* out = OutputCreate(nullptr);
  OutputLinesFollow(out, 3);
  OutputCheckInStep(out, 3);  // in step: nothing happens
  OutputCheckInStep(nullptr, 9);
  OutputKeepLine(out);
  EXPECT_DEATH(OutputCheckInStep(out, 3), "check failed: the output keeps one line for each source line read .*is 4, line is 3");
  EXPECT_DEATH(OutputCheckInStep(out, 6), "is 4, line is 6");
  OutputDelete(out);
}

TEST(Check, AHoldingCheckDoesNothing) {
  int evaluated = 0;
  VRK_CHECK(++evaluated == 1, "the condition is evaluated once");
  EXPECT_EQ(evaluated, 1);
}
#else
TEST(Check, AReleaseBuildNeitherEvaluatesNorAborts) {
  int evaluated = 0;
  VRK_CHECK(++evaluated == 5, "never evaluated in a release build");
  VRK_CHECK_EQUAL(++evaluated, 7, "never evaluated in a release build");
  EXPECT_EQ(evaluated, 0);
  RollBackPastTheFill();  // a mark past the fill leaves the record as it is
}
#endif
