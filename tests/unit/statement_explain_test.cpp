// The explanation of a match: every value its markers took, each with the
// number of its marker; the rule's markers listed once, in the order
// written, a marker that took nothing among them; and a marker the record
// names that is not the rule's own kept by the match after the rule's.
#include <memory>
#include <string>

#include "interface/statement_explain.h"
#include "match_support.h"

namespace {

class StatementExplainTest : public MatchTest {
 protected:
  // Each marker of `match` with what it took: "a regular: x; b list: -".
  static std::string Taken(const AnalysisMatch& match) {
    std::string text;
    for (std::size_t m = 0; m < AnalysisMarkerCount(match); ++m) {
      const AnalysisMarker& marker = AnalysisMarkerOf(match, m);
      std::string values;
      for (const AnalysisCaptureItem& item : match.captures)
        if (item.marker == m) values += (values.empty() ? "" : " ") + item.text;
      text += (text.empty() ? "" : "; ") + marker.name + " " + marker.kind + ": " + (values.empty() ? "-" : values);
    }
    return text;
  }

  static std::shared_ptr<const AnalysisRule> Shared(const Rule* rule) {
    auto shared = std::make_shared<AnalysisRule>();
    shared->markers = ExplainMarkers(rule);
    return shared;
  }
};

TEST_F(StatementExplainTest, TheRuleListsItsMarkersOnceAndTheMatchOnlyTheirValues) {
  Rule* rule = Compile("#command SHOW <a> [TO <b,...>] [<c: ON, OFF>] => Show(<a>, <b>, <c>)");
  ASSERT_EQ(Reports(), "");
  ASSERT_TRUE(MatchTest::Match(rule, "SHOW x TO p, q").matched);
  AnalysisMatch match = ExplainMatch(MatchTest::Taken(), 0, 0);
  match.rule = Shared(rule);
  ASSERT_EQ(match.rule->markers.size(), 3u);
  EXPECT_TRUE(match.extraMarkers.empty());
  EXPECT_EQ(Taken(match), "a regular: x; b list: p q; c restricted: -");
  // The values only: the list's commas and its group ends are not kept.
  ASSERT_EQ(match.captures.size(), 3u);
  EXPECT_EQ(match.captures[1].marker, 1u);
  EXPECT_EQ(match.captures[1].from, 10);
  EXPECT_EQ(match.captures[1].to, 11);
}

TEST_F(StatementExplainTest, AMarkerNotAmongTheRulesOwnIsKeptByTheMatch) {
  Rule* taken = Compile("#command SHOW <a> [TO <b>] => Show(<a>, <b>)");
  Rule* other = Compile("#command SHOW <z> => Other(<z>)");
  ASSERT_EQ(Reports(), "");
  ASSERT_TRUE(MatchTest::Match(taken, "SHOW x TO y").matched);
  // A record whose rule does not hold the markers that took the values.
  MatchTest::Taken().rule = other;
  AnalysisMatch match = ExplainMatch(MatchTest::Taken(), 0, 0);
  match.rule = Shared(other);
  ASSERT_EQ(match.extraMarkers.size(), 2u);
  EXPECT_EQ(AnalysisMarkerCount(match), 3u);
  EXPECT_EQ(Taken(match), "z regular: -; a regular: x; b regular: y");
}

}  // namespace
