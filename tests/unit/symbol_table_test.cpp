// The identifier tables: newest-first lookup through the index, the
// candidates of a place (older definitions after newer ones), #undef, growth of the index array, operator keys, and
// keys compared by the comparison of their rule kind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rules/pattern.h"
#include "rules/token_compare.h"
#include "scan/token_end.h"
#include "tables/candidates.h"
#include "tables/definition_reuse.h"
#include "tables/symbol_table.h"
#include "table_support.h"

namespace {

// A rule whose source pattern is the single word `word`.
Rule* WordRule(std::uint16_t kind, const char* word) {
  Rule* rule = RuleCreate(kind);
  rule->source = PatternListCreate(kind);
  rule->result = PatternListCreate(kind);
  PatternListAppendText(rule->source, PAT_STRING, word);
  return rule;
}

// A rule whose source pattern is the words `first` and `second`.
Rule* TwoWordRule(std::uint16_t kind, const char* first, const char* second) {
  Rule* rule = WordRule(kind, first);
  PatternListAppendText(rule->source, PAT_STRING, second);
  return rule;
}

Rule* CharacterRule(std::uint16_t kind, std::uintptr_t code) {
  Rule* rule = RuleCreate(kind);
  rule->source = PatternListCreate(kind);
  PatternListAppendCode(rule->source, code);
  return rule;
}

class SymbolTableTest : public ::testing::Test {
 protected:
  void SetUp() override { table_ = SymbolTableCreate(); }
  void TearDown() override { SymbolTableDestroy(&table_); }

  // Stores `rule` as a directive does. A rule without an origin is given
  // a line of its own, as each directive line of a header has: rules that
  // are otherwise alike stay apart, each in an entry of its own.
  Rule* Define(Rule* rule) {
    if (rule->originFile == nullptr) RuleSetOrigin(rule, "table.ch", ++line_);
    EXPECT_EQ(SymbolTableDefine(table_, rule->source->first, rule), 1);
    return rule;
  }
  // The rules the line processor would try at `text`, newest first.
  std::vector<Rule*> Candidates(const char* text) { return CandidatesAt(table_, text); }
  Rule* Find(const char* text) {
    SymbolEntry* entry = nullptr;
    return SymbolTableFind(table_, text, entry);
  }

  SymbolTable* table_ = nullptr;
  int line_ = 0;
};

TEST_F(SymbolTableTest, CreatedEmptyWithFiveHundredTwelveNodes) {
  ASSERT_NE(table_->index, nullptr);
  EXPECT_EQ(table_->oldest, nullptr);
  EXPECT_EQ(table_->newest, nullptr);
  EXPECT_EQ(table_->index->capacity, 512u);
  EXPECT_EQ(table_->index->lastUsable, 511u);
  EXPECT_EQ(table_->index->nextFree, 1u);
  EXPECT_EQ(table_->index->root, 0u);
  EXPECT_EQ(Find("ANY"), nullptr);
}

TEST_F(SymbolTableTest, TwoDefinitionsUnderOneWordAreFoundNewestFirst) {
  Rule* older = Define(WordRule(RuleCommand, "CLS"));
  Define(WordRule(RuleCommand, "OTHER"));
  Rule* newer = Define(WordRule(RuleCommand, "CLS"));
  SymbolEntry* entry = nullptr;
  EXPECT_EQ(SymbolTableFind(table_, "CLS", entry), newer);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->data, newer);
  EXPECT_EQ(Candidates("cls"), (std::vector<Rule*>{newer, older}));
  EXPECT_EQ(Candidates("CLS x"), (std::vector<Rule*>{newer, older}));
  // Two keys equal to each other share one index node.
  EXPECT_EQ(table_->index->nextFree, 3u);
}

