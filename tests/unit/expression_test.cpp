// The expression recognizer: the extents of both entries, the token classes
// of its scanner, its limits, and its LR parser checked against an Earley
// recognizer of the same grammar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "expr/expression.h"
#include "expr/expression_parser.h"
#include "expr/expression_scanner.h"
#include "expr/word_runs.h"
#include "vrk_limits.h"

namespace {

// Every call of either extent helper overwrites this one buffer, so the helpers return a
// std::string copy; a pointer into it would change at the next call.
char gOut[kStatementCapacity];

// Runs the plain entry and returns what it wrote. The length starts at 99 so that an entry that
// leaves it unset fails the strlen comparison instead of passing by luck. A failure is reported
// through EXPECT, so the caller still gets whatever the buffer holds.
std::string Plain(const std::string& text) {
  unsigned length = 99;
  EXPECT_EQ(PlainExpressionExtent(text.c_str(), gOut, sizeof gOut, &length), 1);
  EXPECT_EQ(length, std::strlen(gOut));
  return gOut;
}

// The same check through the marker entry. Both helpers pass the full buffer size, so output
// cutting plays no part here; OutputIsCutToItsSize covers that.
std::string Marker(const std::string& text) {
  unsigned length = 99;
  EXPECT_EQ(MarkerExpressionExtent(text.c_str(), gOut, sizeof gOut, &length), 1);
  EXPECT_EQ(length, std::strlen(gOut));
  return gOut;
}

// One input with the extent expected from each entry. A null marker means both agree, while an
// empty string is a real expectation that the marker form yields nothing.
struct ExtentRow {
  const char* text;
  const char* plain;
  const char* marker;  // null: same as plain
};

TEST(ExpressionExtent, EdgeCases) {
  // The columns differ mainly where the parse stops early. The plain form keeps all it could read
  // up to the stop, even if unfinished: "a +" stays "a +". The marker form takes a bracket group
  // standing at the stop, so "f()()" is kept whole, or else falls back to a complete expression,
  // so "a +" becomes "a" and "(a", with no complete prefix, becomes empty.
  const ExtentRow rows[] = {
      {"a + b c", "a + b", nullptr},
      {"Foo(1, 2) + 3 FOR x > 1", "Foo(1, 2) + 3", nullptr},
      {"a, b", "a", nullptr},
      {"1 + 2, 3", "1 + 2", nullptr},
      {"a +", "a +", "a"},
      {"(a", "(a", ""},
      {")abc", "", ""},
      {"x {1} y", "x", "x {1}"},
      {"f()()", "f()", "f()()"},
      {"a + <b> c", "a + <b>", nullptr},
      {"c:\\data\\x.dbf ALIAS y", "c:\\data\\x.dbf", nullptr},
      {"x->y := 5", "x->y := 5", nullptr},
      {"{|x| x + 1}", "{|x| x + 1}", nullptr},
      {"o:Method(1):Other", "o:Method(1):Other", nullptr},
      {"::nVar", "::nVar", nullptr},
      {"a.and.b", "a.and.b", nullptr},
      {"'abc' + [def]", "'abc' + [def]", nullptr},
      {"a := b := 3 WHILE", "a := b := 3", nullptr},
      {".NOT. a = b c", ".NOT. a = b", nullptr},
      {"n++ x", "n++", nullptr},
      {"{1,,2}", "{1,,2}", nullptr},
      {"f(,1)", "f(,1)", nullptr},
      {"DISP ALL", "DISP", nullptr},
      {"a (b)", "a (b)", nullptr},
      {"", "", nullptr},
      {"   ", "", nullptr},
      // NotOp only where a NotExpr may stand; assignment only after a Unary
      {"a = .NOT. b", "a =", "a"},
      {"x .AND. .NOT. y := 1", "x .AND. .NOT. y := 1", nullptr},
      {"a + b := 3", "a + b", "a + b"},
      {"-a := 3", "-a := 3", nullptr},
      {"#x # 3", "#x # 3", nullptr},
      // increments, calls, aliases and messages
      {"++n x", "++n", nullptr},
      {"++(a)", "++(a)", ""},
      {"@f(1) + @x", "@f(1) + @x", nullptr},
      {"a[1][2]:Len := 3", "a[1][2]:Len := 3", nullptr},
      {"(a)->(b, c) + 1->x", "(a)->(b, c) + 1->x", nullptr},
      {"&(cExpr) + &cVar.ext", "&(cExpr) + &cVar.ext", nullptr},
      {"'s':Len + ::x:y(1)++", "'s':Len + ::x:y(1)++", nullptr},
      {":x", ":", ""},
      {"f (1) (2)", "f (1)", "f (1) (2)"},
      // blocks and arrays
      {"{|| 1, 2}", "{|| 1, 2}", nullptr},
      {"{|a, b| a + b}[1]", "{|a, b| a + b}[1]", nullptr},
      {"{} + {,}", "{} + {,}", nullptr},
      // a marker word after an operand stops; the marker form takes it
      {"a <b> c", "a", "a <b>"},
      // the input ends at ";"; blanks at the stop are dropped
      {"x := y ;z", "x := y", nullptr},
      {"a +\tb\t", "a +\tb", nullptr},
      // unfinished texts: the marker form shortens to a complete expression
      {"x[1", "x[1", "x"},
      {"Foo(a, b", "Foo(a, b", "Foo"},
      {"\"abc", "", ""},
      // "$a.or.b" is the dotted word "$a" cut before ".or."; cut shorter, "$a"
      // is the operator "$" and the word "a"
      {"'x'$a.or.b", "'x'", "'x'$a"},
      {"a\nb", "a", "a"},
      // after an operator "[" opens a string; unclosed it stops the parse
      {"([a] + 1)", "([a] + 1)", nullptr},
      {"([abc", "(", "([abc"},
      {"x [abc", "x [abc", "x"},
      {"n++[1]", "n++", "n++[1]"},
  };
  // The trace puts the row's text into each failure message, since the helpers' own checks would
  // otherwise not tell which row was running.
  for (const ExtentRow& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(Plain(r.text), r.plain);
    EXPECT_EQ(Marker(r.text), r.marker ? r.marker : r.plain);
  }
}

// A scanned token as the tests compare it: the terminal code and a copy of the exact source
// characters it covers, with its case and delimiters kept.
struct Token {
  int terminal;
  std::string text;
};

// Collects the tokens up to TK_END, which is not stored. TK_BAD does not end the loop, so the scan
// goes on behind a bad character. No run index is handed to the scanner, which makes this the
// walked reading that LongWordRunsReadAsWalked takes as its reference.
std::vector<Token> Scan(const char* text) {
  ExprScanner scanner;
  ExprScannerReset(scanner, text);
  std::vector<Token> tokens;
  for (int t = ExprScannerNext(scanner); t != TK_END; t = ExprScannerNext(scanner)) {
    tokens.push_back({t, std::string(text + scanner.tokenStart, scanner.tokenEnd - scanner.tokenStart)});
  }
  return tokens;
}

// A text and the complete token list expected from it; a token too many or too few fails the row.
struct ScanRow {
  const char* text;
  std::vector<Token> tokens;
};

TEST(ExpressionScanner, TokenClasses) {
  // Each row lists tokens in source order, and many put near misses side by side. In "12 0x1F 0X0
  // 0x" the last word has no hex digits, so it falls apart into the integer "0" and the word "x";
  // likewise "1e" gives "1" and "e", while "1e5" is one decimal.
  const ScanRow rows[] = {
      {"abc _x1 <x> <(x)> <x,...>",
       {{TK_NAME_WORD, "abc"}, {TK_NAME_WORD, "_x1"}, {TK_NAME_WORD, "<x>"},
        {TK_NAME_WORD, "<(x)>"}, {TK_NAME_WORD, "<x,...>"}}},
      {"< x> <>", {{TK_LESS, "<"}, {TK_NAME_WORD, "x"}, {TK_GREATER, ">"}, {TK_NOT_EQUAL, "<>"}}},
      {"c:\\data\\x.dbf \\x x\\y *.prg\\a", {{TK_NAME_WORD, "c:\\data\\x.dbf"}, {TK_NAME_WORD, "\\x"},
        {TK_NAME_WORD, "x\\y"}, {TK_NAME_WORD, "*.prg\\a"}}},
      {"c:x", {{TK_NAME_WORD, "c"}, {TK_COLON, ":"}, {TK_NAME_WORD, "x"}}},
      {"a?b ? $?", {{TK_NAME_WORD, "a?b"}, {TK_NAME_WORD, "?"}, {TK_NAME_WORD, "$?"}}},
      {"a.b x. 1.2.3 12.5 1.5E3 a?.b", {{TK_NAME_WORD, "a.b"}, {TK_NAME_WORD, "x."},
        {TK_NAME_WORD, "1.2.3"}, {TK_NAME_WORD, "12.5"}, {TK_NAME_WORD, "1.5E3"},
        {TK_NAME_WORD, "a?.b"}}},
      {"&x &x. &x.y a&b &a&b.c", {{TK_NAME_WORD, "&x"}, {TK_NAME_WORD, "&x."},
        {TK_NAME_WORD, "&x.y"}, {TK_NAME_WORD, "a&b"}, {TK_NAME_WORD, "&a&b.c"}}},
      // a macro's tail takes every full stop (a file name), but no word operator
      {"&cDir.temp.dbf &d.x.y. &a.b.and.c", {{TK_NAME_WORD, "&cDir.temp.dbf"}, {TK_NAME_WORD, "&d.x.y."},
        {TK_NAME_WORD, "&a.b"}, {TK_AND, ".and."}, {TK_NAME_WORD, "c"}}},
      {"&(x) &1", {{TK_AMP, "&"}, {TK_LPAREN, "("}, {TK_NAME_WORD, "x"}, {TK_RPAREN, ")"},
        {TK_AMP, "&"}, {TK_INTEGER, "1"}}},
      {".PARAMLIST context.ParamList", {{TK_PARAM_LIST, ".PARAMLIST"}, {TK_PARAM_LIST, "context.ParamList"}}},
      {"NIL nil NIL1", {{TK_NIL, "NIL"}, {TK_NIL, "nil"}, {TK_NAME_WORD, "NIL1"}}},
      // a word is taken further by the characters of the longer word classes
      {"ab$c?d x*.y\\z ab$c ab:c nil_", {{TK_NAME_WORD, "ab$c?d"}, {TK_NAME_WORD, "x*.y\\z"},
        {TK_NAME_WORD, "ab"}, {TK_DOLLAR, "$"}, {TK_NAME_WORD, "c"}, {TK_NAME_WORD, "ab"},
        {TK_COLON, ":"}, {TK_NAME_WORD, "c"}, {TK_NAME_WORD, "nil_"}}},
      {".T. .f. .Y. .n. .x.", {{TK_LOGICAL, ".T."}, {TK_LOGICAL, ".f."}, {TK_LOGICAL, ".Y."},
        {TK_LOGICAL, ".n."}, {TK_BAD, "."}, {TK_NAME_WORD, "x."}}},
      {"12 0x1F 0X0 0x", {{TK_INTEGER, "12"}, {TK_INTEGER, "0x1F"}, {TK_INTEGER, "0X0"},
        {TK_INTEGER, "0"}, {TK_NAME_WORD, "x"}}},
      {"1e5 1E+5 .5 .5e3 0.0E+0 1e", {{TK_DECIMAL, "1e5"}, {TK_DECIMAL, "1E+5"}, {TK_DECIMAL, ".5"},
        {TK_DECIMAL, ".5e3"}, {TK_DECIMAL, "0.0E+0"}, {TK_INTEGER, "1"}, {TK_NAME_WORD, "e"}}},
      {"'a\"b' \"a'b\" 'ab", {{TK_STRING, "'a\"b'"}, {TK_STRING, "\"a'b\""}, {TK_BAD, "'"},
        {TK_NAME_WORD, "ab"}}},
      {":= += -= *= /= %= ^= **=", {{TK_ASSIGN, ":="}, {TK_PLUS_ASSIGN, "+="},
        {TK_MINUS_ASSIGN, "-="}, {TK_MUL_ASSIGN, "*="}, {TK_DIV_ASSIGN, "/="},
        {TK_MOD_ASSIGN, "%="}, {TK_POW_ASSIGN, "^="}, {TK_POW_ASSIGN, "**="}}},
      {".or. .AND. .Not. ! = == != <> <= >=", {{TK_OR, ".or."}, {TK_AND, ".AND."},
        {TK_NOT, ".Not."}, {TK_NOT, "!"}, {TK_EQUAL, "="}, {TK_EXACT_EQUAL, "=="},
        {TK_NOT_EQUAL, "!="}, {TK_NOT_EQUAL, "<>"}, {TK_LESS_EQUAL, "<="}, {TK_GREATER_EQUAL, ">="}}},
      {"** ^ ++ -- -> a+++b", {{TK_POW, "**"}, {TK_POW, "^"}, {TK_INC, "++"}, {TK_DEC, "--"},
        {TK_ALIAS, "->"}, {TK_NAME_WORD, "a"}, {TK_INC, "++"}, {TK_PLUS, "+"}, {TK_NAME_WORD, "b"}}},
      {"(){},:@|<>$#+-*/%", {{TK_LPAREN, "("}, {TK_RPAREN, ")"}, {TK_LBRACE, "{"},
        {TK_RBRACE, "}"}, {TK_COMMA, ","}, {TK_COLON, ":"}, {TK_AT, "@"}, {TK_BAR, "|"},
        {TK_NOT_EQUAL, "<>"}, {TK_DOLLAR, "$"}, {TK_HASH, "#"}, {TK_PLUS, "+"}, {TK_MINUS, "-"},
        {TK_STAR, "*"}, {TK_SLASH, "/"}, {TK_PERCENT, "%"}}},
      {"\x01\n\xC9", {{TK_BAD, "\x01"}, {TK_BAD, "\n"}, {TK_BAD, "\xC9"}}},
      // a dotted word is cut before a word operator: .OR., then .AND., then .NOT.
      {"a.and.b", {{TK_NAME_WORD, "a"}, {TK_AND, ".and."}, {TK_NAME_WORD, "b"}}},
      {"x.y.NOT.z", {{TK_NAME_WORD, "x.y"}, {TK_NOT, ".NOT."}, {TK_NAME_WORD, "z"}}},
      {"a.and.b.or.c", {{TK_NAME_WORD, "a.and.b"}, {TK_OR, ".or."}, {TK_NAME_WORD, "c"}}},
      {"x.ORDER 1.and.2", {{TK_NAME_WORD, "x.ORDER"}, {TK_NAME_WORD, "1"}, {TK_AND, ".and."},
        {TK_INTEGER, "2"}}},
      // "[" is a subscript after an operand, else a string up to the first "]"
      {"[a[1]] x[1]", {{TK_STRING, "[a[1]"}, {TK_RBRACKET, "]"}, {TK_NAME_WORD, "x"},
        {TK_LBRACKET, "["}, {TK_INTEGER, "1"}, {TK_RBRACKET, "]"}}},
      {"([a]) ) [a] [b", {{TK_LPAREN, "("}, {TK_STRING, "[a]"}, {TK_RPAREN, ")"},
        {TK_RPAREN, ")"}, {TK_LBRACKET, "["}, {TK_NAME_WORD, "a"}, {TK_RBRACKET, "]"},
        {TK_LBRACKET, "["}, {TK_NAME_WORD, "b"}}},
      {"+ [b", {{TK_PLUS, "+"}, {TK_BAD, "["}, {TK_NAME_WORD, "b"}}},
      {"a ; b", {{TK_NAME_WORD, "a"}}},
  };
  for (const ScanRow& r : rows) {
    SCOPED_TRACE(r.text);
    std::vector<Token> got = Scan(r.text);
    // The sizes must agree before the loop indexes both lists. ASSERT leaves the test at once, so
    // the rows after a size mismatch are not run.
    ASSERT_EQ(got.size(), r.tokens.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].terminal, r.tokens[i].terminal) << "token " << i;
      EXPECT_EQ(got[i].text, r.tokens[i].text) << "token " << i;
    }
  }
}

