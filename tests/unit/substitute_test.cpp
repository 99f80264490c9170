// Result substitution: every result-marker form for plain, list and missing
// values outside and inside optional clauses, the separating blank, the last
// value repeated, the multi-repetition walk outside clauses, macro and string
// values, unlinked markers, nested clauses (513), the cut-back on failure,
// #define parameters and the output capacity. Expected texts are worked out
// by hand from the rules and texts.
#include <gtest/gtest.h>

#include <string>

#include "source/context.h"
#include "match_support.h"

namespace {

struct SubstituteCase {
  const char* name;
  const char* definition;
  const char* text;
  const char* result;
};

void PrintTo(const SubstituteCase& c, std::ostream* os) { *os << c.name; }

class SubstituteTest : public MatchTest, public ::testing::WithParamInterface<SubstituteCase> {};

TEST_P(SubstituteTest, WritesTheResult) {
  const SubstituteCase& c = GetParam();
  Rule* rule = Compile(c.definition);
  ASSERT_EQ(Reports(), "") << c.definition;
  MatchOutcome outcome = Match(rule, c.text);
  ASSERT_TRUE(outcome.matched) << c.text;
  EXPECT_EQ(outcome.rest, "") << c.text;
  EXPECT_EQ(Substitute(rule), c.result) << c.text << " (" << outcome.captures << ")";
}

// The pattern "T <p> [L <l,...>] [M <m>]": p takes a plain value, l a list
// and m nothing.
#define PLM "#command T <p> [L <l,...>] [M <m>] => "

const SubstituteCase kOutside[] = {
    {"Regular", PLM "R(<p>|<l>|<m>)", "T a+1 L x, y ,z", "R(a+1|x,y,z|)"},
    {"Dumb", PLM "R(#<p>|#<l>|#<m>)", "T a+1 L x, y ,z", "R(\"a+1\"|\"x, y, z\"|\"\")"},
    {"Normal", PLM "R(<\"p\">|<\"l\">|<\"m\">)", "T a+1 L x, y ,z", "R(\"a+1\"|\"x\", \"y\", \"z\"|)"},
    {"Smart", PLM "R(<(p)>|<(l)>|<(m)>)", "T (a) L 'b', [c] ,d", "R((a)|'b', [c], \"d\"|)"},
    {"Blockify", PLM "R(<{p}>|<{l}>|<{m}>)", "T a+1 L x, {|v| v}", "R({|| a+1}|{|| x}, {|v| v}|)"},
    {"BlockifyBlock", PLM "R(<[p]>)", "T {|a| a}", "R({|a| a})"},
    {"Logify", PLM "R(<.p.>|<.l.>|<.m.>)", "T a+1 L x, y ,z", "R(.T.|.T.|.F.)"},
    {"EmptyList", "#command E <l,...> TO => R(<\"l\">|#<l>|<.l.>|<{l}>)", "E TO", "R(|\"\"|.T.|)"},
};
INSTANTIATE_TEST_SUITE_P(Outside, SubstituteTest, ::testing::ValuesIn(kOutside), MatchCaseName<SubstituteCase>);

const SubstituteCase kInside[] = {
    {"Regular", PLM "R([<p>]|[<l>]|[<m>]|[<p><m>])", "T a+1 L x, y ,z", "R( a+1| x,y,z|| a+1)"},
    {"Dumb", PLM "R([#<p>]|[#<l>]|[<p>#<m>])", "T a+1 L x, y ,z", "R(\"a+1\"|\"x,y,z\"| a+1\"\")"},
    {"Normal", PLM "R([<\"p\">]|[<\"l\">]|[<p><\"m\">])", "T a+1 L x, y ,z", "R(\"a+1\"|\"x\",\"y\",\"z\"| a+1)"},
    {"Smart", PLM "R([<(p)>]|[<(l)>]|[<p><(m)>])", "T (a) L 'b', [c] ,d", "R((a)|'b',[c],\"d\"| (a))"},
    {"Blockify", PLM "R([<{p}>]|[<{l}>]|[<p><{m}>])", "T {|v| v} L x, {|w| w}",
     "R({||{|v| v}}|{||x},{|w| w}| {|v| v})"},
    {"Logify", PLM "R([<.p.>]|[<.l.>]|[<p><.m.>])", "T a+1 L x, y ,z", "R(.T.|.T.,.T.,.T.| a+1.F.)"},
    {"EmptyListWritesNothing", "#command E <l,...> TO => R([<l>x]|[<.l.>x])", "E TO", "R(|)"},
    {"UntakenClauseWritesNothing", "#command E [<l,...>] TO => R([<l>x]|[<.l.>x])", "E TO", "R(|)"},
    {"LiteralsGoWithTheirMarkers", PLM "R([(<m>)]|[,<p>])", "T 1", "R(|, 1)"},
};
INSTANTIATE_TEST_SUITE_P(Inside, SubstituteTest, ::testing::ValuesIn(kInside), MatchCaseName<SubstituteCase>);

const SubstituteCase kRepetitions[] = {
    {"SeparatingBlank", "#command T [A <a>] => R([<a>])", "T A 1 A 2 A 3", "R( 1 2 3)"},
    {"BlankAfterComma", "#command T [A <a>] => R([,<a>])", "T A 1 A 2 A 3", "R(, 1, 2, 3)"},
    {"NoBlankAfterBlank", "#command T [A <a>] => R( [<a>])", "T A 1 A 2", "R( 1 2)"},
    {"LastPlainValueRepeated", "#command T [A <a>] [B <b>] => R([(<a>,<b>)])", "T A 1 B 2 A 3",
     "R(( 1, 2)( 3, 2))"},
    {"LastGroupIsNoValue", "#command T [A <a,...>] [B <b>] => R([<a>|<b>])", "T B 1 A x, y B 2", "R( x,y| 1| 2)"},
    {"LastGroupDumb", "#command T [A <a,...>] [B <b>] => R([#<a>|<b>])", "T B 1 A x, y B 2",
     "R(\"x,y\"| 1\"\"| 2)"},
    {"LastGroupLogify", "#command T [A <a,...>] [B <b>] => R([<.a.>|<b>])", "T B 1 A x, y B 2",
     "R(.T.,.T.| 1| 2)"},
    // Outside clauses a marker that repeated walks on through all its entries:
    // values at even positions, separators at odd ones.
    {"OutsidePlainRepeated", "#command T [A <a>] => R(<a>|<\"a\">|#<a>)", "T A 1 A 2 A 3",
     "R(13|\"1\", \"3\"|\"1, 3\")"},
    {"OutsideListRepeated", "#command T [A <a,...>] => R(<a>|<\"a\">)", "T A x, y A z",
     "R(x,yz|\"x\", \"y\", \"\", \"z\")"},
};
INSTANTIATE_TEST_SUITE_P(Repetitions, SubstituteTest, ::testing::ValuesIn(kRepetitions),
                         MatchCaseName<SubstituteCase>);

const SubstituteCase kValues[] = {
    {"SpacingKept", "#command FOO <x> => BAR( <x> )", "FOO a  +1", "BAR( a  +1 )"},
    {"MacroName", "#command S <x> => R(<\"x\">)", "S &cVar", "R(cVar)"},
    {"MacroNameFullStop", "#command S <x> => R(<\"x\">)", "S &cVar.", "R(cVar)"},
    {"MacroNameExtension", "#command S <x> => R(<\"x\">)", "S &cVar.ext", "R(\"&cVar.ext\")"},
    {"MacroParenthesis", "#command S <x> => R(<\"x\">)", "S &(x+1)", "R((x+1))"},
    {"FullStopCutForLaterWrites", "#command S <x> => R(<\"x\">,<x>)", "S &cVar.", "R(cVar,&cVar)"},
    {"SmartParenthesis", "#command S <x> => R(<(x)>)", "S (a)", "R((a))"},
    {"SmartQuoted", "#command S <x> => R(<(x)>)", "S 'abc'", "R('abc')"},
    {"SmartBracketString", "#command S <x> => R(<(x)>)", "S [abc]", "R([abc])"},
    {"SmartWord", "#command S <x> => R(<(x)>)", "S abc", "R(\"abc\")"},
    {"SmartMacro", "#command S <x> => R(<(x)>)", "S &cVar", "R(cVar)"},
    {"DumbDoubleQuote", "#command S <x> => R(#<x>)", "S \"ab\"", "R('\"ab\"')"},
    {"DumbBothQuotes", "#command S <x> => R(#<x>)", "S \"it's\"", "R([\"it's\"])"},
    {"DumbMacroQuoted", "#command S <x> => R(#<x>)", "S &cVar", "R(\"&cVar\")"},
    {"NormalBothQuotes", "#command S <x,...> => R(<\"x\">)", "S \"it's\", 'a'", "R([\"it's\"], \"'a'\")"},
    {"DefineParameters", "#define MAX(a,b) iif(a>b,a,b)", "MAX(1,2)", "iif(1>2,1,2)"},
    {"DefineNestedArgument", "#define F(a, b) a+b", "F(1, g(2, 3))", "1+g(2, 3)"},
    {"DefineWithoutBody", "#define DEBUG", "DEBUG", ""},
};
INSTANTIATE_TEST_SUITE_P(Values, SubstituteTest, ::testing::ValuesIn(kValues), MatchCaseName<SubstituteCase>);

#undef PLM

// ---- failures

TEST_F(MatchTest, UnlinkedMarkerOutsideClausesFailsAndCutsBack) {
  Rule* rule = Compile("#command T <a> => R(<a>,<zz>)");
  EXPECT_EQ(Reports(), "test.prg:1: error PP516\n");
  ASSERT_TRUE(Match(rule, "T 1").matched);
  EXPECT_EQ(Substitute(rule, "x := "), "x := (failed)");  // Substitute checks the room too
}

TEST_F(MatchTest, UnlinkedMarkerInsideAClauseSilencesTheClause) {
  Rule* rule = Compile("#command T <a> => R(<a>[,<zz>][,<a>])");
  ASSERT_TRUE(Match(rule, "T 1").matched);
  EXPECT_EQ(Substitute(rule), "R(1, 1)");
}

TEST_F(MatchTest, EmptyRegularValueFails) {
  Rule* rule = Compile("#command L <x,...> TO <y> => F(<y>|<x>)");
  ASSERT_TRUE(Match(rule, "L TO 1").matched);
  EXPECT_EQ(Substitute(rule, "a; "), "a; (failed)");
}

TEST_F(MatchTest, NestedResultClauseReportsInEveryRepetition) {
  Rule* rule = Compile("#command T [A <a>] => R([<a>[<a>]])");
  ASSERT_TRUE(Match(rule, "T A 1 A 2").matched);
  gContext->source.currentLine = 7;
  EXPECT_EQ(Substitute(rule), "R( 1 2)");
  EXPECT_EQ(Reports(), "test.prg:7: error PP513\ntest.prg:7: error PP513\n");
}

TEST_F(MatchTest, UnlinkedParameterFails) {
  Rule* rule = Compile("#define F(a) a");
  ASSERT_TRUE(Match(rule, "F(1)").matched);
  rule->result->first->link = nullptr;
  EXPECT_EQ(Substitute(rule, "x"), "x(failed)");
}

TEST_F(MatchTest, InertResultMarkerWritesNothing) {
  Rule* rule = Compile("#command T <a> => R(<a>)");
  rule->result->first->next->next->value.marker->type = MarkerInert;
  rule->result->first->next->next->link = nullptr;
  ASSERT_TRUE(Match(rule, "T 1").matched);
  EXPECT_EQ(Substitute(rule), "R()");
}

// ---- the output capacity

TEST_F(MatchTest, OutputCapacityCountsEveryWrite) {
  Rule* rule = Compile("#command T [A <a>] => R([<a>])");
  ASSERT_TRUE(Match(rule, "T A 1 A 2").matched);
  static char output[16];
  output[0] = '\0';
  std::uint32_t room = 8;  // "R( 1 2)" is 7 characters, and the NUL
  EXPECT_TRUE(SubstituteResult(rule->result, &Taken(), output, room));
  EXPECT_STREQ(output, "R( 1 2)");
  EXPECT_EQ(room, 1u);
  output[0] = '\0';
  room = 7;
  EXPECT_EQ(StopValueOf([&] { SubstituteResult(rule->result, &Taken(), output, room); }), ErrBufferOverflow - kStopValueBase);
}

// Literal nodes that follow one another are written as one run, made when
// the result is compiled: their characters and texts in order, up to the
// next marker or clause. The run needs the room its pieces need together.
TEST_F(MatchTest, LiteralNodesAreWrittenAsOneRun) {
  Rule* rule = Compile("#command T <a> => Fn( 1, <a> ) [X<a>]");
  const PatternNode* first = rule->result->first;
  const LiteralRun* run = first->run;
  ASSERT_NE(run, nullptr);
  EXPECT_STREQ(run->text, "Fn( 1, ");
  EXPECT_EQ(run->length, 7u);
  ASSERT_NE(run->last->next, nullptr);
  EXPECT_EQ(ElementKindOf(run->last->next), PAT_MARKER);
  EXPECT_EQ(first->next->run, nullptr);  // held by the first node alone
  ASSERT_TRUE(Match(rule, "T 1").matched);
  EXPECT_EQ(Substitute(rule), "Fn( 1, 1 ) X 1");  // the clause's value after its own blank

  Rule* words = Compile("#command T => ab cd");
  static char output[16];
  output[0] = '\0';
  std::uint32_t room = 6;  // "ab cd" and the NUL
  EXPECT_TRUE(SubstituteResult(words->result, &Taken(), output, room));
  EXPECT_STREQ(output, "ab cd");
  EXPECT_EQ(room, 1u);
  output[0] = '\0';
  room = 5;
  EXPECT_EQ(StopValueOf([&] { SubstituteResult(words->result, &Taken(), output, room); }), ErrBufferOverflow - kStopValueBase);
}

// A stop in the substitution leaves nothing in the rule, which matching
// never writes: its next use begins a new record and takes only its own
// values, as after any other attempt.
TEST_F(MatchTest, StopInTheSubstitutionLeavesNoCaptures) {
  Rule* rule = Compile("#command T [A <a>] => R([<a>])");
  static char output[16];
  std::uint32_t room = 4;
  int stop = StopValueOf([&] {
    ASSERT_TRUE(Match(rule, "T A 1 A 2").matched);
    output[0] = '\0';
    SubstituteResult(rule->result, &Taken(), output, room);
  });
  EXPECT_EQ(stop, ErrBufferOverflow - kStopValueBase);
  MatchRecordBegin(&Taken(), rule, "", "");
  EXPECT_FALSE(AnyMarkerCaptured(rule->source));
  ASSERT_TRUE(Match(rule, "T A 3").matched);
  EXPECT_EQ(Substitute(rule), "R( 3)");
}

}  // namespace