// A header read again stores its rules again: an identical rule renews the
// entry that holds it instead of adding a copy behind which nothing new waits.
TEST_F(SymbolTableTest, DefineRenewsTheEntryOfAnIdenticalRule) {
  auto fromLine = [](Rule* rule, int line) {
    RuleSetOrigin(rule, "a.ch", line);
    return rule;
  };
  Rule* first = Define(fromLine(WordRule(RuleCommand, "CLS"), 1));
  Rule* between = WordRule(RuleCommand, "CLS");
  PatternListAppendText(between->result, PAT_STRING, "Other");  // another result: another rule
  Define(fromLine(between, 1));
  Define(fromLine(WordRule(RuleCommand, "EJECT"), 2));
  Rule* again = fromLine(WordRule(RuleCommand, "CLS"), 1);
  EXPECT_EQ(SymbolTableDefine(table_, again->source->first, again), 1);  // `again` is freed
  // The held entry is the newest, then the different rule, then nothing.
  ASSERT_NE(table_->newest, nullptr);
  EXPECT_EQ(table_->newest->data, first);
  SymbolEntry* entry = nullptr;
  EXPECT_EQ(SymbolTableFind(table_, "CLS", entry), first);
  EXPECT_EQ(Candidates("CLS"), (std::vector<Rule*>{first, between}));
  int entries = 0;
  for (const SymbolEntry* e = table_->oldest; e != nullptr; e = e->newer) ++entries;
  EXPECT_EQ(entries, 3);
  EXPECT_EQ(table_->oldest->data, between);
}

// Only a rule of the same kind and origin can be identical: the first rule
// of an origin is filed without a fingerprint until another rule of that
// origin comes, and an identical rule is recognised whether it came first
// or later in its origin.
TEST_F(SymbolTableTest, AnIdenticalRuleIsRecognisedFirstOrLaterInItsOrigin) {
  auto made = [](const char* word, const char* file, int line) {
    Rule* rule = WordRule(RuleCommand, word);
    RuleSetOrigin(rule, file, line);
    return rule;
  };
  Rule* first = Define(made("CLS", "a.ch", 3));
  EXPECT_FALSE(table_->oldest->fingerprinted);
  Rule* second = Define(made("EJECT", "a.ch", 3));
  EXPECT_TRUE(table_->oldest->fingerprinted);
  EXPECT_TRUE(table_->newest->fingerprinted);
  Define(made("CLS", "a.ch", 4));
  EXPECT_FALSE(table_->newest->fingerprinted);  // an origin of its own
  Rule* again = made("EJECT", "a.ch", 3);
  EXPECT_EQ(SymbolTableDefine(table_, again->source->first, again), 1);
  EXPECT_EQ(table_->newest->data, second);
  again = made("CLS", "a.ch", 3);
  EXPECT_EQ(SymbolTableDefine(table_, again->source->first, again), 1);
  EXPECT_EQ(table_->newest->data, first);
  Rule* elsewhere = made("CLS", "b.ch", 3);  // the same rule from another file is another rule
  EXPECT_EQ(SymbolTableDefine(table_, elsewhere->source->first, elsewhere), 1);
  EXPECT_EQ(table_->newest->data, elsewhere);
  int entries = 0;
  for (const SymbolEntry* e = table_->oldest; e != nullptr; e = e->newer) ++entries;
  EXPECT_EQ(entries, 4);
}

TEST_F(SymbolTableTest, DefineOfAnUndefinedNameMakesItDefinedAgain) {
  Rule* value = Define(WordRule(RuleDefine, "DEBUG"));
  Define(WordRule(RuleDefine, "OTHER"));
  EXPECT_EQ(SymbolTableUndefine(table_, "DEBUG"), 1);
  EXPECT_EQ(SymbolTableIsDefined(table_, "DEBUG"), 0);
  Rule* again = WordRule(RuleDefine, "DEBUG");
  RuleSetOrigin(again, value->originFile, value->originLine);  // the same line read again
  EXPECT_EQ(SymbolTableDefine(table_, again->source->first, again), 1);
  EXPECT_EQ(SymbolTableIsDefined(table_, "DEBUG"), 1);
  EXPECT_EQ(Find("DEBUG"), value);
  EXPECT_EQ(table_->newest->data, value);
  // A rule not held yet is stored as a new entry.
  Rule* fresh = WordRule(RuleDefine, "FRESH");
  EXPECT_EQ(SymbolTableDefine(table_, fresh->source->first, fresh), 1);
  EXPECT_EQ(table_->newest->data, fresh);
  EXPECT_EQ(SymbolTableDefine(nullptr, fresh->source->first, fresh), 0);
}

