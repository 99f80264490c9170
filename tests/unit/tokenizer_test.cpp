// The text tokenizer: TokenSpanAt in both modes with its operand flag, and
// ReadStatement.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include "vrk_limits.h"
#include "scan/tokenizer.h"
#include "scan_support.h"

namespace {

// The tokens of `text` as TokenSpanAt measures them, the operand flag
// carried from token to token as the line processor carries it.
std::vector<std::string> Spans(const std::string& text, int mode, int operand = 0) {
  std::vector<std::string> tokens;
  for (const char* p = text.c_str(); *p != '\0';) {
    // The span is given the same capacity and flag as in Tokens, so both functions have to split a
    // text at the same places.
    std::size_t span = TokenSpanAt(p, kTokenCapacity, operand, mode);
    if (span == 0) break;
    tokens.emplace_back(p, span);
    p += span;
  }
  return tokens;
}

using TokenList = std::vector<std::string>;

// A text with its expected tokens. The define list is filled in just where that mode splits the
// text in another way.
struct TokenRow {
  const char* text;
  int operand;  // on entry to the first token
  TokenList rule;
  TokenList define;  // empty: as in rule mode
};

TEST(TokenSpanAt, SplitsTextInBothModes) {
  const TokenRow rows[] = {
      {".NOT.x", 0, {".NOT.", "x"}, {}},
      {".T.", 0, {".T."}, {}},
      {".x.", 0, {".", "x", "."}, {}},
      {"a.and.b .Or. c", 0, {"a", ".and.", "b", " ", ".Or.", " ", "c"}, {}},
      {".n..Y.", 0, {".n.", ".Y."}, {}},
      {"&cVar.ext", 0, {"&cVar.ext"}, {}},
      {"cVar.ext", 0, {"cVar", ".", "ext"}, {}},
      {"a&b&c", 0, {"a&b&c"}, {}},
      {"&(x)", 0, {"&", "(", "x", ")"}, {}},
      {"&1", 0, {"&", "1"}, {}},
      {"[abc]", 0, {"[abc]"}, {}},
      {"[abc]", 1, {"[", "abc", "]"}, {}},
      {"[a[1]]", 0, {"[a[1]", "]"}, {}},
      {"[a(1)]", 0, {"[", "a", "(", "1", ")", "]"}, {"[a(1)]"}},
      {"x[1]", 0, {"x", "[", "1", "]"}, {}},
      {"[open", 0, {"[open"}, {}},
      {"1.5", 0, {"1", ".", "5"}, {}},
      {"12abc", 0, {"12", "abc"}, {}},
      {"\x80\x81" "ab+c", 0, {"\x80\x81" "ab+", "c"}, {}},
      {"\xE9;", 0, {"\xE9", ";"}, {}},
      {"\xE9 x", 0, {"\xE9 ", "x"}, {}},
      {"a := b", 0, {"a", " ", ":=", " ", "b"}, {}},
      {"::=", 0, {":", ":="}, {}},
      {"x;;y", 0, {"x", ";", ";", "y"}, {}},
      {"'a;b' \"c'd\"", 0, {"'a;b'", " ", "\"c'd\""}, {}},
      {"'open", 0, {"'open"}, {}},
      {"a->b", 0, {"a", "-", ">", "b"}, {}},
      {"\t\n", 0, {"\t", "\n"}, {}},
      {"a\\b", 0, {"a", "\\", "b"}, {}},
      {"_x1 90\t+", 0, {"_x1", " ", "90", "\t", "+"}, {}},
  };
  for (const TokenRow& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(Spans(r.text, TokenRuleMode, r.operand), r.rule);
    EXPECT_EQ(Spans(r.text, TokenDefineMode, r.operand), r.define.empty() ? r.rule : r.define);
  }
}

TEST(TokenSpanAt, SetsTheOperandFlagAfterAWordOnly) {
  struct Row {
    const char* text;
    int entry;
    int after;
  };
  const Row rows[] = {{"abc", 0, 1}, {"&m.x", 0, 1}, {"+", 1, 0}, {"12", 1, 0},
                      {"[", 1, 0},   {"'s'", 1, 0},  {" ", 1, 0}, {".T.", 1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    int operand = r.entry;
    EXPECT_EQ(TokenSpanAt(r.text, kTokenCapacity, operand, TokenRuleMode), std::strlen(r.text));
    EXPECT_EQ(operand, r.after);
  }
}

TEST(TokenSpanAt, EmptyTextTakesNothing) {
  int operand = 1;
  EXPECT_EQ(TokenSpanAt("", 8, operand, TokenDefineMode), 0u);
  EXPECT_EQ(operand, 0);
}

TEST(TokenSpanAt, ZeroCapacityTakesNothing) {
  int operand = 1;
  EXPECT_EQ(TokenSpanAt("abc", 0, operand, TokenRuleMode), 0u);
  EXPECT_EQ(operand, 0);
}

class TokenSpanCapacity : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    // Makes an overflow end the call with a stop value that StopValueOf can return to the test.
    SetNoError(true);
  }
};