// Once the end is reached, further calls must return TK_END again without moving. In "x  ;y" the
// word is at 0, the blanks at 1 and 2 and the ";" at 3, so tokenStart stays 3 and the "y" is never
// read.
TEST(ExpressionScanner, EndOfInputIsSticky) {
  ExprScanner scanner;
  ExprScannerReset(scanner, "x  ;y");
  EXPECT_EQ(ExprScannerNext(scanner), TK_NAME_WORD);
  EXPECT_EQ(ExprScannerNext(scanner), TK_END);
  EXPECT_EQ(scanner.tokenStart, 3u);
  EXPECT_EQ(ExprScannerNext(scanner), TK_END);
  EXPECT_EQ(scanner.tokenStart, 3u);
}

// n opening parentheses around "a": the stack holds the start state, the n
// parentheses, "a" (later the expression list) and the first ")".
std::string Nested(int n) { return std::string(n, '(') + "a" + std::string(n, ')'); }

TEST(ExpressionExtent, StackLimit) {
  // One start state, n parentheses, the "a" and one ")" make n + 3 entries, so the deepest nesting
  // that fits is the limit less 3.
  const int deepest = kExpressionStackLimit - 3;
  EXPECT_EQ(Plain(Nested(deepest)), Nested(deepest));
  EXPECT_EQ(Marker(Nested(deepest)), Nested(deepest));
  // With one parenthesis more, the first ")" no longer fits on the stack. The plain form ends just
  // before it; the marker form finds no cut that closes the parentheses and returns nothing.
  const std::string tooDeep = Nested(deepest + 1);
  EXPECT_EQ(Plain(tooDeep), tooDeep.substr(0, tooDeep.find(')')));
  EXPECT_EQ(Marker(tooDeep), "");
  // Here the parentheses alone fill the stack: beside the start state there is room for the limit
  // less 1 of them.
  EXPECT_EQ(Plain(Nested(1000)), std::string(kExpressionStackLimit - 1, '('));
}