// The candidates of a place keep to the keys that match its text, however
// many definitions of other keys stand between them.
TEST_F(SymbolTableTest, CandidatesPassOverTheDefinitionsOfOtherKeys) {
  Rule* older = Define(WordRule(RuleCommand, "CLEAR"));
  Define(WordRule(RuleCommand, "ACCEPT"));
  Define(WordRule(RuleCommand, "CLOSE"));  // the same initial, another key
  Define(WordRule(RuleCommand, "OTHER"));
  Rule* newer = Define(WordRule(RuleCommand, "clear"));
  EXPECT_EQ(Candidates("CLEA"), (std::vector<Rule*>{newer, older}));
  EXPECT_EQ(Candidates("clos"), (std::vector<Rule*>{table_->newest->older->older->data}));
  EXPECT_EQ(Candidates("CLE"), (std::vector<Rule*>{}));
}

// A candidate whose second word cannot stand in the text is passed over:
// every word the match compares shows its first letters (up to four). The
// rest stay candidates, for the matcher to decide.
TEST_F(SymbolTableTest, CandidatesArePassedOverByTheirSecondWord) {
  Rule* first = WordRule(RuleCommand, "SET");  // a character second tells nothing either
  PatternListAppendCode(first->source, '(');
  Define(first);
  Rule* exact = Define(TwoWordRule(RuleCommand, "SET", "EXACT"));
  Define(TwoWordRule(RuleCommand, "SET", "FIXED"));
  Rule* ex = Define(TwoWordRule(RuleCommand, "SET", "EX"));         // whole word: 2 letters
  Rule* exactly = Define(TwoWordRule(RuleXCommand, "SET", "EXACTLY"));  // whole word, first 4 tell
  Rule* single = Define(WordRule(RuleCommand, "SET"));               // no second word: always a candidate
  struct Case {
    const char* text;
    std::vector<Rule*> candidates;  // newest first
  } cases[] = {
      {"SET EXAC ON", {single, exactly, ex, exact, first}},  // "EX" only shows that "EX" stands there
      {"set \t exact", {single, exactly, ex, exact, first}},
      {"SET EX", {single, ex, first}},
      {"SET FI", {single, first}},  // "FIXED" needs four letters
      {"SET", {single, first}},
      {"SET\tE", {single, first}},
      {"SE T", {}},      // no key at its place
      {"CLEAR", {}},     // nor any rule of the key
  };
  for (const Case& c : cases) {
    std::vector<Rule*> found;
    SymbolCandidates candidates;
    for (Rule* rule = SymbolCandidatesFirst(candidates, table_, c.text, c.text); rule != nullptr;
         rule = SymbolCandidatesNext(candidates))
      found.push_back(rule);
    EXPECT_EQ(found, c.candidates) << c.text;
  }
}