TEST_F(TokenSpanCapacity, TokenMustLeaveRoomForTheNul) {
  struct Row {
    const char* text;
    std::size_t capacity;
    bool stops;
  };
  const Row rows[] = {
      {"abc", 4, false}, {"abcd", 4, true},   {"[ab]", 5, false},  {"[ab]", 4, true},
      {".and.", 6, false}, {".and.", 5, true}, {"1234", 5, false}, {"1234", 4, true},
      {":=", 3, false},  {":=", 2, true},     {"+", 2, false},     {"+", 1, true},
      {" ", 2, false},   {" ", 1, true},      {"a&b_", 5, false},  {"a&b_", 4, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + " capacity " + std::to_string(r.capacity));
    int operand = 0;
    std::size_t span = 0;
    int stop = StopValueOf([&] { span = TokenSpanAt(r.text, r.capacity, operand, TokenDefineMode); });
    EXPECT_EQ(stop, r.stops ? ErrBufferOverflow - kStopValueBase : -1);
    if (!r.stops) {
      EXPECT_EQ(span, std::strlen(r.text));
    }
  }
}

// ---- ReadStatement

TEST(ReadStatement, SplitsAtSemicolonTokens) {
  const char* text = "a := 1 ; b";
  const char* p = text;
  char buffer[kStatementCapacity];
  // A return of 1 means that the call ended at or with a semicolon and reading can go on; 0 means
  // the end of the text. The semicolon is not taken along with the statement before it but comes
  // back as a piece of its own from the next call.
  EXPECT_EQ(ReadStatement(p, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "a := 1 ");
  EXPECT_EQ(*p, ';');
  EXPECT_EQ(ReadStatement(p, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, ";");
  // "a := 1 " takes 7 characters and the semicolon is the eighth, so p now stands on the blank
  // before "b". The next call skips that blank.
  EXPECT_EQ(p, text + 8);
  EXPECT_EQ(ReadStatement(p, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "b");
  EXPECT_EQ(*p, '\0');
  EXPECT_EQ(ReadStatement(p, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(ReadStatement, KeepsSemicolonsInsideStringsAndBrackets) {
  // Blanks in front of the statement are dropped and those behind it are kept. "[c;d]" follows a
  // blank and is a string, so its semicolon does not split.
  const char* p = "  ? 'a;b', [c;d], x[1] ;y";
  char buffer[kStatementCapacity];
  EXPECT_EQ(ReadStatement(p, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "? 'a;b', [c;d], x[1] ");
  EXPECT_STREQ(p, ";y");
}

// The statements of a text, read one after the other, with what each call
// returned ("1:" or "0:" before its text).
std::vector<std::string> Statements(const char* text) {
  // Each piece is stored with its return value, so a row checks both at once.
  std::vector<std::string> read;
  char buffer[kStatementCapacity];
  for (const char* p = text;;) {
    int more = ReadStatement(p, buffer, sizeof buffer);
    read.push_back(std::to_string(more) + ":" + buffer);
    // The piece that comes with 0 is stored before the loop ends, which is why "a ; b ;" finishes
    // with an empty "0:".
    if (more == 0) return read;
  }
}

TEST(ReadStatement, TextsWithAndWithoutStringsSplitAlike) {
  struct Case {
    const char* text;
    std::vector<std::string> statements;
  };
  // What matters is whether "[" directly follows a word. In "x[1;2]" it does, so it is an index
  // and the semicolon inside splits the text into "x[1", ";" and "2]". In "a[1][2;3]" the second
  // "[" follows "]", opens a string and hides its semicolon. Blanks in front of a piece are lost,
  // so "  a;;b" begins with "a", and two semicolons in a row give two pieces.
  const Case cases[] = {
      {"a ; b ;", {"1:a ", "1:;", "1:b ", "1:;", "0:"}},
      {"  a;;b", {"1:a", "1:;", "1:;", "0:b"}},
      {"a ; 'b;c' ; d", {"1:a ", "1:;", "1:'b;c' ", "1:;", "0:d"}},
      {"x[1;2]", {"1:x[1", "1:;", "0:2]"}},
      {"a[1] ;; b", {"1:a[1] ", "1:;", "1:;", "0:b"}},  // a separator read token by token
      {"x[1] [a;b] ; y", {"1:x[1] [a;b] ", "1:;", "0:y"}},  // after a blank "[" opens a string again
      {"a[1] 'q;r' b[2;3]", {"1:a[1] 'q;r' b[2", "1:;", "0:3]"}},
      {"f(a[1], b) + c [d;e] x;y", {"1:f(a[1], b) + c [d;e] x", "1:;", "0:y"}},
      {"? [a;b] ; \"c;\"", {"1:? [a;b] ", "1:;", "0:\"c;\""}},
      {"SET COLOR TO W/B", {"0:SET COLOR TO W/B"}},
      {"? a [b;c] ; d", {"1:? a [b;c] ", "1:;", "0:d"}},     // "[" after a blank opens a string
      {"aVal[ 0 ] ; b", {"1:aVal[ 0 ] ", "1:;", "0:b"}},     // after a word it does not
      {"? 'x'[a;b]", {"0:? 'x'[a;b]"}},                     // so it does after a string
      {"? 1[a;b]", {"0:? 1[a;b]"}},                         // and after a number
      {"? 'x' + y[1;2]", {"1:? 'x' + y[1", "1:;", "0:2]"}},
      {"? \"a;b", {"0:? \"a;b"}},                          // a string to the end of the text
      // An index after a word that follows an operator, a number, a string,
      // a "." or a macro word's "&"; after "]" or inside a token of other
      // characters "[" opens a string.
      {"x+b[1;2]", {"1:x+b[1", "1:;", "0:2]"}},
      {"12b[1;2]", {"1:12b[1", "1:;", "0:2]"}},
      {"'s'b[1;2]", {"1:'s'b[1", "1:;", "0:2]"}},
      {"x.y[1;2]", {"1:x.y[1", "1:;", "0:2]"}},
      {"&m[1;2]", {"1:&m[1", "1:;", "0:2]"}},
      {"a[1][2;3]", {"0:a[1][2;3]"}},
      {"\xe9" "b[1;2]", {"0:\xe9" "b[1;2]"}},
      {"x \xe9" "b[1;2]", {"0:x \xe9" "b[1;2]"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Statements(c.text), c.statements) << c.text;
}

TEST_F(TokenSpanCapacity, ReadStatementOverflow) {
  char buffer[kStatementCapacity];
  const char* fits = "ab + cd";  // 7 characters
  const char* p = fits;
  EXPECT_EQ(StopValueOf([&] { ReadStatement(p, buffer, 8); }), -1);
  EXPECT_STREQ(buffer, fits);
  p = fits;
  EXPECT_EQ(StopValueOf([&] { ReadStatement(p, buffer, 7); }), ErrBufferOverflow - kStopValueBase);

  // A single token is read into a buffer of its own.
  std::string word(kStatementTokenCapacity - 1, 'w');
  p = word.c_str();
  EXPECT_EQ(StopValueOf([&] { ReadStatement(p, buffer, sizeof buffer); }), -1);
  EXPECT_EQ(std::string(buffer), word);
  word += 'w';
  p = word.c_str();
  EXPECT_EQ(StopValueOf([&] { ReadStatement(p, buffer, sizeof buffer); }), ErrBufferOverflow - kStopValueBase);
}

}  // namespace
