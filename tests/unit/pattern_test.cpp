// The compiled-pattern records: minimum lengths, linking, copies that share
// marker records, dropping the last node, clearing captures and destroying
// patterns whose records are shared by stop lists (run under the sanitizers,
// a second release or a leak fails the run).
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "rules/match_record.h"
#include "rules/pattern.h"
#include "source/diagnostics.h"

namespace {

struct MinimumCase {
  const char* text;
  std::uint16_t kind;
  int expected;
};

class PatternMinimumTest : public ::testing::TestWithParam<MinimumCase> {};

TEST_P(PatternMinimumTest, ComputedWhenTheNodeIsCreated) {
  const MinimumCase& c = GetParam();
  PatternNode* node = PatternNodeCreateText(PAT_STRING, c.kind, c.text);
  EXPECT_EQ(node->minLength, c.expected) << c.text << " kind " << c.kind;
  EXPECT_EQ(node->kind, KindWord(PAT_STRING, c.kind));
  EXPECT_STREQ(node->value.text, c.text);
  EXPECT_NE(node->value.text, c.text);  // a copy
  EXPECT_EQ(node->textLength, std::strlen(c.text));
  PatternNodeDestroy(node);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PatternMinimumTest,
    ::testing::Values(MinimumCase{"COLOUR", RuleCommand, 5}, MinimumCase{"COLOR", RuleCommand, 4},
                      MinimumCase{"COLOUR", RuleXCommand, 6}, MinimumCase{"COLOR", RuleXCommand, 5},
                      MinimumCase{"colou", RuleTranslate, 5}, MinimumCase{"Colours", RuleTranslate, 5},
                      MinimumCase{"COLO", RuleCommand, 4}, MinimumCase{"COLUMN", RuleCommand, 4},
                      MinimumCase{"TO", RuleTranslate, 2}, MinimumCase{"DISPLAY", RuleCommand, 4},
                      MinimumCase{"DISPLAY", RuleXCommand, 7}, MinimumCase{"DISPLAY", RuleXTranslate, 7},
                      MinimumCase{"DISPLAY", RuleDefine, 7}, MinimumCase{"COLOUR", RuleDefine, 6},
                      MinimumCase{"A", RuleCommand, 1}, MinimumCase{"", RuleCommand, 0}));

TEST(PatternList, AppendGivesTheListKindAndLinksBothWays) {
  PatternList* list = PatternListCreate(RuleCommand);
  EXPECT_EQ(list->first, nullptr);
  EXPECT_EQ(list->last, nullptr);
  EXPECT_EQ(PatternListAppendText(list, PAT_STRING, "SET"), 1);
  EXPECT_EQ(PatternListAppendCode(list, '+'), 1);
  EXPECT_EQ(PatternListAppendCode(list, OpAssign), 1);
  PatternNode* a = list->first;
  PatternNode* b = a->next;
  PatternNode* c = b->next;
  EXPECT_EQ(a->prev, nullptr);
  EXPECT_EQ(b->prev, a);
  EXPECT_EQ(c->prev, b);
  EXPECT_EQ(c->next, nullptr);
  EXPECT_EQ(list->last, c);
  EXPECT_EQ(a->kind, KindWord(PAT_STRING, RuleCommand));
  EXPECT_EQ(b->kind, KindWord(PAT_CHAR, RuleCommand));
  EXPECT_EQ(b->value.code, static_cast<std::uintptr_t>('+'));
  EXPECT_EQ(c->value.code, static_cast<std::uintptr_t>(OpAssign));
  EXPECT_EQ(b->minLength, 0);
  EXPECT_EQ(a->link, nullptr);
  EXPECT_EQ(a->clause, nullptr);
  PatternListDestroy(list);
}

TEST(PatternList, AppendToNullListFails) {
  EXPECT_EQ(PatternListAppendText(nullptr, PAT_STRING, "X"), 0);
  EXPECT_EQ(PatternListAppendCode(nullptr, 'x'), 0);
  PatternNode node{};
  EXPECT_EQ(PatternListAppendCopy(nullptr, &node), 0);
  PatternList* list = PatternListCreate(RuleDefine);
  EXPECT_EQ(PatternListAppendCopy(list, nullptr), 0);
  EXPECT_EQ(list->first, nullptr);
  PatternListDestroy(list);
  PatternListDestroy(nullptr);
}

TEST(PatternList, DropLastOfTheOnlyNodeEmptiesTheList) {
  PatternList* list = PatternListCreate(RuleCommand);
  PatternListAppendText(list, PAT_STRING, "ONLY");
  PatternListDropLast(list);
  EXPECT_EQ(list->first, nullptr);
  EXPECT_EQ(list->last, nullptr);
  PatternListDropLast(list);  // empty: nothing happens
  PatternListDropLast(nullptr);
  EXPECT_EQ(list->first, nullptr);
  PatternListDestroy(list);
}

TEST(PatternList, DropLastKeepsTheRestLinked) {
  PatternList* list = PatternListCreate(RuleCommand);
  PatternListAppendText(list, PAT_STRING, "A1");
  PatternListAppendText(list, PAT_STRING, "B1");
  PatternListAppendCode(list, ';');
  PatternListDropLast(list);
  ASSERT_NE(list->last, nullptr);
  EXPECT_STREQ(list->last->value.text, "B1");
  EXPECT_EQ(list->last->next, nullptr);
  PatternListDropLast(list);
  EXPECT_EQ(list->first, list->last);
  EXPECT_EQ(list->first->next, nullptr);
  EXPECT_EQ(list->first->prev, nullptr);
  PatternListDestroy(list);
}

TEST(PatternList, CopyOfTextOwnsItsOwnText) {
  PatternList* source = PatternListCreate(RuleXCommand);
  PatternListAppendText(source, PAT_STRING, "FROM");
  PatternList* copies = PatternListCreate(RuleDefine);
  EXPECT_EQ(PatternListAppendCopy(copies, source->first), 1);
  PatternListDestroy(source);
  ASSERT_NE(copies->first, nullptr);
  EXPECT_STREQ(copies->first->value.text, "FROM");
  // The copy keeps the rule kind of its original, not the list's.
  EXPECT_EQ(copies->first->kind, KindWord(PAT_STRING, RuleXCommand));
  EXPECT_EQ(copies->first->minLength, 4);
  PatternListDestroy(copies);
}

// A copy keeps the length and the minimum length of its original's text,
// which its original's rule kind gave (here shorter than the text, where the
// list's kind would give the whole length).
TEST(PatternList, CopyOfTextKeepsItsLengths) {
  PatternList* source = PatternListCreate(RuleCommand);
  PatternListAppendText(source, PAT_STRING, "COLOUR");
  PatternListAppendText(source, PAT_TEXT, "");
  PatternList* copies = PatternListCreate(RuleDefine);
  PatternListAppendCopy(copies, source->first);
  PatternListAppendCopy(copies, source->last);
  PatternListDestroy(source);
  ASSERT_NE(copies->first, copies->last);
  EXPECT_STREQ(copies->first->value.text, "COLOUR");
  EXPECT_EQ(copies->first->textLength, 6u);
  EXPECT_EQ(copies->first->minLength, 5);
  EXPECT_STREQ(copies->last->value.text, "");
  EXPECT_EQ(copies->last->textLength, 0u);
  EXPECT_EQ(copies->last->minLength, 0);
  PatternListDestroy(copies);
}

TEST(PatternList, CopyOfMarkerAndClauseSharesThem) {
  PatternList* source = PatternListCreate(RuleCommand);
  MarkerRecord* record = MarkerCreate(MarkerRegular);
  std::strcpy(record->name, "a");
  PatternValue value;
  value.marker = record;
  PatternListAppend(source, PAT_MARKER, value);
  PatternList* clause = PatternListCreate(RuleCommand);
  PatternListAppendText(clause, PAT_STRING, "TO");
  value.clause = clause;
  PatternListAppend(source, PAT_OPTION, value);

  PatternList* copies = PatternListCreate(RuleCommand);
  PatternListAppendCopy(copies, source->first);
  PatternListAppendCopy(copies, source->last);
  EXPECT_EQ(copies->first->value.marker, record);
  EXPECT_EQ(copies->last->value.clause, clause);
  EXPECT_FALSE(copies->first->ownsValue);
  EXPECT_TRUE(source->first->ownsValue);
  PatternListDestroy(copies);  // must not release the shared record or clause
  EXPECT_STREQ(record->name, "a");
  EXPECT_STREQ(clause->first->value.text, "TO");
  PatternListDestroy(source);
}

TEST(PatternList, CopyIntoABrokenListIsFatal509) {
  PatternList* list = PatternListCreate(RuleCommand);
  PatternListAppendText(list, PAT_STRING, "X1");
  PatternNode* only = list->first;
  list->last = nullptr;  // first set, last missing
  int value = -1;
  try {
    PatternListAppendCopy(list, only);
  } catch (const FatalStop& stop) {
    value = stop.value;
  }
  EXPECT_EQ(value, ErrMarkerUnclosed - kStopValueBase);
  list->last = only;
  PatternListDestroy(list);
}

// A marker whose stop list holds a copy of itself and of a later marker, the
// way a marker at the start of a clause gets one: destroying the pattern
// releases each record once.
TEST(PatternList, DestroyReleasesSharedRecordsOnce) {
  PatternList* outer = PatternListCreate(RuleCommand);
  PatternList* clause = PatternListCreate(RuleCommand);
  MarkerRecord* a = MarkerCreate(MarkerRegular);
  MarkerRecord* d = MarkerCreate(MarkerList);
  PatternValue value;
  value.marker = a;
  PatternListAppend(clause, PAT_MARKER, value);
  value.clause = clause;
  PatternListAppend(outer, PAT_OPTION, value);
  value.marker = d;
  PatternListAppend(outer, PAT_MARKER, value);
  a->stopList = PatternListCreate(RuleCommand);
  PatternListAppendCopy(a->stopList, clause->first);
  PatternListAppendCopy(a->stopList, outer->last);
  PatternListAppendCopy(a->stopList, outer->first);
  d->stopList = PatternListCreate(RuleCommand);
  PatternListAppendCopy(d->stopList, clause->first);
  PatternListAppendCode(d->stopList, 0);
  // Only the pattern's own nodes own their records and clause; every copy in
  // a stop list shares them, so destroying the copies frees nothing twice.
  EXPECT_TRUE(clause->first->ownsValue);
  EXPECT_TRUE(outer->first->ownsValue);
  EXPECT_TRUE(outer->last->ownsValue);
  for (const PatternList* stop : {a->stopList, d->stopList}) {
    for (const PatternNode* copy = stop->first; copy != nullptr; copy = copy->next) {
      if (ElementKindOf(copy) == PAT_CHAR) continue;
      EXPECT_FALSE(copy->ownsValue);
    }
  }
  EXPECT_EQ(a->stopList->first->value.marker, a);
  EXPECT_EQ(a->stopList->first->next->value.marker, d);
  EXPECT_EQ(a->stopList->last->value.clause, clause);
  Rule* rule = RuleCreate(RuleCommand);
  rule->source = outer;
  rule->result = PatternListCreate(RuleCommand);
  RuleDestroy(rule);  // a record freed twice shows under the sanitizer build
  RuleDestroy(nullptr);
}

TEST(PatternList, MarkerDestroyReturnsAtOnceWhenReleasedIsSet) {
  MarkerRecord* record = MarkerCreate(MarkerRestricted);
  record->words = PatternListCreate(RuleDefine);
  PatternListAppendText(record->words, PAT_PARAM, "ON");
  record->released = 1;
  MarkerDestroy(record);  // guarded: nothing is freed
  EXPECT_STREQ(record->words->first->value.text, "ON");
  record->released = 0;
  MarkerDestroy(record);
  MarkerDestroy(nullptr);
}

TEST(PatternList, InertMarkerDropsItsWordsAndKeepsItsName) {
  MarkerRecord* record = MarkerCreate(MarkerRestricted);
  std::strcpy(record->name, "x");
  record->words = PatternListCreate(RuleDefine);
  PatternListAppendText(record->words, PAT_PARAM, "ON");
  MarkerMakeInert(record);
  EXPECT_EQ(record->type, MarkerInert);
  EXPECT_EQ(record->words, nullptr);
  EXPECT_STREQ(record->name, "x");
  MarkerDestroy(record);
}

// Sealing gives the first node of each run of literals its run, in nested
// clauses too, and leaves every other node as it was.
TEST(PatternList, SealingReachesEveryDepth) {
  PatternList* top = PatternListCreate(RuleCommand);
  PatternList* middle = PatternListCreate(RuleCommand);
  PatternList* inner = PatternListCreate(RuleCommand);
  PatternValue value;
  PatternListAppendText(inner, PAT_STRING, "in");
  PatternListAppendCode(inner, '(');
  value.marker = MarkerCreate(ResultRegular);
  PatternListAppend(middle, PAT_MARKER, value);
  value.clause = inner;
  PatternListAppend(middle, PAT_OPTION, value);
  PatternListAppendText(top, PAT_STRING, "AB");
  PatternListAppendCode(top, ' ');
  value.clause = middle;
  PatternListAppend(top, PAT_OPTION, value);
  PatternListAppendText(top, PAT_TEXT, "z");
  PatternListSeal(top);
  PatternListSeal(nullptr);
  ASSERT_NE(top->first->run, nullptr);
  EXPECT_STREQ(top->first->run->text, "AB ");
  EXPECT_EQ(top->first->run->last, top->first->next);
  EXPECT_EQ(top->first->next->run, nullptr);  // inside the run
  ASSERT_NE(top->last->run, nullptr);
  EXPECT_STREQ(top->last->run->text, "z");
  EXPECT_EQ(middle->first->link, nullptr);  // a marker is no literal
  ASSERT_NE(inner->first->run, nullptr);
  EXPECT_STREQ(inner->first->run->text, "in(");
  EXPECT_EQ(inner->first->run->length, 3u);
  PatternListDestroy(top);
}

// A record begun again reuses its storage; each value reads back exactly
// as it was taken, whatever size the values before it had (the sanitizers
// catch a text written past its storage).
TEST(PatternList, RecordedValuesReadBackAfterReuse) {
  const std::string texts[] = {"", "a", std::string(31, 'b'), std::string(32, 'c'), "COLOUR",
                               std::string(4095, 'd'), std::string(4096, 'e'), std::string(5000, 'f')};
  PatternNode* marker = PatternNodeCreate(PAT_MARKER, RuleCommand, PatternValue{.marker = MarkerCreate(MarkerRegular)});
  MatchRecord record{};
  for (int round = 0; round < 3; ++round) {
    MatchRecordBegin(&record, nullptr, "", "");
    EXPECT_EQ(MatchRecordFirst(&record, marker), -1);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
      const std::string& text = texts[(i + static_cast<std::size_t>(round) * 3) % std::size(texts)];
      MatchRecordAdd(&record, marker, i % 2 == 0 ? PAT_STRING : PAT_LIST, text.c_str(), text.size(), nullptr, 0);
    }
    std::size_t i = 0;
    for (int entry = MatchRecordFirst(&record, marker); entry >= 0; entry = MatchRecordNext(&record, marker, entry), ++i) {
      const std::string& text = texts[(i + static_cast<std::size_t>(round) * 3) % std::size(texts)];
      EXPECT_EQ(MatchEntryText(&record, entry), text) << "round " << round << " value " << i;
      EXPECT_EQ(MatchEntryKind(&record, entry), i % 2 == 0 ? PAT_STRING : PAT_LIST);
      EXPECT_EQ(record.entries[entry].from, -1);
    }
    EXPECT_EQ(i, std::size(texts));
  }
  MatchRecordRelease(&record);
  EXPECT_EQ(record.entries, nullptr);
  PatternNodeDestroy(marker);
}

}  // namespace