TEST(ExpressionExtent, ExaminesAtMostTheWorkBufferText) {
  // A single word exactly as long as the examined text. What is appended to it below lies past
  // that limit, so even the "y" that would lengthen the word leaves the result unchanged.
  const std::string fits(kExpressionMaxText, 'x');
  EXPECT_EQ(Plain(fits), fits);
  EXPECT_EQ(Marker(fits), fits);
  EXPECT_EQ(Plain(fits + "y + 1"), fits);
  EXPECT_EQ(Marker(fits + "y"), fits);
  // The sum grows by two characters at a time and ends at the limit or one short of it. In both
  // cases the "z" lies beyond the examined text, and the blank before it is at most a trailing
  // one, which is dropped.
  std::string sum = "1";
  while (sum.size() + 2 <= kExpressionMaxText) sum += "+1";
  EXPECT_EQ(Plain(sum + " z"), sum);
  // The plain form stops when the stack is full. Its stop is at a "(", which the marker form takes
  // as a group; as the group never closes, it reaches to the end of the examined text, as in the
  // row "([abc".
  const std::string huge(kStatementCapacity - 1, '(');
  EXPECT_EQ(Plain(huge), std::string(kExpressionStackLimit - 1, '('));
  EXPECT_EQ(Marker(huge), std::string(kExpressionMaxText, '('));
}

