// The memory of extents: its contract, and that an extent the recognizer
// gives from memory is the one it would have found by parsing, for texts
// that share a beginning with a remembered one and then go on differently.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "expr/expression.h"
#include "expr/extent_memo.h"
#include "vrk_limits.h"

namespace {

struct MemoScope {
  MemoScope() { ExtentMemoClear(); }
  ~MemoScope() { ExtentMemoClear(); }
};

// The remembered extent of `text`, or -1.
int Remembered(ExpressionForm form, const char* text) {
  unsigned extent = 0;
  return ExtentMemoFind(form, text, &extent) ? static_cast<int>(extent) : -1;
}

int Remembered(ExpressionForm form, const std::string& text) { return Remembered(form, text.c_str()); }

TEST(ExtentMemo, APartIsFoundAtTheStartOfLongerTexts) {
  MemoScope scope;
  ExtentMemoStore(ExpressionMarker, "abc def", 4, false, 3);
  EXPECT_EQ(Remembered(ExpressionMarker, "abc def"), 3);
  EXPECT_EQ(Remembered(ExpressionMarker, "abc xyz + 1"), 3);
  EXPECT_EQ(Remembered(ExpressionMarker, "abc "), 3);
  EXPECT_EQ(Remembered(ExpressionMarker, "abc"), -1);   // shorter than the part
  EXPECT_EQ(Remembered(ExpressionMarker, "abd def"), -1);
  EXPECT_EQ(Remembered(ExpressionPlain, "abc def"), -1);  // another form
}

TEST(ExtentMemo, APartThatTookInTheEndHoldsOnlyForTextsEndingThere) {
  MemoScope scope;
  ExtentMemoStore(ExpressionPlain, "x + y", 5, true, 5);
  EXPECT_EQ(Remembered(ExpressionPlain, "x + y"), 5);
  EXPECT_EQ(Remembered(ExpressionPlain, "x + yz"), -1);
  EXPECT_EQ(Remembered(ExpressionPlain, "x + y "), -1);
  ExtentMemoStore(ExpressionPlain, "", 0, true, 0);
  EXPECT_EQ(Remembered(ExpressionPlain, ""), 0);
  EXPECT_EQ(Remembered(ExpressionPlain, " "), -1);
  // At the recognizer's limit the text may go on: it is not looked at.
  const std::string limit(kExpressionMaxText, 'q');
  ExtentMemoStore(ExpressionMarker, limit.c_str(), static_cast<unsigned>(limit.size()), true, 7);
  EXPECT_EQ(Remembered(ExpressionMarker, limit), 7);
  EXPECT_EQ(Remembered(ExpressionMarker, limit + "more"), 7);
  ExtentMemoClear();
  EXPECT_EQ(Remembered(ExpressionMarker, limit), -1);
  EXPECT_EQ(Remembered(ExpressionPlain, "x + y"), -1);
}

// A text rewritten in place is given a remembered extent only while it still
// begins (and ends) as the part.
TEST(ExtentMemo, ATextRewrittenInPlaceIsLookedUpAgain) {
  MemoScope scope;
  ExtentMemoStore(ExpressionMarker, "abc def", 4, false, 3);
  ExtentMemoStore(ExpressionPlain, "x + y", 5, true, 5);
  char text[16] = "abc def";
  EXPECT_EQ(Remembered(ExpressionMarker, text), 3);
  std::memcpy(text, "abd def", 8);
  EXPECT_EQ(Remembered(ExpressionMarker, text), -1);
  std::memcpy(text, "abc", 4);
  EXPECT_EQ(Remembered(ExpressionMarker, text), -1);
  std::memcpy(text, "abc q", 6);
  EXPECT_EQ(Remembered(ExpressionMarker, text), 3);
  std::memcpy(text, "x + y", 6);
  EXPECT_EQ(Remembered(ExpressionPlain, text), 5);
  std::memcpy(text, "x + yz", 7);
  EXPECT_EQ(Remembered(ExpressionPlain, text), -1);
  std::memcpy(text, "x + y", 6);
  EXPECT_EQ(Remembered(ExpressionPlain, text), 5);
  ExtentMemoClear();
  EXPECT_EQ(Remembered(ExpressionPlain, text), -1);
}

// Texts of the same length that share their first characters with a
// remembered part are given its extent only when they begin with all of it.
TEST(ExtentMemo, ATextLikeARememberedOneIsCheckedToItsPartsEnd) {
  MemoScope scope;
  ExtentMemoStore(ExpressionPlain, "abcdefghijklmnopqrst", 20, false, 9);
  ExtentMemoStore(ExpressionPlain, "abcdefghijklmnopqXY", 19, true, 4);
  const struct {
    const char* text;
    int extent;
  } kCases[] = {
      {"abcdefghijklmnopqrstuv", 9},
      {"abcdefghijklmnopqXstuv", -1},
      {"abcdefghijklmnopqrstuv", 9},
      {"abcdefghijklmnopqXY", 4},
      {"abcdefghijklmnopqXZ", -1},
      {"abcdefghijklmnopqXY", 4},
  };
  for (const auto& c : kCases) EXPECT_EQ(Remembered(ExpressionPlain, c.text), c.extent) << c.text;
}

// Parts are remembered eight characters at a time: parts that end on such a
// step or inside one, that share their first steps, or that belong to the
// other form are told apart.
TEST(ExtentMemo, PartsSharingTheirFirstCharactersAreToldApart) {
  MemoScope scope;
  ExtentMemoStore(ExpressionPlain, "abcdefgh", 8, false, 5);
  ExtentMemoStore(ExpressionPlain, "12345678abcdefgh", 16, true, 7);
  ExtentMemoStore(ExpressionMarker, "12345678ab", 10, false, 2);
  const struct {
    ExpressionForm form;
    const char* text;
    int extent;
  } kCases[] = {
      {ExpressionPlain, "abcdefgh", 5},          {ExpressionPlain, "abcdefgh + 1", 5},
      {ExpressionPlain, "abcdefg", -1},          {ExpressionMarker, "abcdefgh", -1},
      {ExpressionPlain, "12345678abcdefgh", 7},  {ExpressionPlain, "12345678abcdefghi", -1},
      {ExpressionPlain, "12345678abcdefg", -1},  {ExpressionPlain, "12345678ab", -1},
      {ExpressionMarker, "12345678abc", 2},      {ExpressionMarker, "12345678ab", 2},
      {ExpressionMarker, "12345678a", -1},       {ExpressionMarker, "12345678abcdefgh", 2},
  };
  for (const auto& c : kCases) EXPECT_EQ(Remembered(c.form, c.text), c.extent) << c.text;
  // Past the first 64 characters, 64 at a time.
  const std::string a130(130, 'a');
  const std::string q128(128, 'q');
  ExtentMemoStore(ExpressionPlain, (a130 + "b").c_str(), 131, false, 3);
  ExtentMemoStore(ExpressionPlain, q128.c_str(), 128, true, 6);
  EXPECT_EQ(Remembered(ExpressionPlain, a130 + "b"), 3);
  EXPECT_EQ(Remembered(ExpressionPlain, a130 + "b + 1"), 3);
  EXPECT_EQ(Remembered(ExpressionPlain, a130 + "c"), -1);
  EXPECT_EQ(Remembered(ExpressionPlain, a130), -1);
  EXPECT_EQ(Remembered(ExpressionPlain, "a" + a130), -1);
  EXPECT_EQ(Remembered(ExpressionPlain, q128), 6);
  EXPECT_EQ(Remembered(ExpressionPlain, q128 + "q"), -1);
  EXPECT_EQ(Remembered(ExpressionPlain, q128.substr(1)), -1);
}

TEST(ExtentMemo, AFullMemoryStartsAfresh) {
  MemoScope scope;
  for (unsigned i = 0; i < kExtentMemoEntries; ++i) {
    std::string text = "w" + std::to_string(i);
    ExtentMemoStore(ExpressionPlain, text.c_str(), static_cast<unsigned>(text.size()), true, 1);
    ASSERT_EQ(Remembered(ExpressionPlain, text), 1) << i;  // the newest is always there
  }
  EXPECT_EQ(Remembered(ExpressionPlain, "w0"), -1);
}

std::string Extent(ExpressionForm form, const std::string& text) {
  static char out[kStatementCapacity];
  unsigned length = 0;
  auto entry = form == ExpressionPlain ? PlainExpressionExtent : MarkerExpressionExtent;
  EXPECT_EQ(entry(text.c_str(), out, sizeof out, &length), 1);
  return std::string(out, length);
}

std::string Fresh(ExpressionForm form, const std::string& text) {
  ExtentMemoClear();
  return Extent(form, text);
}

// Texts of the expression syntax's pieces; the pieces that nest or fail
// (calls left open, strings left open, words after an operand) make the
// recognizer stop at every kind of place.
std::string RandomText(std::mt19937& rng, int pieces) {
  static const char* const kPieces[] = {"A(", "+ ", "a", "bc", "1", " 44", ")", "(", ",", " ", "'", "'s'",
                                        "[", "]", "{", "}", "{|", "|", "x.y", ".and.", "&m", "->", ":=",
                                        "<v>", "<", ">", "\\p", "?", "1e+5", "NIL", "Nilx", ";", "\"q"};
  std::string text;
  for (int k = pieces; k > 0; --k) text += kPieces[rng() % std::size(kPieces)];
  return text;
}

TEST(ExtentMemo, RememberedExtentsAreTheParsedOnes) {
  MemoScope scope;
  std::mt19937 rng(20480);
  for (int round = 0; round < 1500; ++round) {
    const std::string text = RandomText(rng, 1 + static_cast<int>(rng() % 24));
    for (ExpressionForm form : {ExpressionPlain, ExpressionMarker}) {
      for (int variant = 0; variant < 4; ++variant) {
        std::size_t keep = rng() % (text.size() + 1);
        std::string other = text.substr(0, keep) + RandomText(rng, static_cast<int>(rng() % 6));
        Fresh(form, text);  // remembered: the part of `text` it looked at
        std::string remembered = Extent(form, other);
        ASSERT_EQ(remembered, Fresh(form, other)) << "after '" << text << "'";
      }
    }
  }
}

TEST(ExtentMemo, ASelfNestingTextIsAnsweredForEveryLaterTail) {
  // The shape a self-recursive definition grows: the same nested start with
  // a longer tail each pass. The parse stops at the nesting limit, so every
  // such text is answered from the first one's part.
  MemoScope scope;
  std::string start;
  for (int i = 0; i < 100; ++i) start += "+ A( ";
  std::string text = start + "A(, 2)";
  for (int pass = 0; pass < 20; ++pass) {
    text += " 44";
    std::string remembered = Extent(ExpressionMarker, text);
    ASSERT_EQ(remembered, Fresh(ExpressionMarker, text)) << pass;
    Extent(ExpressionMarker, text);
    EXPECT_GE(Remembered(ExpressionMarker, text + " 44"), 0) << pass;
  }
}

// A measure is the recognizer's extent of the text cut where asked, at a
// place of an open text as anywhere else, asked first or again.
TEST(ExtentMemo, AMeasureIsTheExtentOfTheCutText) {
  MemoScope scope;
  struct Case {
    ExpressionForm form;
    const char* text;
    std::size_t kept;
    unsigned extent;
  };
  const Case kCases[] = {
      {ExpressionPlain, "a + b TO c", kExtentUncut, 5}, {ExpressionPlain, "a + b TO c", 6, 5},
      {ExpressionPlain, "a + b TO c", 3, 3},            {ExpressionPlain, "a +", kExtentUncut, 3},
      {ExpressionMarker, "a +", kExtentUncut, 1},       {ExpressionMarker, "x {1} y", kExtentUncut, 5},
      {ExpressionMarker, "x {1} y", 2, 1},              {ExpressionMarker, ")abc", kExtentUncut, 0},
      {ExpressionPlain, "a b", 0, 0},
  };
  for (bool open : {false, true}) {
    for (const Case& c : kCases) {
      const std::string text = c.text;
      const std::string cut = c.kept == kExtentUncut ? text : text.substr(0, c.kept);
      if (open) {
        ASSERT_EQ(ExtentMemoOpen(text.c_str()), text.c_str());
      }
      for (int again = 0; again < 2; ++again) {
        // The whole text measured between, so that a cut may be answered from it.
        if (again == 1) ExtentMemoMeasure(ExpressionPlain, text.c_str(), kExtentUncut);
        EXPECT_EQ(ExtentMemoMeasure(c.form, text.c_str(), c.kept), c.extent) << c.text << " " << c.kept << open;
        EXPECT_EQ(Extent(c.form, cut).size(), c.extent) << c.text;
      }
      ExtentMemoClose(text.c_str());
    }
  }
}

TEST(ExtentMemo, AnOpenTextKnowsItsPlacesUntilClosed) {
  const char text[] = "abc";
  const char other[] = "abc";
  EXPECT_EQ(ExtentMemoOpenEnd(text), nullptr);
  ASSERT_EQ(ExtentMemoOpen(text), text);
  EXPECT_EQ(ExtentMemoOpenEnd(text), text + 3);
  EXPECT_EQ(ExtentMemoOpenEnd(text + 3), text + 3);  // its end is a place of it
  EXPECT_EQ(ExtentMemoOpenEnd(other), nullptr);
  ASSERT_EQ(ExtentMemoOpen(other), other);  // closes the one before
  EXPECT_EQ(ExtentMemoOpenEnd(text), nullptr);
  ExtentMemoClose(other);
  EXPECT_EQ(ExtentMemoOpenEnd(other), nullptr);
  EXPECT_EQ(ExtentMemoOpen(nullptr), nullptr);
  const std::string full(kStatementCapacity, 'a');
  EXPECT_EQ(ExtentMemoOpen(full.c_str()), nullptr);  // too long to be opened
  EXPECT_EQ(ExtentMemoOpenEnd(full.c_str()), nullptr);
  EXPECT_EQ(ExtentMemoOpen(full.c_str() + 1), full.c_str() + 1);  // one less fits
  ExtentMemoClose(full.c_str() + 1);
  const std::string longer(2 * kStatementCapacity, 'a');
  EXPECT_EQ(ExtentMemoOpen(longer.c_str()), nullptr);  // measured only as far as the limit
}

TEST(ExtentMemo, AnOpenTextGivenItsLengthEndsThere) {
  const char text[] = "abc";
  ASSERT_EQ(ExtentMemoOpen(text, 3), text);
  EXPECT_EQ(ExtentMemoOpenEnd(text + 1), text + 3);
  EXPECT_EQ(ExtentMemoOpenEnd(text + 4), nullptr);  // past its NUL
  ExtentMemoClose(text);
  const std::string full(kStatementCapacity, 'a');
  EXPECT_EQ(ExtentMemoOpen(full.c_str(), full.size()), nullptr);  // too long, as when measured
  EXPECT_EQ(ExtentMemoOpenEnd(full.c_str()), nullptr);
  EXPECT_EQ(ExtentMemoOpen(full.c_str() + 1, full.size() - 1), full.c_str() + 1);
  EXPECT_EQ(ExtentMemoOpenEnd(full.c_str() + 1), full.c_str() + full.size());
  ExtentMemoClose(full.c_str() + 1);
}

}  // namespace
