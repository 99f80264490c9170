// Where a token ends: the contract of TokenSpanAt, one row per kind of
// token, and the readers that answer narrower questions agreeing with it:
// the plain characters, the matcher's count, the skip over a plain stretch,
// and what measuring a token reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include "scan/text.h"
#include "scan/token_end.h"
#include "statements/token_roles.h"
#include "vrk_limits.h"

namespace {

struct EndRow {
  const char* text;
  int operand;          // on entry
  std::size_t rule;     // the first token's length in rule mode
  std::size_t define;   // and in define mode
  int after;            // the operand flag after it (both modes)
};

TEST(TokenEnd, EachKindOfTokenEndsWhereItsRuleSays) {
  const EndRow rows[] = {
      // words: identifier characters, and "&" once a word has begun
      {"abc def", 0, 3, 3, 1},
      {"_x1+y", 1, 3, 3, 1},
      {"a&b&c d", 0, 5, 5, 1},
      {"Name.ext", 0, 4, 4, 1},
      // numbers: digits only, so a decimal is three tokens and a word may follow
      {"123 ", 1, 3, 3, 0},
      {"1.5", 0, 1, 1, 0},
      {"12abc", 0, 2, 2, 0},
      // strings of each quote: up to the same quote, or the end of the text
      {"'a;b' x", 0, 5, 5, 0},
      {"\"c'd\"", 1, 5, 5, 0},
      {"'open", 0, 5, 5, 0},
      {"[a;b] x", 0, 5, 5, 0},
      // "[" after an operand is an index; in rule mode a "(" undoes a bracket string
      {"[abc]", 1, 1, 1, 0},
      {"[a(1)]", 0, 1, 6, 0},
      {"[a[1]]", 0, 5, 5, 0},
      // operators of one, two and three characters
      {"+x", 1, 1, 1, 0},
      {"->", 0, 1, 1, 0},
      {":=1", 0, 2, 2, 0},
      {"::=", 0, 1, 1, 0},
      {".T.", 0, 3, 3, 0},
      // macros: "&" and a name (with its "." parts), else "&" alone
      {"&cVar.ext+1", 0, 9, 9, 1},
      {"&x.", 0, 3, 3, 1},
      {"&(x)", 0, 1, 1, 0},
      {"&1", 0, 1, 1, 0},
      // a lone full stop, and the logical operators and literals in any case
      {".", 0, 1, 1, 0},
      {". x", 1, 1, 1, 0},
      {".x.", 0, 1, 1, 0},
      {".f.", 0, 3, 3, 0},
      {".and.b", 0, 5, 5, 0},
      {".Or. c", 0, 4, 4, 0},
      {".NOT.x", 0, 5, 5, 0},
      {".n..Y.", 0, 3, 3, 0},
      // blanks, separators and line ends are tokens of one character
      {" x", 1, 1, 1, 0},
      {"\tx", 0, 1, 1, 0},
      {";;", 0, 1, 1, 0},
      {"\n", 0, 1, 1, 0},
      // bytes of no class go on until an operator character, which they take
      {"\x80\x81" "ab+c", 0, 5, 5, 0},
      {"\xE9 x", 0, 2, 2, 0},
  };
  for (const EndRow& r : rows) {
    SCOPED_TRACE(r.text);
    int operand = r.operand;
    EXPECT_EQ(TokenSpanAt(r.text, kTokenCapacity, operand, TokenRuleMode), r.rule);
    EXPECT_EQ(operand, r.after);
    operand = r.operand;
    EXPECT_EQ(TokenSpanAt(r.text, kTokenCapacity, operand, TokenDefineMode), r.define);
    EXPECT_EQ(operand, r.after);
  }
}

// A plain character begins a token that is measured without the operand
// flag or the mode and is a word, a number or that one character. Checked for every byte, followed
// by texts that would lengthen any other kind of token.
TEST(TokenEnd, APlainCharacterBeginsATokenThatNoContextChanges) {
  int plain = 0;
  for (int c = 1; c < 256; ++c) {
    if (!IsPlainTokenChar(c)) continue;
    ++plain;
    for (const char* rest : {"", "ab1", "12", "=", "(x)", "[1]", ".and.", "&m", "'s'"}) {
      const std::string text = std::string(1, static_cast<char>(c)) + rest;
      SCOPED_TRACE(text);
      std::vector<std::size_t> lengths;
      for (int mode : {TokenRuleMode, TokenDefineMode})
        for (int entry : {0, 1}) {
          int operand = entry;
          lengths.push_back(TokenSpanAt(text.c_str(), kTokenCapacity, operand, mode));
        }
      EXPECT_EQ(lengths, std::vector<std::size_t>(4, lengths[0]));
      if (lengths[0] > 1) {
        EXPECT_NE(TokenCharBits(c) & (kTokenWordStart | kTokenDigit), 0u);
      }
    }
  }
  // identifier characters, space and tab, and "|*+-/%,!=?<>^~\@$#" and the line end
  EXPECT_EQ(plain, 26 * 2 + 10 + 1 + 2 + 18 + 1);
  for (const char* other : {"(", ")", "[", "]", "{", "}", "&", ".", ":", ";", "'", "\"", "\x80"})
    EXPECT_FALSE(IsPlainTokenChar(static_cast<unsigned char>(other[0]))) << other;
}

// The matcher counts the token it compares a keyword with by the same
// classes: a word or a dotted word is the tokenizer's token; elsewhere its
// count is narrower by design (the identifier run of a word that "&" goes
// on, the digits and letters of a number, one character of a string or an
// operator), as the keyword comparison needs.
TEST(TokenEnd, TheMatchersCountIsTheTokenOfAWordOrADottedWord) {
  struct Row {
    const char* text;
    int matcher;         // TokenLength
    std::size_t token;   // TokenSpanAt after no operand
  };
  const Row rows[] = {
      {"abc def", 3, 3}, {"_x1(", 3, 3},  {".and.x", 5, 5}, {".T.", 3, 3}, {".x", 1, 1},
      {"+x", 1, 1},      {" x", 1, 1},    {"a&b", 1, 3},    {"12ab", 4, 2}, {"'s'", 1, 3},
      {":=", 1, 2},      {"[a]", 1, 3},   {"&m", 1, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    int operand = 0;
    EXPECT_EQ(TokenLength(r.text), r.matcher);
    EXPECT_EQ(TokenSpanAt(r.text, kTokenCapacity, operand, TokenRuleMode), r.token);
  }
}

// The tokens of `text` from its start as the token passes walk them, with
// the operand flag kept across blanks: where each begins, and the flag and
// its saved copy at each of those places.
struct Walk {
  std::vector<std::size_t> starts;
  std::vector<int> flags;
  std::vector<int> saved;
};

Walk WalkTokens(const std::string& text, int mode) {
  Walk walk;
  int flag = 0;
  int saved = 0;
  for (std::size_t at = 0;;) {
    walk.starts.push_back(at);
    walk.flags.push_back(flag);
    walk.saved.push_back(saved);
    if (at >= text.size()) break;
    const bool blank = text[at] == ' ' || text[at] == '\t';
    at += TokenSpanAt(text.c_str() + at, kTokenCapacity, flag, mode);
    if (blank)
      flag = saved;
    else
      saved = flag;
  }
  return walk;
}

// The skip over a plain stretch stops where a token begins, before the
// limit, with the operand flags the walk over the skipped tokens gives.
TEST(TokenEnd, TheSkipOverAPlainStretchStopsWhereATokenBegins) {
  const char* texts[] = {"x := a + b",   "12abc + d1 ", "a b  c\t+d",  "  foo(bar)", "x1 [1] + 'str'",
                         "a&b + c",      "n .and. m",   "a->b*2",      "1.5*x",      "\x80y + z",
                         "cnt  \t 42 x", "a1b2 c3",     "_ + __ - 9a"};
  for (const char* text : texts) {
    const std::string line = text;
    const Walk walk = WalkTokens(line, TokenRuleMode);
    for (std::size_t limit = 0; limit <= line.size(); ++limit) {
      SCOPED_TRACE(line + " limit " + std::to_string(limit));
      int flag = -1;
      int saved = -1;
      const std::size_t at = static_cast<std::size_t>(SkipPlainTokens(line.c_str(), line.c_str() + limit, flag, saved) -
                                                      line.c_str());
      EXPECT_LE(at, limit);
      std::size_t i = 0;
      while (i < walk.starts.size() && walk.starts[i] < at) ++i;
      ASSERT_LT(i, walk.starts.size());
      ASSERT_EQ(walk.starts[i], at) << "no token begins there";
      EXPECT_EQ(flag, walk.flags[i]);
      EXPECT_EQ(saved, walk.saved[i]);
    }
  }
  // The stretch ends at the first character that is not plain, and a word
  // that reaches the limit is not skipped: it may go on behind it.
  struct Row {
    const char* text;
    std::size_t limit;
    std::size_t at;
    int flag;
  };
  const Row rows[] = {{"ab + cd", 7, 5, 0}, {"ab + cd", 6, 5, 0}, {"ab cd+", 6, 6, 0}, {"ab cd ", 6, 6, 1},
                      {"ab := 1", 7, 3, 1}, {"ab 12", 5, 3, 1},   {"12 ab", 2, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    int flag = -1;
    int saved = -1;
    EXPECT_EQ(static_cast<std::size_t>(SkipPlainTokens(r.text, r.text + r.limit, flag, saved) - r.text), r.at);
    EXPECT_EQ(flag, r.flag);
  }
}

// Measuring a token reads nothing of the text at or beyond its reach: the
// text cut there, or followed by other characters, gives the same token.
TEST(TokenEnd, ATokensMeasureReadsNothingBeyondItsReach) {
  const char* texts[] = {"a := b.and.c", ".T. .or..n.", "x[1] + [s] + [a(1)]", "'q;' \"w\" &m.n+1",
                         "12.5e3", "&(x) + a&b", "::=:", "[open"};
  for (const char* text : texts)
    for (int mode : {TokenRuleMode, TokenDefineMode}) {
      const Walk walk = WalkTokens(text, mode);
      for (std::size_t k = 0; k + 1 < walk.starts.size(); ++k) {
        const std::size_t at = walk.starts[k];
        const std::string rest = std::string(text).substr(at);
        SCOPED_TRACE(rest + " mode " + std::to_string(mode));
        int operand = walk.flags[k];
        const std::size_t n = TokenSpanAt(rest.c_str(), kTokenCapacity, operand, mode);
        const std::size_t reach = TokenSpanReach(rest.c_str(), n, walk.flags[k], mode);
        if (reach == SIZE_MAX) continue;  // the reach is not known
        EXPECT_LE(reach, n + kTokenReadMargin);
        if (reach > rest.size()) continue;  // it may have read the text's end
        for (const char* filler : {"", "(", "]", "x", ".", "="}) {
          const std::string changed = rest.substr(0, reach) + filler + filler;
          int again = walk.flags[k];
          EXPECT_EQ(TokenSpanAt(changed.c_str(), kTokenCapacity, again, mode), n) << "behind it: " << filler;
          EXPECT_EQ(again, operand);
        }
      }
    }
}

}  // namespace