// The marker form shortens a failed text one character at a time until a
// complete expression remains; that it skips cuts which cannot parse must not
// change the result. Reference: every cut tried, longest first.
bool ParsesWhole(const std::string& text) {
  // The appended ";" ends the input for the scanner, so a result of 1 means that the whole text
  // was accepted. The buffer is reused by each call, and snprintf cuts a text that does not fit
  // it.
  static char work[kExpressionWorkCapacity];
  std::snprintf(work, sizeof work, "%s;", text.c_str());
  ExprScanner scanner;
  ExprScannerReset(scanner, work);
  // The lambda captures nothing, so the scanner has to travel through the parser's void pointer
  // and is cast back on each call.
  return ExpressionParse([](void* s) { return ExprScannerNext(*static_cast<ExprScanner*>(s)); },
                         &scanner) == 1;
}

std::string ShortenedByEveryCut(const std::string& text) {
  // The decrement follows the test, so n runs from size - 1 down to 1: the full text and the empty
  // one are not tried, and an empty input skips the loop. For "a +" the first cut is "a " with n =
  // 2; it parses, and trimming the blank from index 1 backwards leaves "a".
  for (size_t n = text.size(); n-- > 1;) {
    if (ParsesWhole(text.substr(0, n))) return text.substr(0, text.find_last_not_of(" \t", n - 1) + 1);
  }
  return "";
}

