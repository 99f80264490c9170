// Marker matching: regular markers cut at their stop elements, stop elements
// inside strings, list markers with empty elements and trailing commas,
// restricted markers in both variants, with several words and with "&", wild
// and blank-delimited markers, #define parameters with nested arguments; the
// stop-element search, the word search, the literal test and the limits.
// Expected values are worked out by hand from the rules and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "expr/expression.h"
#include "expr/extent_memo.h"
#include "match_support.h"
#include "rules/marker_match.h"

namespace {

class MarkerRuleTest : public MatchTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(MarkerRuleTest, TakesTheExpectedText) { ExpectCaptureMatch(GetParam()); }
TEST_P(MarkerRuleTest, TrialModeDecidesTheSameAndRecordsNothing) { ExpectTrialMatch(GetParam()); }

const RuleCase kRegular[] = {
    {"CutAtKeyword", "#command SET <x> TO <y> => S(<x>,<y>)", "SET a + b TO c", true, "", "x: \"a + b\"; y: \"c\"",
     "S(a + b,c)"},
    {"BeginsWithItsStop", "#command SET <x> TO <y> => S(<x>,<y>)", "SET TO c", false, "SET TO c", "x: -; y: -", ""},
    {"KeywordInString", "#command SET <x> TO <y> => S(<x>,<y>)", "SET 'A TO B' TO c", true, "",
     "x: \"'A TO B'\"; y: \"c\"", "S('A TO B',c)"},
    {"KeywordInsideAWord", "#command SET <x> TO <y> => S(<x>,<y>)", "SET total TO c", true, "",
     "x: \"total\"; y: \"c\"", "S(total,c)"},
    {"OperatorOutsideString", "#xcommand LET <v> := <x> => <v> = <x>", "LET a := 'p:=q'", true, "",
     "v: \"a\"; x: \"'p:=q'\"", "a = 'p:=q'"},
    // The first ":=" lies in a string, so no stop is found: v takes the whole
    // assignment and ":=" finds the end of the text. v's capture stays behind.
    {"OperatorFirstInString", "#xcommand LET <v> := <x> => <v> = <x>", "LET s['k:=v'] := 1", false,
     "LET s['k:=v'] := 1", "v: \"s['k:=v'] := 1\"; x: -", ""},
    {"RestrictedFollows", "#command SET <x> <y: ON, OFF> => S(<x>,<y>)", "SET a + b ON", true, "",
     "x: \"a + b\"; y: \"ON\"", "S(a + b,ON)"},
    // The recognizer stops at "{" and the marker form swallows the group.
    {"GroupSwallowed", "#command SET <x> TO <y> => S(<x>,<y>)", "SET x {1} TO c", true, "",
     "x: \"x {1}\"; y: \"c\"", "S(x {1},c)"},
};
INSTANTIATE_TEST_SUITE_P(Regular, MarkerRuleTest, ::testing::ValuesIn(kRegular), MatchCaseName<RuleCase>);

const RuleCase kList[] = {
    {"Elements", "#command L <x,...> => F(<x>)", "L a, b ,c", true, "",
     "x: <> \"a\" \",\" \"b\" \",\" \"c\" <a,b,c>", "F(a,b,c)"},
    {"TrailingComma", "#command L <x,...> => F(<x>)", "L a,", true, "", "x: <> \"a\" \",\" <a,>", "F(a,)"},
    {"EmptyElement", "#command L <x,...> => F(<x>)", "L a,,b", true, "",
     "x: <> \"a\" \",\" \"\" \",\" \"b\" <a,,b>", "F(a,,b)"},
    {"NotAtTheEnd", "#command L <x,...> => F(<x>)", "L  ", false, "L  ", "x: -", ""},
    // The list takes nothing and still succeeds; the regular result marker
    // then fails on the empty joined text.
    {"BeginsWithItsStop", "#command L <x,...> TO <y> => F(<x>|<y>)", "L TO 1", true, "", "x: <> <>; y: \"1\"",
     "(failed)"},
    {"TrailingCommaBeforeStop", "#command L <x,...> TO <y> => F(<x>|<y>)", "L a, TO 1", true, "",
     "x: <> \"a\" \",\" <a,>; y: \"1\"", "F(a,|1)"},
    {"BlanksAfterTheLastElement", "#command L <x,...> => F(<x>)", "L a + 1   ;", true, ";",
     "x: <> \"a + 1\" <a + 1>", "F(a + 1)"},
};
INSTANTIATE_TEST_SUITE_P(List, MarkerRuleTest, ::testing::ValuesIn(kList), MatchCaseName<RuleCase>);

const RuleCase kRestricted[] = {
    {"WordAsWritten", "#command SET X <x: ON, OFF> => S(<x>)", "set x on", true, "", "x: \"ON\"", "S(ON)"},
    {"SecondWord", "#command SET X <x: ON, OFF> => S(<x>)", "SET X off", true, "", "x: \"OFF\"", "S(OFF)"},
    // A token shorter than four characters is compared over the word's length.
    {"AbbreviatingShortToken", "#command SET X <x: ON, OFF> => S(<x>)", "SET X ONE", true, "E", "x: \"ON\"",
     "S(ON)"},
    {"AbbreviatingLongToken", "#command SET X <x: ON, OFF> => S(<x>)", "SET X ONCE", false, "SET X ONCE", "x: -",
     ""},
    {"AbbreviatingPrefix", "#command SET X <x: ON, OFF> => S(<x>)", "SET X OF", false, "SET X OF", "x: -", ""},
    {"AbbreviatedWord", "#command SORT <x: ASCENDING, DESCENDING> => S(<x>)", "SORT desc", true, "",
     "x: \"DESCENDING\"", "S(DESCENDING)"},
    {"ExactShortToken", "#xcommand SET X <x: ON, OFF> => S(<x>)", "SET X ONE", false, "SET X ONE", "x: -", ""},
    {"ExactWord", "#xcommand SET X <x: ON, OFF> => S(<x>)", "set x Off", true, "", "x: \"OFF\"", "S(OFF)"},
    {"ExactNoAbbreviation", "#xtranslate SORT <x: ASCENDING, DESCENDING> => S(<x>)", "SORT desc", false,
     "SORT desc", "x: -", ""},
    // A digit makes the comparison exact even in a #command: "1" is not taken
    // from "10".
    {"DigitExact", "#command SET DEC <x: 1, 10> => D(<x>)", "SET DEC 10", true, "", "x: \"10\"", "D(10)"},
    {"SeveralWords", "#command GO <x: NEXT ONE, ALL> => G(<x>)", "GO next   one rest", true, " rest",
     "x: \"NEXT   ONE\"", "G(NEXT   ONE)"},
    {"SeveralWordsBroken", "#command GO <x: NEXT ONE, ALL> => G(<x>)", "GO NEXT ALL", false, "GO NEXT ALL",
     "x: -", ""},
    // After a mismatch the next word is tried from the marker's start, even
    // within the same alternative.
    {"LaterWordAlone", "#command GO <x: NEXT ONE, ALL> => G(<x>)", "GO ONE", true, "", "x: \"ONE\"", "G(ONE)"},
    {"OtherAlternative", "#command GO <x: NEXT ONE, ALL> => G(<x>)", "GO all", true, "", "x: \"ALL\"", "G(ALL)"},
    {"Macro", "#command SET X <x: ON, OFF, &> => S(<x>)", "SET X &cVar + 1", true, "", "x: \"&cVar + 1\"",
     "S(&cVar + 1)"},
    {"MacroParenthesis", "#command SET X <x: ON, &> TO <y> => S(<x>,<y>)", "SET X &(a) TO 2", true, "",
     "x: \"&(a)\"; y: \"2\"", "S(&(a),2)"},
};
INSTANTIATE_TEST_SUITE_P(Restricted, MarkerRuleTest, ::testing::ValuesIn(kRestricted), MatchCaseName<RuleCase>);

const RuleCase kWildAndBlank[] = {
    {"WildTrailingBlanks", "#command W <*x*> => F(<x>)", "W abc  ", true, "", "x: \"abc\"", "F(abc)"},
    {"WildTakesEverything", "#command W <*x*> => F(<x>)", "W a , 'b' TO c", true, "", "x: \"a , 'b' TO c\"",
     "F(a , 'b' TO c)"},
    {"WildNotAtTheEnd", "#command W <*x*> => F(<x>)", "W", false, "W", "x: -", ""},
    {"BlankDelimited", "#command USE <#f> => U(<f>)", "USE c:\\dir\\file.dbf rest", true, " rest",
     "f: \"c:\\dir\\file.dbf\"", "U(c:\\dir\\file.dbf)"},
    {"BlankDelimitedToTheEnd", "#command USE <#f> => U(<f>)", "USE a+b", true, "", "f: \"a+b\"", "U(a+b)"},
    {"BlankDelimitedTab", "#command USE <#f> <g> => U(<f>,<g>)", "USE a\tb", true, "", "f: \"a\"; g: \"b\"",
     "U(a,b)"},
};
INSTANTIATE_TEST_SUITE_P(WildAndBlank, MarkerRuleTest, ::testing::ValuesIn(kWildAndBlank),
                         MatchCaseName<RuleCase>);

const RuleCase kDefine[] = {
    {"NestedArguments", "#define F(a, b) a+b", "F(1, g(2, 3))", true, "", "a: \"1\"; b: \"g(2, 3)\"", "1+g(2, 3)"},
    {"BlanksBeforeParenthesis", "#define F(a, b) a+b", "F (x, y) + 1", true, " + 1", "a: \"x\"; b: \"y\"", "x+y"},
    {"EmptyArgument", "#define F(a, b) a+b", "F(, 2)", true, "", "a: \"\"; b: \"2\"", "+2"},
    {"TooFewArguments", "#define F(a, b) a+b", "F(1)", false, "F(1)", "a: \"1\"; b: -", ""},
    {"ArgumentInBrackets", "#define SQ(x) x*x", "SQ(a[1])", true, "", "x: \"a[1]\"", "a[1]*a[1]"},
};
INSTANTIATE_TEST_SUITE_P(Define, MarkerRuleTest, ::testing::ValuesIn(kDefine), MatchCaseName<RuleCase>);

TEST_F(MatchTest, DefineParametersRecordInTrialMode) {
  Rule* rule = Compile("#define F(a, b) a+b");
  MatchOutcome trial = Match(rule, "F(1, 2)", MatchTrial);
  EXPECT_TRUE(trial.matched);
  EXPECT_EQ(trial.captures, "a: \"1\"; b: \"2\"");
  // A second match into the same record adds to what the first left: each
  // reference writes both.
  const char* text = "F(1, 2)";
  EXPECT_TRUE(MatchRule(rule->source->first, &text, MatchCapture, &Taken()));
  EXPECT_EQ(CaptureText(rule->source), "a: \"1\" \"1\"; b: \"2\" \"2\"");
  EXPECT_EQ(Substitute(rule), "1,1+2,2");
  // A match begun anew takes only its own.
  EXPECT_EQ(Match(rule, "F(3, 4)").captures, "a: \"3\"; b: \"4\"");
  EXPECT_EQ(Substitute(rule), "3+4");
}

// ---- the searches

int Offset(const char* text, const char* found) { return found == nullptr ? -1 : static_cast<int>(found - text); }

TEST(StringLiteralTest, InsideAfterTheOpeningQuoteAndBeforeTheClosingOne) {
  struct Case {
    const char* text;
    int offset;
    bool inside;
  };
  const Case cases[] = {
      {"a 'b c' d", 2, false},       // the opening quote
      {"a 'b c' d", 3, true},
      {"a 'b c' d", 6, false},       // the closing quote
      {"a 'b c' d", 8, false},
      {"x \"it's\" y", 5, true},     // an apostrophe inside double quotes
      {"x \"it's\" y", 9, false},
      {"a 'open", 4, true},
      {"a 'open", 7, true},          // unclosed: true to the end
      {"[a] b", 1, false},           // brackets delimit nothing here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InsideStringLiteral(c.text, c.text + c.offset), c.inside) << c.text << " at " << c.offset;
  }
}

TEST(FindWordTest, FirstOccurrenceOutsideLiterals) {
  struct Case {
    const char* text;
    const char* word;
    int offset;
  };
  const Case cases[] = {
      {"a TO b", "to", 2},
      {"'x TO' TO y", "TO", -1},  // the first lies in a literal; later ones are not looked at
      {"MONDAY ON", "on", 1},     // inside a word is still an occurrence
      {"abc", "x", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Offset(c.text, FindWord(c.text, c.word)), c.offset) << c.text;
}

class StopElementTest : public MatchTest {
 protected:
  PatternNode* Code(std::uintptr_t code) { return Keep(PatternNodeCreateCode(RuleCommand, code)); }
  PatternNode* Word(const char* text) { return Keep(PatternNodeCreateText(PAT_STRING, RuleCommand, text)); }
  // The stop element that the first marker of a pattern has for its marker `name`.
  PatternNode* MarkerElement(const char* definition) {
    PatternNode* first = Compile(definition)->source->first->next;
    return first->value.marker->stopList->first;
  }
  int Find(const char* text, const PatternNode* element) { return Offset(text, FindStopElement(text, element)); }

  void TearDown() override {
    for (PatternNode* node : nodes_) PatternNodeDestroy(node);
    MatchTest::TearDown();
  }

 private:
  PatternNode* Keep(PatternNode* node) {
    nodes_.push_back(node);
    return node;
  }
  std::vector<PatternNode*> nodes_;
};

TEST_F(StopElementTest, Characters) {
  EXPECT_EQ(Find("a, b", Code(',')), -1);
  EXPECT_EQ(Find("f(a) b", Code(')')), -1);
  EXPECT_EQ(Find("{a} b", Code('}')), -1);
  EXPECT_EQ(Find("a = b", Code('=')), 2);
  EXPECT_EQ(Find("'a.b' . c", Code('.')), 2);  // in a literal too
  EXPECT_EQ(Find("abc", Code(0)), 3);          // the end of the text
  EXPECT_EQ(Find("", Code(0)), 0);
  EXPECT_EQ(Find("a := 'x'", Code(OpAssign)), 2);
  EXPECT_EQ(Find("'x:=' := y", Code(OpAssign)), -1);
  EXPECT_EQ(Find("a == .Y.", Code(OpTrue)), 5);  // no ".t.", then ".y."
  EXPECT_EQ(Find("a .t. .y.", Code(OpTrue)), 2);
  EXPECT_EQ(Find("a = .N.", Code(OpFalse)), 4);
  EXPECT_EQ(Find("a .AND. b", Code(OpAnd)), 2);
  EXPECT_EQ(Find("a .or. b", Code(OpOr)), 2);
  EXPECT_EQ(Find("a .not. b", Code(OpNot)), 2);
}

TEST_F(StopElementTest, KeywordsWhereAnExpressionBegins) {
  EXPECT_EQ(Find("a + b TO c", Word("TO")), 6);
  EXPECT_EQ(Find("to c", Word("TO")), 0);
  EXPECT_EQ(Find("'A TO B' TO c", Word("TO")), 9);
  EXPECT_EQ(Find("TOTAL + 1", Word("TO")), -1);
  EXPECT_EQ(Find("x, TO", Word("TO")), -1);        // the walk ends at the comma
  EXPECT_EQ(Find("a + b", Word("TO")), -1);
  EXPECT_EQ(Find("f(TO) TO", Word("TO")), 6);      // an expression taken whole is passed over
  EXPECT_EQ(Find("a TOTAL TO", Word("TO")), 8);    // "TOTAL" begins an expression but is not the word
  EXPECT_EQ(Find("x + 'TO' y", Word("TO")), -1);   // after the literal the word no longer occurs
  EXPECT_EQ(Find("a 10", Word("10")), 2);          // a number keyword, where its expression begins
  EXPECT_EQ(Find("a (10)", Word("10")), -1);       // taken whole with its brackets
}

// The keyword search takes a keyword that is a word where the walk arrives
// without measuring there: it relies on a word always beginning an
// expression.
TEST(RecognizerTest, AWordBeginsAnExpression) {
  const char* const texts[] = {"TO",      "nil",  "NIL1 x", "a.and.b", "x?y ,", "c:\\x y",
                               "a&b )",   "_x ]", "TO ,",   "FOR)",    "CONTEXT.PARAMLIST"};
  for (const char* text : texts) {
    char out[kStopExpressionCapacity];
    unsigned length = 0;
    PlainExpressionExtent(text, out, sizeof out, &length);
    EXPECT_GT(length, 0u) << text;
  }
}

// ... and ends its walk, without measuring, at a character that only
// separates or closes, at the ";" that ends the recognizer's input, and at
// the end: no expression begins there.
TEST(RecognizerTest, NoExpressionBeginsAtASeparatorOrCloser) {
  const char* const texts[] = {", TO", ") TO", "] TO", "} TO", "; TO", ""};
  for (const char* text : texts) {
    char out[kStopExpressionCapacity];
    unsigned length = 99;
    PlainExpressionExtent(text, out, sizeof out, &length);
    EXPECT_EQ(length, 0u) << text;
  }
}

// With a text open, every place measures (and finds a keyword) as it does
// with none open, however often and in whatever order it is asked, and a
// text opened again at the same address is measured anew.
TEST_F(StopElementTest, AnOpenTextMeasuresAsAClosedOne) {
  const PatternList* stops = Compile("#command SET <x> TO <y> => x")->source->first->next->value.marker->stopList;
  // A character stop may cut a word in two: "a <b" is one expression, "a <b> c" is not.
  const PatternList* greater = Compile("#command SET <x> > <y> => x")->source->first->next->value.marker->stopList;
  char text[] = "a + b TO c, d(e) TO f {1} x";
  const PatternNode* to = Word("TO");  // one word, so that its searches can be remembered
  auto measures = [&](const char* at) {
    std::string all;
    for (ExpressionForm form : {ExpressionMarker, ExpressionPlain}) {
      for (const PatternList* list : {stops, greater, static_cast<const PatternList*>(nullptr)}) {
        const char* recognized = nullptr;
        unsigned length = 0;
        bool ok = LimitedExpression(list, at, form, &recognized, &length);
        all += std::to_string(ok) + ":" + (ok ? std::string(recognized, length) + "/" + std::to_string(length) : "") + "|";
      }
    }
    return all;
  };
  // The keyword searches of every place, in the given order of places.
  auto finds = [&](bool ascending) {
    std::vector<int> found(std::strlen(text));
    for (std::size_t k = 0; k < found.size(); ++k) {
      std::size_t i = ascending ? k : found.size() - 1 - k;
      found[i] = Find(text + i, to);
    }
    return found;
  };
  // The same length, other extents; white space of every kind before a stop.
  const char* const later[] = {"b TO a + c, e TO d(f) x {1}", "a +\tb\nTO c, d(e)\v\tTO f {1}x",
                               "a <b> c TO d, <e> > f TO g "};
  for (int round = 0; round < 4; ++round) {
    std::vector<std::string> closed;
    for (const char* at = text; *at != '\0'; ++at) closed.push_back(measures(at));
    const std::vector<int> closedFinds = finds(true);
    {
      ExtentMemoOpenGuard open(ExtentMemoOpen(text));
      ASSERT_EQ(open.held, text);
      for (std::size_t i = 0; i < closed.size(); ++i) EXPECT_EQ(measures(text + i), closed[i]) << text + i;
      for (std::size_t i = closed.size(); i-- > 0;) EXPECT_EQ(measures(text + i), closed[i]) << text + i;
      EXPECT_EQ(finds(true), closedFinds);
      EXPECT_EQ(finds(false), closedFinds);
    }
    if (round < 3) std::memcpy(text, later[round], sizeof text);
  }
}

// Whatever number of openings came between, a text opened at the address of
// one measured before is measured anew: here the same number as the
// openings' count holds, so that it comes round to the same value.
TEST_F(StopElementTest, ManyOpeningsLaterATextIsMeasuredAnew) {
  char text[] = "a + b TO c";
  const char* recognized = nullptr;
  unsigned length = 0;
  {
    ExtentMemoOpenGuard open(ExtentMemoOpen(text));
    ASSERT_TRUE(LimitedExpression(nullptr, text, ExpressionPlain, &recognized, &length));
    EXPECT_EQ(length, 5u);  // "a + b"
  }
  for (int i = 0; i < 0xFFFF; ++i) ExtentMemoClose(ExtentMemoOpen("x"));
  std::memcpy(text, "a + bc + d", sizeof text);
  ExtentMemoOpenGuard open(ExtentMemoOpen(text));
  ASSERT_TRUE(LimitedExpression(nullptr, text, ExpressionPlain, &recognized, &length));
  EXPECT_EQ(length, 10u);  // the whole text
}

TEST_F(StopElementTest, RestrictedMarkersByTheirWords) {
  PatternNode* restricted = MarkerElement("#command SET <x> <y: ON, OFF> => x");
  ASSERT_EQ(restricted->value.marker->type, MarkerRestricted);
  EXPECT_EQ(Find("a + b ON", restricted), 6);
  EXPECT_EQ(Find("a OFF", restricted), 2);
  EXPECT_EQ(Find("bond ON", restricted), -1);     // first found inside "bond"; not searched further
  EXPECT_EQ(Find("a 'ON' OFF", restricted), 7);   // ON only in a literal, so OFF
  EXPECT_EQ(Find("a+ON", restricted), 2);
  EXPECT_EQ(Find("xON", restricted), -1);         // the identifier there is "xON"
  PatternNode* regular = MarkerElement("#command SET <x> <y> => x");
  EXPECT_EQ(Find("a b", regular), -1);
}

TEST_F(StopElementTest, ExpressionWithoutStopsIsMeasuredWhole) {
  const char* recognized = nullptr;
  unsigned length = 99;
  EXPECT_TRUE(LimitedExpression(nullptr, "a + b c", ExpressionMarker, &recognized, &length));
  EXPECT_EQ(std::string(recognized, length), "a + b");
  EXPECT_EQ(length, 5u);
  EXPECT_TRUE(LimitedExpression(nullptr, "a +", ExpressionPlain, &recognized, &length));
  EXPECT_EQ(std::string(recognized, length), "a +");
  EXPECT_TRUE(LimitedExpression(nullptr, "a +", ExpressionMarker, &recognized, &length));
  EXPECT_EQ(std::string(recognized, length), "a");
  EXPECT_TRUE(LimitedExpression(nullptr, ")", ExpressionMarker, &recognized, &length));
  EXPECT_EQ(length, 0u);  // success with nothing recognized
}

TEST_F(StopElementTest, StatementCapacityLimitsTheText) {
  std::string text(kStatementCapacity - 1, 'a');
  const char* recognized = nullptr;
  unsigned length = 0;
  EXPECT_TRUE(LimitedExpression(nullptr, text.c_str(), ExpressionPlain, &recognized, &length));
  EXPECT_EQ(length, kExpressionMaxText);  // the recognizer looks no further
  text += 'a';
  EXPECT_FALSE(LimitedExpression(nullptr, text.c_str(), ExpressionPlain, &recognized, &length));
}

TEST_F(StopElementTest, LongTextCutAtAStop) {
  // More than the recognizer looks at before the stop: the cut copy is
  // measured as the text itself would be.
  std::string text = std::string(kExpressionMaxText + 100, 'a') + " TO b";
  PatternNode* x = Compile("#command SET <x> TO <y> => x")->source->first->next;
  const char* recognized = nullptr;
  unsigned length = 0;
  EXPECT_TRUE(LimitedExpression(x->value.marker->stopList, text.c_str(), ExpressionMarker, &recognized, &length));
  EXPECT_EQ(length, kExpressionMaxText);
}

// ---- restricted words

struct RestrictedCase {
  const char* words;
  const char* text;
  RestrictedVariant variant;
  bool matched;
  const char* captured;
  unsigned consumed;
};

TEST_F(MatchTest, RestrictedVariants) {
  const RestrictedCase cases[] = {
      {"ON, OFF", "on", RestrictedAbbreviating, true, "ON", 2},
      {"ON, OFF", "ONE", RestrictedAbbreviating, true, "ON", 2},
      {"ON, OFF", "ONE", RestrictedExact, false, "", 0},
      {"ON, OFF", "off  x", RestrictedExact, true, "OFF", 3},
      {"DESCENDING", "DESC", RestrictedAbbreviating, true, "DESCENDING", 4},
      {"DESCENDING", "DES", RestrictedAbbreviating, false, "", 0},
      {"DESCENDING", "DESC", RestrictedExact, false, "", 0},
      {"NEXT ONE, ALL", "next\t one", RestrictedAbbreviating, true, "NEXT\t ONE", 9},
      {"&", "&x", RestrictedAbbreviating, true, "&", 1},
  };
  for (const RestrictedCase& c : cases) {
    PatternList* words = Own(ReadWordList(Source(std::string(c.words) + ">")));
    const char* captured = nullptr;
    unsigned consumed = 0;
    EXPECT_EQ(MatchRestricted(words, c.text, c.variant, &captured, &consumed), c.matched) << c.words << " / " << c.text;
    if (c.matched) {
      EXPECT_STREQ(captured, c.captured) << c.text;
      EXPECT_EQ(consumed, c.consumed) << c.text;
    }
  }
}

class RestrictedLimitTest : public MatchTest {
 protected:
  // Matches the one word `word` at `text`.
  bool MatchWord(const std::string& word, const std::string& text, unsigned* consumed) {
    PatternList* words = Own(PatternListCreate(RuleDefine));
    PatternListAppendText(words, PAT_PARAM, word.c_str());
    const char* captured = nullptr;
    bool matched = MatchRestricted(words, text.c_str(), RestrictedAbbreviating, &captured, consumed);
    if (matched) captured_ = captured;
    return matched;
  }
  std::string captured_;
};

TEST_F(RestrictedLimitTest, FiveHundredElevenCharactersFit) {
  const std::string word(kMatchTokenCapacity - 2, 'A');  // 510 and one blank: 511
  unsigned consumed = 0;
  EXPECT_TRUE(MatchWord(word, word + " x", &consumed));
  EXPECT_EQ(captured_, word);
  EXPECT_EQ(consumed, word.size());
  const std::string longest(kMatchTokenCapacity - 1, 'A');
  EXPECT_TRUE(MatchWord(longest, longest, &consumed));
  EXPECT_EQ(consumed, longest.size());
}

TEST_F(RestrictedLimitTest, FiveHundredTwelveCharactersAreFatal) {
  const std::string word(kMatchTokenCapacity - 1, 'A');  // 511 and one blank: 512
  unsigned consumed = 0;
  EXPECT_EQ(StopValueOf([&] { MatchWord(word, word + " x", &consumed); }), ErrBufferOverflow - kStopValueBase);
}

TEST_F(MatchTest, InertMarkerTakesNothing) {
  MarkerRecord* record = MarkerCreate(MarkerInert);
  PatternNode* node = PatternNodeCreate(PAT_MARKER, RuleCommand, PatternValue{.marker = record});
  const char* text = "abc";
  const char* position = text;
  MatchRecordBegin(&Taken(), nullptr, text, text);
  EXPECT_TRUE(MatchMarker(record, node, &position, MatchCapture, &Taken()));
  EXPECT_EQ(position, text);
  EXPECT_EQ(Taken().count, 0u);
  PatternNodeDestroy(node);
}

}  // namespace
