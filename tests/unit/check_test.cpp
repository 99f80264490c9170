// The checks of the invariants where the layers meet: on in the debug and
// sanitizer builds, where a check found false prints its message and aborts;
// compiled out of a release build.
#include <gtest/gtest.h>

#include "rules/match_record.h"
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
  EXPECT_EQ(evaluated, 0);
  RollBackPastTheFill();  // a mark past the fill leaves the record as it is
}
#endif