// Whether a line can hold a key at all: every text a key matches shows the
// key's first letters (up to three, within its minimum length), case folded.
TEST_F(SymbolTableTest, ALineWithoutTheFirstLettersOfAnyKeyHoldsNone) {
  auto holds = [this](const char* text) {
    const std::size_t length = std::strlen(text);
    return SymbolTableFirstKeyPlace(table_, text, length) < length;
  };
  EXPECT_FALSE(holds("CLEAR SCREEN"));  // no keys yet
  Define(WordRule(RuleCommand, "CLEAR"));  // abbreviates to "CLEA"
  Define(WordRule(RuleXTranslate, "Go"));   // the whole word: "GO"
  Define(CharacterRule(RuleXTranslate, OpAssign));
  struct Case {
    const char* text;
    bool holds;
  } cases[] = {
      {"x := 1", true},      // the operator's first character
      {"x = clea", true},    // an abbreviation of the minimum length
      {"x = Clear", true},
      {"x = cle", false},    // three letters are too few for a four-letter abbreviation
      {"x = CLEARS", false}, // longer than the keyword
      {"x = CL", false},
      {"y = g o", false},
      {"y = go(1)", true},
      {"y = ago", false},    // no token begins inside a word
      {"y = 1go", true},     // but one does after a number
      {"y = 'x'go", true},   // and after a string
      {"y = a_go", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(holds(c.text), c.holds) << c.text;
  // Keys that begin with more bytes than a string search takes at once
  // (none of them in the texts) leave every answer as it was.
  for (const char* word : {"JAY", "KAY", "MAY", "NAY", "PAY", "QAY", "UAY", "VAY", "WAY"})
    Define(WordRule(RuleXTranslate, word));
  for (const Case& c : cases) EXPECT_EQ(holds(c.text), c.holds) << c.text << " (many initials)";
  EXPECT_TRUE(holds("x := way"));
  // A key word that holds another character may match the word before it,
  // the comparison going on over the line's characters after that word.
  Define(WordRule(RuleXTranslate, "HI.X"));
  EXPECT_TRUE(holds("x = hi.x"));
  EXPECT_FALSE(holds("x = hix"));
  EXPECT_EQ(SymbolTableFirstKeyPlace(nullptr, "CLEAR", 5), 5u);
  // A token is looked up only when a key begins with its first character.
  EXPECT_TRUE(SymbolTableMayHoldKeyAt(table_, "clear"));
  EXPECT_TRUE(SymbolTableMayHoldKeyAt(table_, ":= 1"));
  EXPECT_FALSE(SymbolTableMayHoldKeyAt(table_, "x"));
  // A rule is tried on a word only when a key accepts it.
  EXPECT_TRUE(SymbolTableMayMatchAt(table_, "CLEA SCREEN"));
  EXPECT_TRUE(SymbolTableMayHoldKeyAt(table_, "clearly"));
  EXPECT_FALSE(SymbolTableMayMatchAt(table_, "clearly"));
  EXPECT_FALSE(SymbolTableMayMatchAt(table_, "cl(x)"));
  EXPECT_TRUE(SymbolTableMayMatchAt(table_, "go(x)"));
  EXPECT_TRUE(SymbolTableMayMatchAt(table_, ":= 1"));
  EXPECT_FALSE(SymbolTableMayMatchAt(table_, "x"));
  EXPECT_FALSE(SymbolTableMayMatchAt(nullptr, "clear"));
  EXPECT_FALSE(SymbolTableMayHoldKeyAt(nullptr, "clear"));
  // A key without letters may match anywhere.
  Define(WordRule(RuleXTranslate, ""));
  EXPECT_TRUE(holds("y = 2"));
  EXPECT_TRUE(SymbolTableMayHoldKeyAt(table_, "x"));
}

// No token that begins before the first key place of a line has a
// candidate: the scan for key places and the tokenizer agree on where the
// tokens of the line begin, whatever the texts around the keys.
TEST_F(SymbolTableTest, NoTokenBeforeTheFirstKeyPlaceHasACandidate) {
  Define(WordRule(RuleCommand, "CLEAR"));
  Define(WordRule(RuleXTranslate, "Go"));
  Define(WordRule(RuleXTranslate, "HI.X"));
  Define(WordRule(RuleTranslate, "_tmp"));
  Define(CharacterRule(RuleXTranslate, OpAssign));
  Define(CharacterRule(RuleXTranslate, OpAnd));
  Define(CharacterRule(RuleXTranslate, '+'));
  const char* texts[] = {"x = ago + 1",       "y := clea",        "a_go 'go' [go] go",  "x1go 12go &go.x",
                         "hi.x hix hi .and.", "b.and.c :=",       "[clea(1)] clear",    "a&go go&a g&o",
                         "_tmpx __tmp _tmp",  "z[go] \"a\"go",    "\x80go \tGO(1)",   "q->go->clearx"};
  for (const char* text : texts) {
    const std::string line = text;
    const std::size_t place = SymbolTableFirstKeyPlace(table_, line.c_str(), line.size());
    for (int mode : {TokenRuleMode, TokenDefineMode}) {
      int operand = 0;
      for (std::size_t at = 0; at < place;) {
        const std::size_t n = TokenSpanAt(line.c_str() + at, kTokenCapacity, operand, mode);
        const std::string token = line.substr(at, n);
        SymbolCandidates candidates;
        EXPECT_EQ(SymbolCandidatesFirst(candidates, table_, token.c_str(), line.c_str() + at), nullptr)
            << line << ": the token " << token << " at " << at << ", the first key place " << place;
        at += n;
      }
    }
  }
}

// Searches are remembered by their text, a statement's by as much of it as
// a search reads; a stored definition makes them void.
TEST_F(SymbolTableTest, RememberedSearchesGiveWhatTheSearchGives) {
  const std::string tail(40, ' ');
  Rule* whole = Define(WordRule(RuleXCommand, "ABCDEFGH"));  // compared over its whole length
  EXPECT_EQ(Find(("ABCDEFGH" + tail).c_str()), whole);
  EXPECT_EQ(Find(("ABCDEFGX" + tail).c_str()), nullptr);
  EXPECT_EQ(Find(("ABCDEFGH(x)" + tail + "y").c_str()), whole);
  EXPECT_EQ(Find("ABCDEFGH"), whole);
  EXPECT_EQ(Find("ABCDEFG"), nullptr);
  Rule* shorter = Define(WordRule(RuleXCommand, "ABCDEFG"));
  EXPECT_EQ(Find("ABCDEFG"), shorter);  // remembered as not found before
  EXPECT_EQ(Find(("ABCDEFGH" + tail).c_str()), whole);
  const std::string word(40, 'W');
  Rule* longWord = Define(WordRule(RuleXCommand, word.c_str()));
  EXPECT_EQ(Find((word + tail).c_str()), longWord);  // too long to remember: searched
  EXPECT_EQ(Find((word + "W" + tail).c_str()), nullptr);
  // Renewing an older entry of a key changes what the search gives.
  Rule* newer = Define(WordRule(RuleXCommand, "ABCDEFGH"));
  EXPECT_EQ(Find("ABCDEFGH"), newer);
  SymbolTableRenew(table_, table_->oldest);
  EXPECT_EQ(Find("ABCDEFGH"), whole);
  SymbolTableRenew(table_, table_->newest);  // the newest already
  EXPECT_EQ(Find("ABCDEFGH"), whole);
}

TEST_F(SymbolTableTest, DefinitionOrderIsKeptInBothDirections) {
  Rule* a = Define(WordRule(RuleDefine, "A1"));
  Rule* b = Define(WordRule(RuleDefine, "B1"));
  EXPECT_EQ(table_->oldest->data, a);
  EXPECT_EQ(table_->newest->data, b);
  EXPECT_EQ(table_->oldest->newer, table_->newest);
  EXPECT_EQ(table_->newest->older, table_->oldest);
  EXPECT_EQ(table_->oldest->older, nullptr);
  EXPECT_EQ(table_->newest->newer, nullptr);
  EXPECT_EQ(table_->oldest->active, 1);
}

TEST_F(SymbolTableTest, UndefineSwitchesOffTheNewestOnly) {
  Rule* older = Define(WordRule(RuleDefine, "DEBUG"));
  Rule* newer = Define(WordRule(RuleDefine, "DEBUG"));
  EXPECT_EQ(SymbolTableIsDefined(table_, "DEBUG"), 1);
  EXPECT_EQ(SymbolTableUndefine(table_, "DEBUG"), 1);
  EXPECT_EQ(SymbolTableIsDefined(table_, "DEBUG"), 0);
  SymbolEntry* entry = nullptr;
  EXPECT_EQ(SymbolTableFind(table_, "DEBUG", entry), nullptr);
  ASSERT_NE(entry, nullptr);  // still reported
  EXPECT_EQ(entry->data, newer);
  EXPECT_EQ(entry->active, 0);
  // With the newest switched off a place has no candidates, though the
  // older definition is still active.
  EXPECT_EQ(Candidates("DEBUG"), (std::vector<Rule*>{}));
  EXPECT_EQ(table_->oldest->data, older);
  EXPECT_EQ(table_->oldest->active, 1);
  // A later definition makes the name defined again.
  Rule* again = Define(WordRule(RuleDefine, "DEBUG"));
  EXPECT_EQ(SymbolTableIsDefined(table_, "DEBUG"), 1);
  EXPECT_EQ(Find("DEBUG"), again);
}

TEST_F(SymbolTableTest, UndefineOfAnUnknownNameReportsZero) {
  Define(WordRule(RuleDefine, "KNOWN"));
  EXPECT_EQ(SymbolTableUndefine(table_, "NEVERSEEN"), 0);
  EXPECT_EQ(SymbolTableIsDefined(table_, "NEVERSEEN"), 0);
  EXPECT_EQ(SymbolTableIsDefined(table_, "KNOWN"), 1);
}

TEST_F(SymbolTableTest, NullArgumentsGiveNullOrZero) {
  SymbolEntry* entry = table_->newest;
  EXPECT_EQ(SymbolTableFind(nullptr, "X", entry), nullptr);
  EXPECT_EQ(SymbolTableFind(table_, nullptr, entry), nullptr);
  EXPECT_EQ(SymbolTableIsDefined(nullptr, "X"), 0);
  EXPECT_EQ(SymbolTableIsDefined(table_, nullptr), 0);
  EXPECT_EQ(SymbolTableUndefine(nullptr, "X"), 0);
  EXPECT_EQ(SymbolTableUndefine(table_, nullptr), 0);
  Rule* rule = WordRule(RuleDefine, "X");
  EXPECT_EQ(SymbolTableDefine(nullptr, rule->source->first, rule), 0);
  EXPECT_EQ(SymbolTableDefine(table_, nullptr, rule), 0);
  RuleDestroy(rule);
  EXPECT_EQ(table_->newest, nullptr);
  SymbolTableDestroy(nullptr);
  SymbolTable* none = nullptr;
  SymbolTableDestroy(&none);
}

// Node numbers are handed out from 1; a positive comparison (key after the
// text) continues with the third field, a negative one with the fourth.
TEST_F(SymbolTableTest, TreeFollowsTheOrderOfInsertion) {
  Define(WordRule(RuleDefine, "M"));
  Define(WordRule(RuleDefine, "A"));
  Define(WordRule(RuleDefine, "Z"));
  Define(WordRule(RuleDefine, "B"));
  const SymbolIndex* index = table_->index;
  EXPECT_EQ(index->root, 1u);
  EXPECT_EQ(index->nodes[1].positive, 2u);  // "M" orders after "A"
  EXPECT_EQ(index->nodes[1].negative, 3u);  // "M" orders before "Z"
  EXPECT_EQ(index->nodes[2].negative, 4u);  // "A" orders before "B"
  EXPECT_EQ(index->nodes[0].key, nullptr);
  EXPECT_EQ(index->nodes[0].value, nullptr);
  for (const char* key : {"M", "A", "Z", "B"}) EXPECT_NE(Find(key), nullptr) << key;
  EXPECT_EQ(Find("C"), nullptr);
}

TEST_F(SymbolTableTest, FiveHundredTwelfthDistinctKeyGrowsTheIndex) {
  std::vector<std::string> keys;
  std::vector<Rule*> rules;
  for (int i = 0; i < 512; ++i) keys.push_back("K" + std::to_string(i * 7919 % 100003));
  for (int i = 0; i < 511; ++i) rules.push_back(Define(WordRule(RuleDefine, keys[i].c_str())));
  EXPECT_EQ(table_->index->capacity, 512u);
  EXPECT_EQ(table_->index->nextFree, 512u);
  rules.push_back(Define(WordRule(RuleDefine, keys[511].c_str())));
  EXPECT_EQ(table_->index->capacity, 1024u);
  EXPECT_EQ(table_->index->lastUsable, 1023u);
  EXPECT_EQ(table_->index->nextFree, 513u);
  EXPECT_EQ(table_->index->nodes[1023].key, nullptr);  // new nodes zero-filled
  EXPECT_EQ(table_->index->nodes[1023].positive, 0u);
  for (int i = 0; i < 512; ++i) EXPECT_EQ(Find(keys[i].c_str()), rules[i]) << keys[i];
}

struct OperatorCase {
  std::uintptr_t code;
  const char* text;
};

TEST_F(SymbolTableTest, OperatorAndCharacterKeysAreFoundByTheirSpelling) {
  const OperatorCase cases[] = {{OpAssign, ":="}, {OpTrue, ".T."},  {OpFalse, ".f."}, {OpAnd, ".and."},
                                {OpOr, ".OR."},   {OpNot, ".not."}, {'?', "?"},       {'@', "@ 1,2"}};
  std::vector<Rule*> rules;
  for (const OperatorCase& c : cases) rules.push_back(Define(CharacterRule(RuleTranslate, c.code)));
  for (std::size_t i = 0; i < rules.size(); ++i) EXPECT_EQ(Find(cases[i].text), rules[i]) << cases[i].text;
  EXPECT_EQ(Find("="), nullptr);
  EXPECT_EQ(Find(":"), nullptr);
}

struct KindCase {
  std::uint16_t kind;
  const char* key;
  const char* text;
  bool found;    // by the index
  bool matches;  // by the comparison of the candidates
};

class SymbolTableKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(SymbolTableKindTest, KeysCompareByTheirRuleKind) {
  const KindCase& c = GetParam();
  SymbolTable* table = SymbolTableCreate();
  Rule* rule = WordRule(c.kind, c.key);
  EXPECT_EQ(SymbolTableDefine(table, rule->source->first, rule), 1);
  SymbolEntry* entry = nullptr;
  EXPECT_EQ(SymbolTableFind(table, c.text, entry) == rule, c.found) << c.key << " / " << c.text;
  // With a newer definition of the key (another result), both are the
  // candidates of the text, newest first, when their comparison takes it;
  // else neither is, though the index may find them.
  Rule* newer = WordRule(c.kind, c.key);
  PatternListAppendText(newer->result, PAT_STRING, "newer");
  EXPECT_EQ(SymbolTableDefine(table, newer->source->first, newer), 1);
  std::vector<Rule*> expected;
  if (c.matches) expected = {newer, rule};
  EXPECT_EQ(CandidatesAt(table, c.text), expected) << c.key << " / " << c.text;
  SymbolTableDestroy(&table);
  EXPECT_EQ(table, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SymbolTableKindTest,
    ::testing::Values(KindCase{RuleDefine, "Foo", "Foo", true, true}, KindCase{RuleDefine, "Foo", "FOO", false, false},
                      KindCase{RuleDefine, "Foo", "Foo(1)", true, true},
                      KindCase{RuleCommand, "DISPLAY", "disp", true, true},
                      KindCase{RuleCommand, "DISPLAY", "Display all", true, true},
                      KindCase{RuleCommand, "DISPLAY", "DISPLAYX", false, false},
                      // the index compares only the text's length; the candidates need four
                      KindCase{RuleCommand, "DISPLAY", "dis", true, false},
                      KindCase{RuleTranslate, "COLOUR", "colo", true, false},
                      KindCase{RuleTranslate, "COLOUR", "colou", true, true},
                      KindCase{RuleXCommand, "DISPLAY", "display", true, true},
                      KindCase{RuleXCommand, "DISPLAY", "disp", false, false},
                      KindCase{RuleXTranslate, "DISPLAY", "DISPLAYS", false, false}));

// ---- the comparisons the tables and the matcher share

struct CompareCase {
  std::uint16_t element;
  std::uint16_t kind;
  const char* word;      // keyword text, or null for a character element
  std::uintptr_t code;   // character or operator code
  const char* text;
  bool matches;
  int order;             // sign of TokenCompare
};

int Sign(int v) { return (v > 0) - (v < 0); }

class TokenComparisonTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(TokenComparisonTest, MatchesAndOrdersByKindAndRule) {
  const CompareCase& c = GetParam();
  PatternNode* node = c.word != nullptr ? PatternNodeCreateText(c.element, c.kind, c.word)
                                        : PatternNodeCreateCode(c.kind, c.code);
  EXPECT_EQ(TokenMatches(node, c.text), c.matches) << (c.word ? c.word : "code") << " / " << c.text;
  EXPECT_EQ(Sign(TokenCompare(node, c.text)), c.order) << (c.word ? c.word : "code") << " / " << c.text;
  PatternNodeDestroy(node);
}

constexpr std::uint16_t S = PAT_STRING;
constexpr std::uint16_t C = PAT_CHAR;

INSTANTIATE_TEST_SUITE_P(
    Cases, TokenComparisonTest,
    ::testing::Values(
        // a #command keyword may be abbreviated down to four characters
        CompareCase{S, RuleCommand, "DELETE", 0, "dele", true, 0}, CompareCase{S, RuleCommand, "DELETE", 0, "DELET x", true, 0},
        CompareCase{S, RuleCommand, "DELETE", 0, "delete", true, 0}, CompareCase{S, RuleCommand, "DELETE", 0, "DEL", false, 0},
        CompareCase{S, RuleCommand, "DELETE", 0, "DELETES", false, -1},
        CompareCase{S, RuleCommand, "DELETE", 0, "ZAP", false, -1}, CompareCase{S, RuleCommand, "DELETE", 0, "ALL", false, 1},
        CompareCase{S, RuleCommand, "COLOUR", 0, "COLO", false, 0}, CompareCase{S, RuleCommand, "COLOUR", 0, "colou", true, 0},
        CompareCase{S, RuleTranslate, "TO", 0, "to", true, 0},
        // #xcommand and #xtranslate keywords in full, any case
        CompareCase{S, RuleXCommand, "DELETE", 0, "delete", true, 0},
        CompareCase{S, RuleXCommand, "DELETE", 0, "dele", false, 1},
        CompareCase{S, RuleXTranslate, "DELETE", 0, "DELETES", false, -1},
        // #define names with case
        CompareCase{S, RuleDefine, "Foo", 0, "Foo", true, 0}, CompareCase{S, RuleDefine, "Foo", 0, "FOO", false, 1},
        CompareCase{S, RuleDefine, "Foo", 0, "Food", false, -1},
        CompareCase{PAT_LIST, RuleXCommand, "ab", 0, "AB", true, 0},
        // a keyword longer than the word at the text goes on over what follows it
        CompareCase{S, RuleDefine, "12.5", 0, "12.5 x", true, 0}, CompareCase{S, RuleDefine, "12.5", 0, "12.6", false, -1},
        CompareCase{S, RuleXCommand, "12.5", 0, "12.50", true, 0},
        CompareCase{PAT_TEXT, RuleDefine, "ab", 0, "ab+1", true, 0},
        // characters fold case for every rule kind; operators by spelling
        CompareCase{C, RuleDefine, nullptr, 'a', "A", true, 0}, CompareCase{C, RuleCommand, nullptr, 'b', "c", false, -1},
        CompareCase{C, RuleCommand, nullptr, 'b', "A", false, 1},
        CompareCase{C, RuleCommand, nullptr, '.', ".and.", true, 0},  // no exception here
        CompareCase{C, RuleCommand, nullptr, OpAssign, ":=", true, 0},
        CompareCase{C, RuleCommand, nullptr, OpAssign, ":>", false, -1},
        CompareCase{C, RuleCommand, nullptr, OpAssign, ":", false, 1},
        CompareCase{C, RuleCommand, nullptr, OpTrue, ".t.", true, 0}, CompareCase{C, RuleCommand, nullptr, OpTrue, ".Y.", true, 0},
        CompareCase{C, RuleCommand, nullptr, OpTrue, ".z.", false, -1},
        CompareCase{C, RuleCommand, nullptr, OpTrue, ".f.", false, 1},
        CompareCase{C, RuleCommand, nullptr, OpFalse, ".N.", true, 0}, CompareCase{C, RuleCommand, nullptr, OpFalse, ".F.", true, 0},
        CompareCase{C, RuleCommand, nullptr, OpFalse, ".t.", false, -1},
        CompareCase{C, RuleCommand, nullptr, OpAnd, ".AND.", true, 0}, CompareCase{C, RuleCommand, nullptr, OpOr, ".or.", true, 0},
        CompareCase{C, RuleCommand, nullptr, OpNot, ".Not.", true, 0}, CompareCase{C, RuleCommand, nullptr, OpNot, ".and.", false, 1}));

TEST(TokenComparison, OtherKindsNeitherMatchNorOrder) {
  PatternNode* param = PatternNodeCreateText(PAT_PARAM, RuleDefine, "x");
  EXPECT_FALSE(TokenMatches(param, "x"));
  EXPECT_EQ(TokenCompare(param, "x"), -1);
  PatternNodeDestroy(param);
  PatternNode* word = PatternNodeCreateText(PAT_STRING, 3, "AB");  // rule kind 3 is never made
  EXPECT_FALSE(TokenMatches(word, "AB"));
  EXPECT_EQ(TokenCompare(word, "AB"), -1);
  PatternNodeDestroy(word);
  EXPECT_FALSE(TokenMatches(nullptr, "x"));
  EXPECT_EQ(TokenCompare(nullptr, "x"), -1);
}

}  // namespace
