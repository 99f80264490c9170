// The matcher: keywords by rule kind and abbreviation, character elements and
// the pattern full stop, blanks between elements, optional clauses in any
// order and repeated, clauses given up when a required element remains, the
// look-ahead, trial mode, and the repetitions of a CaptureList. Expected
// values are worked out by hand from the rules and texts.
#include <gtest/gtest.h>

#include <string>

#include "match_support.h"
#include "rules/match_record.h"
#include "rules/pattern_dump.h"
#include "vrk_limits.h"

namespace {

class MatchRuleTest : public MatchTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(MatchRuleTest, MatchesAndSubstitutes) { ExpectCaptureMatch(GetParam()); }
TEST_P(MatchRuleTest, TrialModeDecidesTheSameAndRecordsNothing) { ExpectTrialMatch(GetParam()); }

const RuleCase kKeywords[] = {
    {"AbbreviationOfFour", "#command DELETE => del()", "dele", true, "", "", "del()"},
    {"AbbreviationOfFive", "#command DELETE => del()", "DELET", true, "", "", "del()"},
    {"WholeKeywordBlanksLeft", "#command DELETE => del()", "delete  all", true, "  all", "", "del()"},
    {"BelowTheMinimum", "#command DELETE => del()", "DEL", false, "DEL", "", ""},
    {"LongerThanTheKeyword", "#command DELETE => del()", "DELETES", false, "DELETES", "", ""},
    {"XCommandWholeKeyword", "#xcommand DELETE => del()", "Delete", true, "", "", "del()"},
    {"XCommandNoAbbreviation", "#xcommand DELETE => del()", "dele", false, "dele", "", ""},
    {"ColouNeedsFive", "#command SET COLOUR TO <x> => SetColor(<x>)", "SET COLO TO 1", false, "SET COLO TO 1",
     "x: -", ""},
    {"ColouFive", "#command SET COLOUR TO <x> => SetColor(<x>)", "set colou to 1", true, "", "x: \"1\"",
     "SetColor(1)"},
    {"ColorIsNotColour", "#command SET COLOUR TO <x> => SetColor(<x>)", "SET COLOR TO 1", false, "SET COLOR TO 1",
     "x: -", ""},
    {"TranslateAbbreviates", "#translate INKEY( => Key(", "inke(1)", true, "1)", "", "Key("},
    {"DefineCaseSignificant", "#define Foo 1", "FOO", false, "FOO", "", ""},
    {"DefineName", "#define Foo 1", "Foo + 2", true, " + 2", "", "1"},
    {"DefineWholeName", "#define Foo 1", "Foobar", false, "Foobar", "", ""},
};
INSTANTIATE_TEST_SUITE_P(Keywords, MatchRuleTest, ::testing::ValuesIn(kKeywords), MatchCaseName<RuleCase>);

const RuleCase kCharacters[] = {
    {"FullStop", "#xtranslate a.b => ab", "A.B", true, "", "", "ab"},
    {"FullStopNotBeforeOperator", "#xtranslate a.b => ab", "a.and.b", false, "a.and.b", "", ""},
    {"FullStopNotBeforeLogical", "#xtranslate a.b => ab", "a.t.", false, "a.t.", "", ""},
    {"LogicalTrue", "#xtranslate FLAG(.T.) => on", "flag( .Y. ) x", true, " x", "", "on"},
    {"LogicalTrueNotFalse", "#xtranslate FLAG(.T.) => on", "FLAG(.f.)", false, "FLAG(.f.)", "", ""},
    {"AndOperator", "#xtranslate X .AND. Y => both", "x .and. y", true, "", "", "both"},
    {"OrIsNotAnd", "#xtranslate X .AND. Y => both", "x .or. y", false, "x .or. y", "", ""},
    {"Assignment", "#xcommand LET <v> := <x> => <v> = <x>", "LET a := b + 1", true, "", "v: \"a\"; x: \"b + 1\"",
     "a = b + 1"},
    {"ColonIsNotAssignment", "#xcommand LET <v> := <x> => <v> = <x>", "LET a : = 1", false, "LET a : = 1",
     "v: \"a\"; x: -", ""},
};
INSTANTIATE_TEST_SUITE_P(Characters, MatchRuleTest, ::testing::ValuesIn(kCharacters), MatchCaseName<RuleCase>);

const RuleCase kBlanksAndEnds[] = {
    {"SeveralBlanks", "#command FOO BAR => ok", "FOO   BAR  ", true, "  ", "", "ok"},
    {"RequiredAfterOnlyBlanks", "#command FOO <x> => F(<x>)", "FOO   ", false, "FOO   ", "x: -", ""},
    {"RequiredAtTheEnd", "#command FOO BAR => ok", "FOO", false, "FOO", "", ""},
    {"OnlyClausesRemain", "#command FOO [<x>] => F([<x>])", "FOO", true, "", "x: -", "F()"},
    // The walk passes the blanks before the clause it then finds at the end.
    {"OnlyClausesAfterBlanks", "#command FOO [<x>] => F([<x>])", "FOO  ", true, "", "x: -", "F()"},
    {"TextLeftForTheCaller", "#command FOO => ok", "FOO BAR", true, " BAR", "", "ok"},
};
INSTANTIATE_TEST_SUITE_P(BlanksAndEnds, MatchRuleTest, ::testing::ValuesIn(kBlanksAndEnds),
                         MatchCaseName<RuleCase>);

const RuleCase kClauses[] = {
    {"AnyOrderRepeated", "#command FOO [A <a>] [B <b>] => F(<a>[,<b>])", "FOO B 1 A 2 B 3", true, "",
     "a: \"2\"; b: \"1\" \"3\"", "F(2, 1, 3)"},
    {"GivenUpForRequired", "#command FOO [<x>] <y> => F(<y>[,<x>])", "FOO 1", true, "", "x: -; y: \"1\"", "F(1)"},
    {"TakenBeforeRequired", "#command FOO [<x>] TO <y> => F(<y>[,<x>])", "FOO 1 TO 2", true, "",
     "x: \"1\"; y: \"2\"", "F(2, 1)"},
    // Compiled in the order [TO <b>] [FROM <c>] [<a>]: the marker-led clause last.
    {"MarkerLedClauseLast", "#command CMD [<a>] [TO <b>] [FROM <c>] => C(<a>,<b>,<c>)", "CMD x FROM y TO z", true,
     "", "a: \"x\"; b: \"z\"; c: \"y\"", "C(x,z,y)"},
    {"NoClauseTaken", "#command CMD [TO <b>] [FROM <c>] END => C(<b>,<c>)", "CMD END", true, "", "b: -; c: -",
     "C(,)"},
    // Nothing in the run matches "x": the walk goes on with the second clause,
    // then with END, which does not match either.
    {"RunThenRequiredMismatch", "#command CMD [TO <b>] [FROM <c>] END => C()", "CMD x", false, "CMD x",
     "b: -; c: -", ""},
    {"NestedClauses", "#command FOO [<a> [, <b>]] => F(<a>|[<b>])", "FOO 1, 2, 3", true, "",
     "a: \"1\"; b: \"2\" \"3\"", "F(1| 2 3)"},
    // The clause takes "x" for <a>, then misses TO at the end: what it took
    // is not kept, and <c> takes "x".
    {"ClauseNotTakenKeepsNothing", "#command FOO [<a> TO <b>] <c> => F(<c>[|<a>])", "FOO x", true, "",
     "a: -; b: -; c: \"x\"", "F(x)"},
    // The inner clause takes ", 2" and is given up when TO cannot follow at
    // the end; the outer clause then misses TO and is not taken either.
    {"NestedClausesNotTakenKeepNothing", "#command FOO [<a> [, <b>] TO] <c> => F(<c>[|<a>][|<b>])", "FOO 1, 2",
     true, ", 2", "a: -; b: -; c: \"1\"", "F(1)"},
    // The list takes "a, b" and stops before TO; the next pass cannot take
    // TO, so the run gives way to it.
    {"ClauseThenKeyword", "#command FOO [<x,...>] TO <y> => F(<x>|<y>)", "FOO a, b TO c", true, "",
     "x: <> \"a\" \",\" \"b\" <a,b>; y: \"c\"", "F(a,b|c)"},
};
INSTANTIATE_TEST_SUITE_P(Clauses, MatchRuleTest, ::testing::ValuesIn(kClauses), MatchCaseName<RuleCase>);

TEST_F(MatchTest, NullArgumentsAndEmptyPatternsNeverMatch) {
  Rule* rule = Compile("#command FOO => ok");
  const char* text = "FOO";
  const char* null = nullptr;
  EXPECT_FALSE(MatchRule(nullptr, &text, MatchCapture, &Taken()));
  EXPECT_FALSE(MatchRule(rule->source->first, nullptr, MatchCapture, &Taken()));
  EXPECT_FALSE(MatchRule(rule->source->first, &null, MatchCapture, &Taken()));
  PatternList* empty = Own(PatternListCreate(RuleCommand));
  EXPECT_FALSE(MatchRule(empty->first, &text, MatchCapture, &Taken()));
  EXPECT_STREQ(text, "FOO");
}

// The rule's dump, which shows every node with its bindings.
std::string DumpRule(const Rule* rule) {
  std::string text;
  RuleDump(rule, [](void* context, const char* part) { *static_cast<std::string*>(context) += part; }, &text);
  return text;
}

// A match never writes the compiled rule: what it took is in the record,
// a clause given up leaves nothing there, and the next attempt begins with
// an empty record.
TEST_F(MatchTest, TheRecordHoldsWhatTheMatchKeptAndTheRuleStaysAsCompiled) {
  std::string many = "#command MANY";
  std::string text = "MANY";
  for (unsigned i = 0; i <= 300; ++i) {
    many += " <m" + std::to_string(i) + ">";
    text += " " + std::to_string(i);
  }
  const struct {
    std::string definition, text, captured;
  } cases[] = {
      {"#command FOO [A <a>] [B <b>] => x", "FOO B 1 A 2 B 3", "a: \"2\"; b: \"1\" \"3\""},
      {"#command FOO [<a> TO <b>] <c> => x", "FOO x", "a: -; b: -; c: \"x\""},
      {many + " => x", text, ""},
  };
  for (const auto& c : cases) {
    Rule* rule = Compile(c.definition);
    const std::string dump = DumpRule(rule);
    MatchRecordBegin(&Taken(), rule, "", "");
    const std::string cleared = CaptureText(rule->source);  // every marker with " -"
    MatchOutcome outcome = Match(rule, c.text.c_str());
    EXPECT_TRUE(outcome.matched) << c.definition;
    if (!c.captured.empty()) {
      EXPECT_EQ(outcome.captures, c.captured);
    }
    EXPECT_NE(outcome.captures, cleared);
    EXPECT_EQ(DumpRule(rule), dump) << c.definition;
    MatchRecordBegin(&Taken(), rule, c.text.c_str(), c.text.c_str());
    EXPECT_EQ(CaptureText(rule->source), cleared) << c.definition;
  }
}

// Each value carries the statement characters it took, the rule and the
// place of the match are noted, and group ends and commas take none.
TEST_F(MatchTest, TheRecordKeepsTheSpansOfTheValues) {
  Rule* rule = Compile("#command FOO <x,...> TO <y: ON, OFF> => F(<x>|<y>)");
  const char* text = "FOO a , b TO off";
  MatchOutcome outcome = Match(rule, text);
  ASSERT_TRUE(outcome.matched);
  const MatchRecord& record = Taken();
  EXPECT_EQ(record.rule, rule);
  EXPECT_EQ(record.statement, text);
  EXPECT_EQ(record.start, 0);
  std::string spans;
  for (std::uint32_t i = 0; i < record.count; ++i) {
    const MatchEntry& e = record.entries[i];
    spans += "[" + std::string(MatchEntryText(&record, static_cast<int>(i))) + "]";
    if (e.from >= 0) spans += std::string(text + e.from, text + e.to);
    spans += " ";
  }
  EXPECT_EQ(spans, "[] [a]a [,] [b]b [a,b] [OFF]off ");
}

// The run "[A <a>] [B <b>]" before END.
class OptionalRunTest : public MatchTest {
 protected:
  PatternNode* Run() { return Compile("#command FOO [A <a>] [B <b>] END => x")->source->first->next; }
};

TEST_F(OptionalRunTest, NoClauseGoesOnWithTheSecondClause) {
  PatternNode* run = Run();
  const PatternNode* next = nullptr;
  const char* reached = nullptr;
  const char* text = "END";
  EXPECT_TRUE(MatchOptionalRun(run, text, MatchTrial, &next, &reached, &Taken()));
  EXPECT_EQ(next, run->next);
  EXPECT_EQ(reached, text);
}

TEST_F(OptionalRunTest, AtTheEndJudgesTheNodeAfterTheRun) {
  PatternNode* run = Run();
  const PatternNode* next = nullptr;
  const char* reached = nullptr;
  const char* text = "";
  EXPECT_FALSE(MatchOptionalRun(run, text, MatchTrial, &next, &reached, &Taken()));
  EXPECT_EQ(next, run->next->next);  // END, which cannot begin at the end
  EXPECT_EQ(reached, text);
}

TEST_F(OptionalRunTest, TakenClausesInTrialRecordNothing) {
  PatternNode* run = Run();
  MatchRecordBegin(&Taken(), nullptr, "", "");
  const PatternNode* next = nullptr;
  const char* reached = nullptr;
  const char* text = "B 1 A 2 END";
  EXPECT_TRUE(MatchOptionalRun(run, text, MatchTrial, &next, &reached, &Taken()));
  EXPECT_EQ(next, run->next);
  EXPECT_STREQ(reached, " END");
  EXPECT_EQ(CaptureText(run->value.clause) + "|" + CaptureText(run->next->value.clause), "a: -|b: -");
  EXPECT_TRUE(MatchOptionalRun(run, text, MatchCapture, &next, &reached, &Taken()));
  EXPECT_STREQ(reached, " END");
  EXPECT_EQ(CaptureText(run->value.clause) + "|" + CaptureText(run->next->value.clause), "a: \"2\"|b: \"1\"");
}

TEST_F(MatchTest, LookAheadJudgesOneElement) {
  PatternNode* to = Compile("#command FOO TO <x> [<y>] => x")->source->first->next;
  PatternNode* marker = to->next;
  PatternNode* option = marker->next;
  EXPECT_TRUE(LookAhead(nullptr, ""));
  EXPECT_TRUE(LookAhead(to, "  to"));
  EXPECT_FALSE(LookAhead(to, "TOP"));
  EXPECT_FALSE(LookAhead(to, ""));
  EXPECT_TRUE(LookAhead(marker, " a+1"));
  EXPECT_FALSE(LookAhead(marker, "  "));  // nothing but blanks
  EXPECT_TRUE(LookAhead(option, ""));
}

struct CharacterCase {
  std::uintptr_t code;
  const char* text;
  int length;
};

TEST(CharacterElementTest, MatchesByTheTable) {
  const CharacterCase cases[] = {
      {OpAssign, ":= 1", 2}, {OpAssign, ": =", 0},   {OpTrue, ".T.", 3},    {OpTrue, ".y.x", 3},
      {OpTrue, ".f.", 0},    {OpFalse, ".N.", 3},    {OpFalse, ".t.", 0},   {OpAnd, ".AND.", 5},
      {OpOr, ".or.", 4},     {OpNot, ".Not.", 5},    {OpNot, ".no", 0},     {'.', ".and.", 0},
      {'.', ".OR.", 0},      {'.', ".not.", 0},      {'.', ".t.", 0},       {'.', ".F.", 0},
      {'.', ".y.", 0},       {'.', ".n.", 0},        {'.', ".x.", 1},       {'.', ". and.", 1},
      {'x', "X", 1},         {'+', "+", 1},          {'+', "-", 0},         {'(', "", 0},
  };
  for (const CharacterCase& c : cases) {
    PatternNode* node = PatternNodeCreateCode(RuleCommand, c.code);
    EXPECT_EQ(CharacterElementLength(node, c.text), c.length) << c.code << " at " << c.text;
    PatternNodeDestroy(node);
  }
}

// A record of one marker's entries in a readable form ("s" a plain entry,
// "<s>" a group's end), interleaved with entries of another marker, which
// the walks step over.
struct Entries {
  PatternNode* node = PatternNodeCreateCode(RuleCommand, 'x');
  PatternNode* other = PatternNodeCreateCode(RuleCommand, 'y');
  MatchRecord record{};
  Entries(std::initializer_list<const char*> entries) {
    MatchRecordBegin(&record, nullptr, "", "");
    for (const char* entry : entries) {
      std::string text = entry;
      bool bracket = !text.empty() && text.front() == '<';
      if (bracket) text = text.substr(1, text.size() - 2);
      MatchRecordAdd(&record, other, PAT_STRING, "-", 1, nullptr, 0);
      MatchRecordAdd(&record, node, bracket ? PAT_LIST : PAT_STRING, text.c_str(), text.size(), nullptr, 0);
    }
  }
  ~Entries() {
    MatchRecordRelease(&record);
    PatternNodeDestroy(node);
    PatternNodeDestroy(other);
  }
  int Count() const { return MatchRepetitionCount(&record, node); }
  // The place among the node's entries where repetition `index` begins.
  int At(int index) const {
    const int entry = MatchRepetitionAt(&record, node, index);
    int i = 0;
    for (int e = MatchRecordFirst(&record, node); e >= 0; e = MatchRecordNext(&record, node, e), ++i) {
      if (e == entry) return i;
    }
    return -1;
  }
};

TEST(MatchRecordTest, PlainRepetitionsAndTheLastOneRepeated) {
  Entries list{"1", "2", "3"};
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.At(0), 0);
  EXPECT_EQ(list.At(2), 2);
  EXPECT_EQ(list.At(3), 2);
  EXPECT_EQ(list.At(7), 2);
}