// The marker extent of `text` against every cut tried, where it shortens.
void ExpectShortenedAsEveryCut(const std::string& text) {
  // The plain extent has lost the blanks before its stop. Stepping over them again finds the
  // character at which the parser gave up, which decides whether the marker form shortens at all.
  std::string plain = Plain(text);
  size_t stop = plain.size();
  while (stop < text.size() && (text[stop] == ' ' || text[stop] == '\t')) ++stop;
  // The size test must come before strchr: at the end of the text the character is the terminating
  // null, which strchr would find in any string, and texts that ought to be checked would be
  // passed over.
  if (ParsesWhole(text.substr(0, stop)) || (stop < text.size() && std::strchr("({[<,", text[stop]))) {
    return;  // accepted, a swallowed group, or a stop at ","
  }
  EXPECT_EQ(Marker(text), ShortenedByEveryCut(text)) << text;
}

TEST(ExpressionExtent, ShorteningMatchesCuttingEveryCharacter) {
  // The pieces include halves of longer tokens, such as "1e" with "e+3" or a lone quote, so that
  // joining them makes tokens that a cut can split or change.
  const char* const pieces[] = {"a", " ", "(", ")", "[", "]", "}", ",", ":", ":=", "+", "++", "*",
                                ".and.", ".", "1", "1e", "e+3", "'", "'x'", "<x>", "&x", "->",
                                "#", ";", "\\", "?", "$", "x.y", "a.or.b", "NIL", ".T.", "bc", "Nilx"};
  // The seed is fixed, so each run tries the same 6000 texts and a failure can be repeated.
  std::mt19937 rng(4094);
  for (int round = 0; round < 6000; ++round) {
    std::string text;
    // Each text is made of 1 to 12 pieces; the count is drawn once, before the loop.
    for (int k = 1 + static_cast<int>(rng() % 12); k > 0; --k) text += pieces[rng() % std::size(pieces)];
    ExpectShortenedAsEveryCut(text);
    // Stops at the first text that fails, so that one error does not flood the output with
    // thousands of reports.
    if (HasFailure()) return;
  }
}

// Tokens read out of long runs of word characters ("a+b+c...",
// "x.OR..OR.") come from the recognizer's index of the runs: the same
// tokens as walking each run, the same extents, and the same cuts.
std::vector<Token> ScanIndexed(const std::string& text) {
  // Both objects are reused between calls, so the index must be reset for the new text before a
  // scanner uses it. The text is copied into the buffer first because the index is set up over
  // that copy, and the token texts are cut from it as well.
  static WordRuns runs;
  static char work[kExpressionWorkCapacity];
  std::snprintf(work, sizeof work, "%s", text.c_str());
  WordRunsReset(runs, work, static_cast<unsigned>(std::strlen(work)));
  ExprScanner scanner;
  // The index passed as third argument is the only difference from the scan in Scan, so any
  // difference in the tokens comes from reading through it.
  ExprScannerReset(scanner, work, &runs);
  std::vector<Token> tokens;
  for (int t = ExprScannerNext(scanner); t != TK_END; t = ExprScannerNext(scanner)) {
    tokens.push_back({t, std::string(work + scanner.tokenStart, scanner.tokenEnd - scanner.tokenStart)});
  }
  return tokens;
}

TEST(ExpressionExtent, LongWordRunsReadAsWalked) {
  // The order matters: odd rounds draw from the first 16 pieces only, up to "_", which keep the
  // runs unbroken. A new piece that ends a run belongs behind them, and a change to the first
  // group needs the 16 adjusted.
  const char* const pieces[] = {"a", "1", ".", "+", "-", "&", "\\", "?", "$", "*", ".or.", ".AND.", ".Not.",
                                "x.y", "e", "_", "c:", " ", "(", ")", ",", "'", "[", "]", "1e+3", ".T."};
  std::mt19937 rng(64);
  for (int round = 0; round < 600; ++round) {
    std::string text;
    // At least kWordRunIndexFrom characters, plus 0 to 399 more. The last piece may carry the text
    // a little past this length.
    const size_t length = kWordRunIndexFrom + rng() % 400;
    // Mostly run characters, so that the runs are long.
    while (text.size() < length) text += pieces[rng() % (round % 2 ? 16 : std::size(pieces))];
    // Both readings must give the same token count, terminals and texts. ASSERT ends the test at
    // the first difference, which also keeps the indexing below within both lists.
    const std::vector<Token> walked = Scan(text.c_str());
    const std::vector<Token> indexed = ScanIndexed(text);
    ASSERT_EQ(walked.size(), indexed.size()) << text;
    for (size_t i = 0; i < walked.size(); ++i) {
      ASSERT_EQ(walked[i].terminal, indexed[i].terminal) << text << " at token " << i;
      ASSERT_EQ(walked[i].text, indexed[i].text) << text << " at token " << i;
    }
    // The same text then goes through the whole marker entry, which checks that the extents and
    // the cuts are right for long runs too.
    ExpectShortenedAsEveryCut(text);
    if (HasFailure()) return;
  }
}

