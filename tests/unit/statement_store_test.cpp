// The statement store: a statement line given back whole as it was written
// (its passes, their matches with the values and extra markers, its
// misses nearest first), every text written once where it repeats, the
// matches and misses a line does not keep dropped, and a store that runs
// out of room keeping the lines before.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interface/statement_store.h"

namespace {

AnalysisMatch MatchOf(const std::string& tried, std::vector<AnalysisCaptureItem> captures) {
  AnalysisMatch m;
  m.tried = tried;
  m.matchFrom = 0;
  m.matchTo = static_cast<int>(tried.size());
  m.resultFrom = 1;
  m.resultTo = 5;
  m.captures = std::move(captures);
  return m;
}

AnalysisMiss MissOf(int start, int at, const std::string& reason) {
  AnalysisMiss m;
  m.tried = "SHOW x";
  m.start = start;
  m.at = at;
  m.reason = reason;
  return m;
}

class StatementStoreTest : public ::testing::Test {
 protected:
  AnalysisStatements store;
  AnalysisStoreWriter writer;
  StatementStoreTest() {
    writer.store = &store;
    store.explainedRules.push_back(std::make_shared<AnalysisRule>());
    store.explainedRules.push_back(std::make_shared<AnalysisRule>());
  }
  // A line "SHOW LIMIT" rewritten twice, as the run tells it.
  void WriteShow(int line) {
    AnalysisStoreMatch(writer, MatchOf("SHOW LIMIT", {{"LIMIT", 5, 10, 0}}), 0);
    AnalysisStorePass(writer, {3}, "SHOW 10");
    AnalysisMatch command = MatchOf("SHOW 10", {{"10", 5, 7, 0}, {"(made)", -1, -1, 1}});
    command.extraMarkers.push_back({"extra", "regular"});
    AnalysisStoreMatch(writer, command, 1);
    AnalysisStorePass(writer, {4, 5}, "QOut( 10 )");
    AnalysisStoreStatement(writer, 2, line, "SHOW LIMIT", "QOut( 10 )");
  }
};

TEST_F(StatementStoreTest, ALineComesBackWholeAsItWasWritten) {
  AnalysisStoreStatement(writer, 0, 1, "x := 1", "x := 1");
  WriteShow(7);
  AnalysisStoreFinish(store);
  ASSERT_EQ(AnalysisStatementCount(store), 2u);
  const AnalysisStatement plain = AnalysisStatementAt(store, 0);
  EXPECT_EQ(plain.input, "x := 1");
  EXPECT_EQ(plain.output, "x := 1");
  EXPECT_TRUE(plain.steps.empty());

  const AnalysisStatement s = AnalysisStatementAt(store, 1);
  EXPECT_EQ(s.file, 2u);
  EXPECT_EQ(s.line, 7);
  EXPECT_EQ(s.input, "SHOW LIMIT");
  EXPECT_EQ(s.output, "QOut( 10 )");
  ASSERT_EQ(s.steps.size(), 2u);
  EXPECT_EQ(s.steps[0].rules, std::vector<std::uint32_t>{3});
  EXPECT_EQ(s.steps[0].text, "SHOW 10");
  EXPECT_EQ(s.steps[1].rules, (std::vector<std::uint32_t>{4, 5}));
  EXPECT_EQ(s.steps[1].text, "QOut( 10 )");
  ASSERT_EQ(s.steps[0].matches.size(), 1u);
  ASSERT_EQ(s.steps[1].matches.size(), 1u);
  const AnalysisMatch& define = s.steps[0].matches[0];
  EXPECT_EQ(define.rule, store.explainedRules[0]);
  EXPECT_EQ(define.tried, "SHOW LIMIT");
  EXPECT_EQ(define.matchTo, 10);
  EXPECT_EQ(define.resultFrom, 1);
  EXPECT_EQ(define.resultTo, 5);
  ASSERT_EQ(define.captures.size(), 1u);
  EXPECT_EQ(define.captures[0].text, "LIMIT");
  EXPECT_TRUE(define.extraMarkers.empty());
  const AnalysisMatch& command = s.steps[1].matches[0];
  EXPECT_EQ(command.rule, store.explainedRules[1]);
  EXPECT_EQ(command.tried, "SHOW 10");
  ASSERT_EQ(command.captures.size(), 2u);
  EXPECT_EQ(command.captures[0].text, "10");
  EXPECT_EQ(command.captures[0].from, 5);
  EXPECT_EQ(command.captures[1].text, "(made)");
  EXPECT_EQ(command.captures[1].from, -1);
  EXPECT_EQ(command.captures[1].marker, 1u);
  ASSERT_EQ(command.extraMarkers.size(), 1u);
  EXPECT_EQ(command.extraMarkers[0].name, "extra");
}

TEST_F(StatementStoreTest, EachTextIsWrittenOnceWhereItRepeats) {
  WriteShow(1);
  // Tried texts are the input and the first pass's text, the last pass's
  // text is the output, and values cut from the text tried are not copied:
  // only the three texts of the line and the made value are written.
  const std::string kept = std::string("SHOW LIMIT") + "SHOW 10" + "QOut( 10 )" + "(made)";
  EXPECT_EQ(store.text.size(), kept.size());
  WriteShow(2);  // the same line again: only its made value is written again
  EXPECT_EQ(store.text.size(), kept.size() + std::string("(made)").size());
  EXPECT_EQ(AnalysisStatementAt(store, 1).steps[1].matches[0].captures[1].text, "(made)");
}

TEST_F(StatementStoreTest, ALineKeepsOnlyTheMatchesOfItsPassesAndTheMissesAfterThem) {
  AnalysisStoreMiss(writer, MissOf(0, 2, "before the pass"));
  AnalysisStoreMatch(writer, MatchOf("A", {}), 0);
  AnalysisStorePass(writer, {1}, "B");
  AnalysisStoreMiss(writer, MissOf(0, 1, "near"));
  AnalysisStoreMiss(writer, MissOf(1, 5, "nearest"));
  AnalysisStoreMiss(writer, MissOf(0, 1, "near too"));
  AnalysisStoreMatch(writer, MatchOf("B", {{"B", 0, 1, 0}}), 1);  // a pass that changed nothing
  AnalysisStoreStatement(writer, 0, 1, "A", "B");
  AnalysisStoreStatement(writer, 0, 2, "C", "C");
  ASSERT_EQ(AnalysisStatementCount(store), 2u);
  const AnalysisStatement s = AnalysisStatementAt(store, 0);
  ASSERT_EQ(s.steps.size(), 1u);
  ASSERT_EQ(s.steps[0].matches.size(), 1u);
  EXPECT_EQ(s.steps[0].matches[0].rule, store.explainedRules[0]);
  EXPECT_EQ(store.matches.size(), 1u);
  EXPECT_TRUE(store.captures.empty()) << "the dropped match's values go with it";
  ASSERT_EQ(s.misses.size(), 3u);
  EXPECT_EQ(s.misses[0].reason, "nearest");
  EXPECT_EQ(s.misses[1].reason, "near");
  EXPECT_EQ(s.misses[2].reason, "near too");
  const AnalysisStatement next = AnalysisStatementAt(store, 1);
  EXPECT_TRUE(next.steps.empty());
  EXPECT_TRUE(next.misses.empty());
}

TEST_F(StatementStoreTest, AStoreOutOfRoomKeepsTheLinesBefore) {
  writer.room = 40;
  WriteShow(1);  // 33 characters
  EXPECT_TRUE(store.complete);
  AnalysisStoreMatch(writer, MatchOf("DISPLAY 1", {}), 0);
  AnalysisStorePass(writer, {1}, "Display( 1 )");
  AnalysisStoreStatement(writer, 0, 2, "DISPLAY 1", "Display( 1 )");
  AnalysisStoreStatement(writer, 0, 3, "y", "y");  // fits, but comes after a line left out
  EXPECT_FALSE(store.complete);
  ASSERT_EQ(AnalysisStatementCount(store), 1u);
  EXPECT_EQ(store.steps.size(), 2u);
  EXPECT_EQ(store.matches.size(), 2u);
  EXPECT_LE(store.text.size(), writer.room);
  EXPECT_EQ(AnalysisStatementAt(store, 0).output, "QOut( 10 )");
}

TEST_F(StatementStoreTest, FinishingCutsEveryArrayToWhatItHolds) {
  for (int line = 1; line <= 40; ++line) WriteShow(line);
  AnalysisStoreFinish(store);
  EXPECT_EQ(store.statements.capacity(), store.statements.size());
  EXPECT_EQ(store.steps.capacity(), store.steps.size());
  EXPECT_EQ(store.matches.capacity(), store.matches.size());
  EXPECT_EQ(store.captures.capacity(), store.captures.size());
  EXPECT_EQ(store.stepRules.capacity(), store.stepRules.size());
  EXPECT_EQ(AnalysisStatementAt(store, 39).line, 40);
}

}  // namespace