TEST(MatchRecordTest, GroupsCountWhenNotEmptyAndAreSteppedOverWhole) {
  Entries list{"<>", "a", "<a>", "<>", "<>", "<>", "b", ",", "<b,>"};
  EXPECT_EQ(list.Count(), 2);  // the empty group counts nothing
  EXPECT_EQ(list.At(0), 0);
  EXPECT_EQ(list.At(1), 3);  // but is a repetition to step over
  EXPECT_EQ(list.At(2), 5);
  EXPECT_EQ(list.At(3), 8);  // the closing entry of the last group
}

TEST(MatchRecordTest, AMarkerThatTookNothingHasNoRepetitions) {
  Entries list{};
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(MatchRepetitionAt(&list.record, list.node, 0), -1);
}

// A rollback takes away exactly what came after the mark, texts included,
// and the storage grows past its first size without losing a value.
TEST(MatchRecordTest, RollbackTruncatesAndStorageGrows) {
  Entries list{"1"};
  const MatchMark mark = MatchRecordMark(&list.record);
  const std::string longText(5000, 'z');
  for (int i = 0; i < 100; ++i) MatchRecordAdd(&list.record, list.node, PAT_STRING, longText.c_str(), 5000, nullptr, 0);
  EXPECT_EQ(list.Count(), 101);
  EXPECT_EQ(MatchEntryText(&list.record, MatchRepetitionAt(&list.record, list.node, 100)), longText);
  MatchRecordRollback(&list.record, mark);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.record.used, 2u + 2u);  // "-" and "1" with their NULs
  EXPECT_STREQ(MatchEntryText(&list.record, MatchRecordFirst(&list.record, list.node)), "1");
}

}  // namespace