TEST(WordRuns, CutTextEndsEveryRun) {
  static WordRuns runs;
  // A writable array, because the test later puts a ";" into it. The positions used below are: "."
  // at 3, ".or." at 7 to 10, the backslash at 14 and "?" at 18.
  char text[] = "abc.def.or.ghi\\jkl?mnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
  const auto length = static_cast<unsigned>(std::strlen(text));
  WordRunsReset(runs, text, length);
  EXPECT_EQ(WordRunLength(&runs, text, RunWord), length);  // builds the index
  EXPECT_TRUE(runs.built);
  // The dotted run ends at the backslash, 14 characters in, although the word run covers the whole
  // text.
  EXPECT_EQ(WordRunLength(&runs, text, RunDotted), 14u);
  // A run length is counted from the given position, and a full stop is no character of this
  // class, so the run there is empty.
  EXPECT_EQ(WordRunLength(&runs, text + 3, RunWild), 0u);
  EXPECT_EQ(WordRunFind(&runs, text, length, MarkOr), 7u);
  EXPECT_EQ(WordRunFind(&runs, text, length, MarkQuestion), 18u);
  WordRunsCut(runs, 10);  // ".or" stays, ".or." does not
  text[10] = ';';
  EXPECT_EQ(WordRunLength(&runs, text, RunWord), 10u);
  // A search without a hit returns the end it was given. The ".or." at 7 would need the character
  // at 10, now cut off, so the answer is 10, as it is for the backslash at 14; the full stop at 3
  // is still found.
  EXPECT_EQ(WordRunFind(&runs, text, 10, MarkOr), 10u);
  EXPECT_EQ(WordRunFind(&runs, text, 10, MarkDot), 3u);
  EXPECT_EQ(WordRunFind(&runs, text, 10, MarkBackslash), 10u);
  WordRunsCut(runs, 40);  // a cut never lengthens the text again
  // The text still ends at 10, so from position 4 there are 6 characters left, not the 36 that an
  // end at 40 would give.
  EXPECT_EQ(WordRunLength(&runs, text + 4, RunWord), 6u);
}

TEST(ExpressionExtent, NullArgumentsAreRefused) {
  // The buffer and the length hold recognizable values, so the checks at the end of the loop show
  // that a refused call returns 0 and writes to neither.
  char out[8] = "keep";
  unsigned length = 7;
  for (auto entry : {PlainExpressionExtent, MarkerExpressionExtent}) {
    EXPECT_EQ(entry(nullptr, out, sizeof out, &length), 0);
    EXPECT_EQ(entry("a", nullptr, sizeof out, &length), 0);
    EXPECT_EQ(entry("a", out, sizeof out, nullptr), 0);
    EXPECT_STREQ(out, "keep");
    EXPECT_EQ(length, 7u);
  }
}

