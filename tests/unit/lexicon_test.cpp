// The lexicon: the dotted words with their operators and lengths, the
// spellings of the operators, and the comparisons with and without ASCII
// case folding. (The character classes are tested with the text functions.)
#include <gtest/gtest.h>

#include <cstddef>
#include "scan/lexicon.h"

namespace {

TEST(Lexicon, DottedWordsAreFoundInAnyLetterCase) {
  struct Row {
    const char* text;
    int op;              // -1: no dotted word begins the text
    std::size_t length;  // 0 with no word
  };
  const Row rows[] = {
      {".and.", LexAnd, 5},  {".AnD.x", LexAnd, 5},  {".or.", LexOr, 4},     {".OR.y", LexOr, 4},
      {".not.", LexNot, 5},  {".t.", LexTrue, 3},    {".Y.", LexTrue, 3},    {".f.", LexFalse, 3},
      {".N.", LexFalse, 3},  {".t", -1, 0},          {".x.", -1, 0},         {".an.", -1, 0},
      {".no.", -1, 0},       {"and.", -1, 0},        {".", -1, 0},           {"", -1, 0},
      {"..t.", -1, 0},       {". t.", -1, 0},        {".\xD4.", -1, 0},      {".n", -1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    std::size_t length = 99;
    EXPECT_EQ(DottedWordAt(r.text, length), r.op);
    EXPECT_EQ(length, r.length);
  }
}

TEST(Lexicon, EachOperatorHasItsSpellings) {
  struct Row {
    int op;
    const char* spelling;
    const char* other;  // null: none
  };
  const Row rows[] = {
      {LexAssign, ":=", nullptr}, {LexTrue, ".t.", ".y."},    {LexFalse, ".f.", ".n."},
      {LexAnd, ".and.", nullptr}, {LexOr, ".or.", nullptr},   {LexNot, ".not.", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.spelling);
    EXPECT_STREQ(LexOperatorSpelling(r.op), r.spelling);
    if (r.other == nullptr) {
      EXPECT_EQ(LexOperatorOtherSpelling(r.op), nullptr);
    } else {
      EXPECT_STREQ(LexOperatorOtherSpelling(r.op), r.other);
    }
  }
  for (int outside : {-1, static_cast<int>(kLexOperatorCount)}) {
    EXPECT_EQ(LexOperatorSpelling(outside), nullptr);
    EXPECT_EQ(LexOperatorOtherSpelling(outside), nullptr);
  }
}

// Every spelling that begins with "." is a dotted word of its own operator.
TEST(Lexicon, TheSpellingsAreTheDottedWords) {
  for (int op = 0; op < kLexOperatorCount; ++op) {
    for (const char* spelling : {LexOperatorSpelling(op), LexOperatorOtherSpelling(op)}) {
      if (spelling == nullptr) continue;
      SCOPED_TRACE(spelling);
      std::size_t length = 0;
      EXPECT_EQ(DottedWordAt(spelling, length), spelling[0] == '.' ? op : -1);
    }
  }
}

TEST(Lexicon, ComparisonsFoldAsciiCaseOnlyWhenAsked) {
  EXPECT_EQ(CompareCount("abc", "ABC", 3, true), 0);
  EXPECT_GT(CompareCount("abc", "ABC", 3, false), 0);  // 'a' after 'A'
  EXPECT_LT(CompareCount("abc", "abd", 3, true), 0);
  EXPECT_EQ(CompareCount("ab", "ab", 10, false), 0);   // both end: equal
  EXPECT_EQ(CompareCount("abX", "abY", 2, false), 0);  // only the first n
  EXPECT_NE(CompareCount("\xC9", "\xE9", 1, true), 0);  // no folding beyond ASCII
  EXPECT_EQ(EqualsNoCase("Define", "DEFINE", 7), 1);
  EXPECT_EQ(EqualsNoCase("Define", "DEFINED", 7), 0);
  EXPECT_EQ(StartsWithNoCase("TEXT INTO v", "text into"), 1);
  EXPECT_EQ(StartsWithNoCase("TEXT", "text into"), 0);
  EXPECT_EQ(LowerAscii('Q'), 'q');
  EXPECT_EQ(LowerAscii(0xC9), 0xC9);
}

}  // namespace
