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
int Remembered(ExtentForm form, const char* text) {
  unsigned extent = 0;
  return ExtentMemoFind(form, text, &extent) ? static_cast<int>(extent) : -1;
}

int Remembered(ExtentForm form, const std::string& text) { return Remembered(form, text.c_str()); }

TEST(ExtentMemo, APartIsFoundAtTheStartOfLongerTexts) {
  MemoScope scope;
  ExtentMemoStore(ExtentMarker, "abc def", 4, false, 3);
  EXPECT_EQ(Remembered(ExtentMarker, "abc def"), 3);
  EXPECT_EQ(Remembered(ExtentMarker, "abc xyz + 1"), 3);
  EXPECT_EQ(Remembered(ExtentMarker, "abc "), 3);
  EXPECT_EQ(Remembered(ExtentMarker, "abc"), -1);   // shorter than the part
  EXPECT_EQ(Remembered(ExtentMarker, "abd def"), -1);
  EXPECT_EQ(Remembered(ExtentPlain, "abc def"), -1);  // another form
}

TEST(ExtentMemo, APartThatTookInTheEndHoldsOnlyForTextsEndingThere) {
  MemoScope scope;
  ExtentMemoStore(ExtentPlain, "x + y", 5, true, 5);
  EXPECT_EQ(Remembered(ExtentPlain, "x + y"), 5);
  EXPECT_EQ(Remembered(ExtentPlain, "x + yz"), -1);
  EXPECT_EQ(Remembered(ExtentPlain, "x + y "), -1);
  ExtentMemoStore(ExtentPlain, "", 0, true, 0);
  EXPECT_EQ(Remembered(ExtentPlain, ""), 0);
  EXPECT_EQ(Remembered(ExtentPlain, " "), -1);
  // At the recognizer's limit the text may go on: it is not looked at.
  const std::string limit(kExpressionMaxText, 'q');
  ExtentMemoStore(ExtentMarker, limit.c_str(), static_cast<unsigned>(limit.size()), true, 7);
  EXPECT_EQ(Remembered(ExtentMarker, limit), 7);
  EXPECT_EQ(Remembered(ExtentMarker, limit + "more"), 7);
  ExtentMemoClear();
  EXPECT_EQ(Remembered(ExtentMarker, limit), -1);
  EXPECT_EQ(Remembered(ExtentPlain, "x + y"), -1);
}

// A text asked about again at the same address is answered from the part
// found for it last time only while it still begins (and ends) as that part.
TEST(ExtentMemo, ATextRewrittenInPlaceIsLookedUpAgain) {
  MemoScope scope;
  ExtentMemoStore(ExtentMarker, "abc def", 4, false, 3);
  ExtentMemoStore(ExtentPlain, "x + y", 5, true, 5);
  char text[16] = "abc def";
  EXPECT_EQ(Remembered(ExtentMarker, text), 3);
  std::memcpy(text, "abd def", 8);
  EXPECT_EQ(Remembered(ExtentMarker, text), -1);
  std::memcpy(text, "abc", 4);
  EXPECT_EQ(Remembered(ExtentMarker, text), -1);
  std::memcpy(text, "abc q", 6);
  EXPECT_EQ(Remembered(ExtentMarker, text), 3);
  std::memcpy(text, "x + y", 6);
  EXPECT_EQ(Remembered(ExtentPlain, text), 5);
  std::memcpy(text, "x + yz", 7);
  EXPECT_EQ(Remembered(ExtentPlain, text), -1);
  std::memcpy(text, "x + y", 6);
  EXPECT_EQ(Remembered(ExtentPlain, text), 5);
  ExtentMemoClear();
  EXPECT_EQ(Remembered(ExtentPlain, text), -1);
}

// A lookup first checks the part found lately for a text of the same form,
// length and first characters; a text that differs from it further on is
// not given that part.
TEST(ExtentMemo, ATextLikeOneFoundLatelyIsCheckedItself) {
  MemoScope scope;
  ExtentMemoStore(ExtentPlain, "abcdefghijklmnopqrst", 20, false, 9);
  ExtentMemoStore(ExtentPlain, "abcdefghijklmnopqXY", 19, true, 4);
  const struct {
    const char* text;
    int extent;
  } kCases[] = {
      {"abcdefghijklmnopqrstuv", 9},  // noted for its key
      {"abcdefghijklmnopqXstuv", -1},  // same key, another text
      {"abcdefghijklmnopqrstuv", 9},
      {"abcdefghijklmnopqXY", 4},
      {"abcdefghijklmnopqXZ", -1},
      {"abcdefghijklmnopqXY", 4},
  };
  for (const auto& c : kCases) EXPECT_EQ(Remembered(ExtentPlain, c.text), c.extent) << c.text;
}

TEST(ExtentMemo, AFullMemoryStartsAfresh) {
  MemoScope scope;
  for (unsigned i = 0; i < kExtentMemoSlots; ++i) {
    std::string text = "w" + std::to_string(i);
    ExtentMemoStore(ExtentPlain, text.c_str(), static_cast<unsigned>(text.size()), true, 1);
    ASSERT_EQ(Remembered(ExtentPlain, text), 1) << i;  // the newest is always there
  }
  EXPECT_EQ(Remembered(ExtentPlain, "w0"), -1);
}

std::string Extent(ExtentForm form, const std::string& text) {
  static char out[kStatementCapacity];
  unsigned length = 0;
  auto entry = form == ExtentPlain ? PlainExpressionExtent : MarkerExpressionExtent;
  EXPECT_EQ(entry(text.c_str(), out, sizeof out, &length), 1);
  return std::string(out, length);
}

std::string Fresh(ExtentForm form, const std::string& text) {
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
    for (ExtentForm form : {ExtentPlain, ExtentMarker}) {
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
    std::string remembered = Extent(ExtentMarker, text);
    ASSERT_EQ(remembered, Fresh(ExtentMarker, text)) << pass;
    Extent(ExtentMarker, text);
    EXPECT_GE(Remembered(ExtentMarker, text + " 44"), 0) << pass;
  }
}

}  // namespace