TEST(ExpressionExtent, OutputIsCutToItsSize) {
  for (auto entry : {PlainExpressionExtent, MarkerExpressionExtent}) {
    char out[8];
    unsigned length = 99;
    // Eight bytes hold seven characters and the terminating null. The length reports what was
    // written, not the full extent.
    EXPECT_EQ(entry("abcdefg + 1 x", out, 8, &length), 1);
    EXPECT_STREQ(out, "abcdefg");
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(entry("abcdef + 1", out, 8, &length), 1);
    // Blanks are dropped at the stop of the parse, not at the cut made by the output size, so the
    // blank after "abcdef" stays and counts.
    EXPECT_STREQ(out, "abcdef ");
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(entry("abc", out, 1, &length), 1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(length, 0u);
    // With size 0 not even a terminating null may be written. The buffer is filled first to show
    // that; the call still succeeds and sets the length to 0.
    std::strcpy(out, "keep");
    EXPECT_EQ(entry("abc", out, 0, &length), 1);
    EXPECT_STREQ(out, "keep");
    EXPECT_EQ(length, 0u);
  }
}

// ---- the LR parser against an Earley recognizer of the same grammar

struct Grammar {
  // Points at the parser's own productions and is not owned here. Both recognizers thus work from
  // the same rules, and a change of the grammar needs no second copy in the test.
  const ExprProduction* rules;
  int count;
  std::vector<bool> nullable;
  std::vector<int> height;                 // of a shortest derivation, per production
  std::vector<std::vector<int>> byLhs;     // productions of each nonterminal
  // A production of length L has L + 1 dot positions, so each one takes that many numbers. With
  // lengths 2 and 3 the bases are 0 and 3, and there are 7 items in all.
  std::vector<int> itemBase;               // item (production, dot) is itemBase + dot
  int items = 0;
};

// Loads the productions and derives the tables for the Earley recognizer and for Derive. Item
// numbers come from one pass; nullable symbols and heights depend on each other through recursive
// rules and are repeated until nothing changes.
Grammar LoadGrammar() {
  Grammar g;
  g.rules = ExpressionGrammar(g.count);
  g.nullable.assign(EXPR_SYMBOL_COUNT, false);
  g.byLhs.resize(EXPR_SYMBOL_COUNT);
  for (int p = 0; p < g.count; ++p) {
    g.byLhs[g.rules[p].lhs].push_back(p);
    g.itemBase.push_back(g.items);
    g.items += g.rules[p].length + 1;
  }
  // 1000 means that no derivation is known yet, and terminals have height 0. A production with an
  // unknown symbol comes to 1001, which is not below 1000, so nothing is recorded until all its
  // symbols are known.
  std::vector<int> symbolHeight(EXPR_SYMBOL_COUNT, 1000);
  for (int t = 0; t < kExprTerminalCount; ++t) symbolHeight[t] = 0;
  g.height.assign(g.count, 1000);
  // The loop ends because each change goes one way: a symbol only becomes nullable and a height
  // only falls.
  for (bool changed = true; changed;) {
    changed = false;
    for (int p = 0; p < g.count; ++p) {
      const ExprProduction& r = g.rules[p];
      // A production with an empty right side skips the loop below, so it is nullable with height
      // 0. Otherwise the height is one more than that of its highest symbol, and a terminal, never
      // nullable, makes the production not empty.
      bool empty = true;
      int h = 0;
      for (int i = 0; i < r.length; ++i) {
        empty = empty && g.nullable[r.rhs[i]];
        h = std::max(h, symbolHeight[r.rhs[i]] + 1);
      }
      if (empty && !g.nullable[r.lhs]) g.nullable[r.lhs] = changed = true;
      if (h < g.height[p]) g.height[p] = h, changed = true;
      if (h < symbolHeight[r.lhs]) symbolHeight[r.lhs] = h, changed = true;
    }
  }
  return g;
}

// Index of the first terminal (TK_END appended) that no sentence can have
// after the ones before it; -1 when the terminals are a sentence.
int EarleyStop(const Grammar& g, std::vector<int> input) {
  // With the end appended, stopping there is reported like any other stop: for two terminals that
  // only lack a continuation the result is 2.
  input.push_back(TK_END);
  // A production of which the first `dot` symbols have been matched, begun at input position
  // `origin`.
  struct Item {
    int production, dot, origin;
  };
  const size_t n = input.size();
  std::vector<std::vector<Item>> sets(n + 1);
  // One array serves all sets, as an entry remembers only the last set its item joined; 0 means
  // none. This works because step i adds to set i only items with the dot at the start or behind a
  // nonterminal, and to set i + 1 only items with the dot behind a terminal, so the two never
  // overwrite each other's entries.
  std::vector<size_t> inSet(static_cast<size_t>(g.items) * (n + 1));  // set number + 1 holding it
  auto add = [&](size_t at, Item item) {
    size_t key = static_cast<size_t>(item.origin) * static_cast<size_t>(g.items) +
                 static_cast<size_t>(g.itemBase[item.production] + item.dot);
    if (inSet[key] != at + 1) inSet[key] = at + 1, sets[at].push_back(item);
  };
  // Production 0 is the start rule. Its dot must pass the appended TK_END for the input to count
  // as a sentence.
  add(0, {0, 0, 0});
  for (size_t i = 0; i < n; ++i) {
    // Set i grows while it is read, so the loop goes by index and tests the size anew; the item is
    // copied because a push_back may move the elements.
    for (size_t k = 0; k < sets[i].size(); ++k) {
      const Item it = sets[i][k];
      const ExprProduction& r = g.rules[it.production];
      if (it.dot < r.length && r.rhs[it.dot] < kExprTerminalCount) {
        if (input[i] == r.rhs[it.dot]) add(i + 1, {it.production, it.dot + 1, it.origin});
      } else if (it.dot < r.length) {
        for (int q : g.byLhs[r.rhs[it.dot]]) add(i, {q, 0, static_cast<int>(i)});
        // A nullable symbol is stepped over at once. Its empty production may have been completed
        // in this same set before the present item arrived, and that completion would not be
        // repeated for it.
        if (g.nullable[r.rhs[it.dot]]) add(i, {it.production, it.dot + 1, it.origin});
      } else {
        // A finished production advances the items that waited for its left side where it began.
        // If it began at i, this is the very set being extended: the reference to the vector stays
        // valid, but its elements may move, hence the copy of each item.
        const std::vector<Item>& from = sets[static_cast<size_t>(it.origin)];
        for (size_t j = 0; j < from.size(); ++j) {
          const Item up = from[j];
          const ExprProduction& u = g.rules[up.production];
          if (up.dot < u.length && u.rhs[up.dot] == r.lhs) add(i, {up.production, up.dot + 1, up.origin});
        }
      }
    }
    // Nothing could consume this terminal, so it is the first that cannot follow the ones before
    // it.
    if (sets[i + 1].empty()) return static_cast<int>(i);
  }
  return -1;
}

// Hands a terminal list to the parser. `next` also counts the calls, which ParserStop uses to find
// the stop.
struct TokenFeed {
  const std::vector<int>* tokens;
  size_t next;
};

// Returns TK_END for each call past the end, and counts these calls as well.
int FeedNext(void* context) {
  auto* feed = static_cast<TokenFeed*>(context);
  size_t i = feed->next++;
  return i < feed->tokens->size() ? (*feed->tokens)[i] : TK_END;
}

// The terminal that the parser refused is the last one it fetched, so its index is the call count
// less one. Refusing the second of two terminals gives 1, refusing the end behind them gives 2,
// the same numbering as EarleyStop.
int ParserStop(const std::vector<int>& tokens) {
  TokenFeed feed{&tokens, 0};
  return ExpressionParse(FeedNext, &feed) ? -1 : static_cast<int>(feed.next) - 1;
}

// Appends a random sentence of the symbol by expanding its productions from left to right.
void Derive(const Grammar& g, int symbol, int depth, std::mt19937& rng, std::vector<int>& out) {
  if (symbol < kExprTerminalCount) {
    out.push_back(symbol);
    return;
  }
  std::vector<int> choices;
  // Past these limits only productions of least height are chosen. Each symbol of such a
  // production has a smaller height than the one it came from, so the recursion ends; the 24 is no
  // hard bound, since symbols already pending are still expanded.
  bool shortest = depth > 30 || out.size() > 24;
  int best = 1000;
  for (int p : g.byLhs[symbol]) best = std::min(best, g.height[p]);
  for (int p : g.byLhs[symbol]) {
    if (!shortest || g.height[p] == best) choices.push_back(p);
  }
  const ExprProduction& r = g.rules[choices[rng() % choices.size()]];
  for (int i = 0; i < r.length; ++i) Derive(g, r.rhs[i], depth + 1, rng, out);
}

// The marker form's shortening skips a cut inside an unclosed bracket that
// reads no closer; it may because every production closes what it opens.
TEST(ExpressionParser, EveryProductionClosesTheBracketsItOpens) {
  int count = 0;
  const ExprProduction* grammar = ExpressionGrammar(count);
  // An empty grammar would let the loop below pass without checking anything.
  ASSERT_GT(count, 0);
  for (int p = 0; p < count; ++p) {
    int open = 0;
    for (int i = 0; i < grammar[p].length; ++i) {
      const int symbol = grammar[p].rhs[i];
      if (symbol == TK_LPAREN || symbol == TK_LBRACKET || symbol == TK_LBRACE) ++open;
      if (symbol == TK_RPAREN || symbol == TK_RBRACKET || symbol == TK_RBRACE) --open;
      // Checked after each symbol, so that a production which closes before it opens fails even
      // when its total comes to 0.
      EXPECT_GE(open, 0) << "production " << p;
    }
    EXPECT_EQ(open, 0) << "production " << p;
  }
}

// Only reduce/reduce conflicts are required to be absent. The comparison with the Earley
// recognizer below checks what the tables really accept.
TEST(ExpressionParser, TablesAreBuiltWithoutReduceConflicts) {
  ExprTableFacts facts = ExpressionTableFacts();
  EXPECT_EQ(facts.ok, 1);
  EXPECT_GT(facts.states, 0);
  EXPECT_EQ(facts.reduceReduceConflicts, 0);
}

TEST(ExpressionParser, StopsWhereTheGrammarAllowsNoContinuation) {
  const Grammar g = LoadGrammar();
  // Every ordered pair of terminals from 1 up is tried before the random sentences, so short
  // inputs are covered in full.
  for (int a = 1; a < kExprTerminalCount; ++a) {
    for (int b = 1; b < kExprTerminalCount; ++b) {
      std::vector<int> tokens{a, b};
      ASSERT_EQ(ParserStop(tokens), EarleyStop(g, tokens)) << a << " " << b;
    }
  }
  std::mt19937 rng(20240607);
  for (int round = 0; round < 1000; ++round) {
    std::vector<int> tokens;
    Derive(g, NT_EXPRESSION, 0, rng, tokens);
    // Picks a position in the sentence. An extra of 1 admits the place behind the last terminal,
    // needed for inserting there; with 0 the sentence must not be empty, because its size is the
    // divisor.
    auto at = [&](size_t extra) { return rng() % (tokens.size() + extra); };
    int anyTerminal = 1 + static_cast<int>(rng() % (kExprTerminalCount - 1));
    // One round in five keeps the sentence as derived; the others replace, insert or remove one
    // terminal or cut off the tail. A changed sentence may still be valid, so the test demands
    // only that both recognizers give the same answer, -1 included.
    switch (round % 5) {
      case 1: tokens[at(0)] = anyTerminal; break;
      case 2: tokens.insert(tokens.begin() + static_cast<long>(at(1)), anyTerminal); break;
      case 3: tokens.erase(tokens.begin() + static_cast<long>(at(0))); break;
      case 4: tokens.resize(at(0)); break;
      default: break;
    }
    ASSERT_EQ(ParserStop(tokens), EarleyStop(g, tokens)) << "round " << round;
  }
}

}  // namespace
