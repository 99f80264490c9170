// The line scanner: comments, logical lines with continuations and
// protected strings, tokens, and the pending blanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "source/context.h"
#include "vrk_limits.h"
#include "scan/line_scanner.h"
#include "scan_support.h"

namespace {

// Feeds short texts to the line scanner and checks, as a case needs, the result, the text left
// unread, the output written and the warnings or errors reported. A source keeps its position and
// line number between calls, so several tests call the scanner repeatedly on one source to see
// where the previous call stopped. Output and reports build up in shared state, so loops that look
// at them row by row reset the output or compare just the newly added reports. Fatal cases run
// inside StopValueOf, which gives -1 when the code finishes and otherwise the error code less
// kStopValueBase.
class LineScanner : public ScanTest {
 protected:
  // Reads one logical line from `source`; "(none)" when there is none.
  static std::string Line(SourceFile* source, std::size_t capacity = kStatementCapacity) {
    // The fill is not zero, so the returned text ends properly only if ReadLogicalLine wrote the
    // NUL itself. The extra byte lies beyond the capacity it is told about.
    std::vector<char> buffer(capacity + 1, '\x7f');
    // A line that holds nothing but a comment comes back as "", so the missing line needs a text
    // of its own.
    if (!ReadLogicalLine(source, buffer.data(), capacity, 0)) return "(none)";
    return buffer.data();
  }

  // Every token up to the end of the text.
  static std::vector<std::string> Tokens(SourceFile* source, int mode) {
    // ReadToken also gives 0 for a string left open at the line end, so a text with such a string
    // would end the list early.
    std::vector<std::string> tokens;
    char buffer[kLineTokenCapacity];
    while (ReadToken(source, buffer, sizeof buffer, mode)) tokens.emplace_back(buffer);
    return tokens;
  }

  static constexpr int kOverflow = ErrBufferOverflow - kStopValueBase;
};

// ---- SkipBlanksAndComments, SkipLineComment, SkipBlockComment

TEST_F(LineScanner, SkipBlanksAndCommentsStopsBeforeTheFirstSignificantCharacter) {
  struct Row {
    const char* text;
    int mode;
    int result;
    const char* rest;
    const char* output;
  };
  // A leading "*" opens a comment in ScanLineStart but is ordinary text in ScanInline. A single
  // "&" or "/" needs a look at the character after it, and must still be unread afterwards.
  // ScanKeepBlanks stops at the first blank. The result is 0 once the text is used up.
  const Row rows[] = {
      {"  \t x", ScanLineStart, 1, "x", ""},
      {"// c\nx", ScanInline, 1, "\nx", ""},
      {"&& c\nx", ScanInline, 1, "\nx", ""},
      {"* c\nx", ScanLineStart, 1, "\nx", ""},
      {"* c\nx", ScanInline, 1, "* c\nx", ""},
      {"/* a\nb */ /* c */x", ScanInline, 1, "x", "\n"},
      {"&x", ScanInline, 1, "&x", ""},
      {"/x", ScanInline, 1, "/x", ""},
      {"  &", ScanInline, 1, "&", ""},
      {"  /", ScanInline, 1, "/", ""},
      {"  x", ScanKeepBlanks, 1, "  x", ""},
      {"   // c", ScanInline, 0, "", ""},
      {"", ScanLineStart, 0, "", ""},
      {"x  ", ScanLineStart, 1, "x  ", ""},  // at a character nothing skips
      {"#x", ScanInline, 1, "#x", ""},
      {"\nx", ScanLineStart, 1, "\nx", ""},  // a line end stays, and its line is not counted
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // Without this the line end written by the block comment row would show up in the rows after
    // it.
    gContext->output.current->text->count = 0;
    SourceFile* s = Source(r.text);
    EXPECT_EQ(SkipBlanksAndComments(s, r.mode, 0), r.result);
    EXPECT_EQ(Rest(s), r.rest);
    EXPECT_EQ(OutputText(), r.output);
    EXPECT_EQ(s->line, 1 + static_cast<int>(std::count(r.text, r.text + std::strlen(r.text) - std::strlen(r.rest), '\n')));
  }
  EXPECT_STREQ(gContext->source.pendingBlanks, "") << "nothing collected without collect";
}

TEST_F(LineScanner, SkipBlanksAndCommentsCollectsLeadingBlanksOnRequest) {
  SourceFile* s = Source(" \t x");
  // The last argument asks for collecting: the blanks are skipped as usual, but are also kept
  // exactly as written, tab included.
  EXPECT_EQ(SkipBlanksAndComments(s, ScanLineStart, 1), 1);
  EXPECT_STREQ(gContext->source.pendingBlanks, " \t ");
}

// The text starts behind the comment's opening characters, which the caller has already read. The
// line end stays unread, so the line number stays at 3; a comment that runs to the end of the text
// gives 0.
TEST_F(LineScanner, SkipLineCommentLeavesTheLineEnd) {
  SourceFile* s = Source("note\nx", 3);
  EXPECT_EQ(SkipLineComment(s), 1);
  EXPECT_EQ(Rest(s), "\nx");
  EXPECT_EQ(s->line, 3);
  SourceFile* t = Source("note");
  EXPECT_EQ(SkipLineComment(t), 0);
}

TEST_F(LineScanner, SkipBlockCommentWritesItsLineEnds) {
  SourceFile* s = Source(" a\n*\n**/x", 1);
  EXPECT_EQ(SkipBlockComment(s), 1);
  EXPECT_EQ(Rest(s), "x");
  EXPECT_EQ(OutputText(), "\n\n");
  EXPECT_EQ(s->line, 3);
  EXPECT_EQ(ReportLines(), "");
}

TEST_F(LineScanner, SkipBlockCommentWarnsAtTheEndOfTheTextEvenUnderNoError) {
  SetNoError(true);
  SourceFile* s = SourceCreateForText(" a\nb *", 4);
  std::size_t n = std::strlen("inc.ch") + 1;
  // The size includes the terminating NUL, which memcpy then copies along with the name.
  s->name = static_cast<char*>(ndbgmalloc(static_cast<unsigned>(n)));
  std::memcpy(s->name, "inc.ch", n);
  SourceGuard guard(s);
  EXPECT_EQ(SkipBlockComment(s), 0);
  EXPECT_EQ(ReportLines(), "inc.ch:5: warning PP113\n");
  EXPECT_EQ(OutputText(), "\n");
}

// ---- ReadLogicalLine

struct LogicalLineRow {
  const char* text;
  const char* line;
  const char* output;  // written while reading
  const char* rest;    // left unread
};

// A ";" with nothing but blanks or comments after it on its line joins the next line: it becomes
// one blank and the next line's leading blanks go. So "x := 1 + ;" and "  2" give "x := 1 +  2",
// with one blank from before the ";" and one in its place. The joined line end goes to the output,
// while the line end that finishes the statement stays unread. A ";" followed by more text ends
// the statement and is kept.
TEST_F(LineScanner, ReadLogicalLine) {
  // The bracket rows depend on what precedes "[". After a letter or digit, or at the start of the
  // line, it is plain text and "//" still opens a comment; after ":=", ")" or a byte such as 0xE9
  // it opens a string, which protects "//" and ";" up to the "]".
  const LogicalLineRow rows[] = {
      {"x := 1 + ;\n  2\n", "x := 1 +  2", "\n", "\n"},
      {"a := 1; b := 2\n", "a := 1;", "", "b := 2\n"},
      {"x := 1 ; // note\n y\n", "x := 1  y", "\n", "\n"},
      {"x := 1 ; /* c */ && more\n y\n", "x := 1  y", "\n", "\n"},
      {"x := 1;;\ny\n", "x := 1 y", "\n", "\n"},
      {"a ;\n b ;\n c\n", "a  b  c", "\n\n", "\n"},
      {"x := 1 // note\n", "x := 1 ", "", "\n"},
      {"x := 1 && note\n", "x := 1 ", "", "\n"},
      {"* comment\nx\n", "", "", "\nx\n"},
      {"  // only a comment\nx\n", "", "", "\nx\n"},
      {"x := 'a // b'\n", "x := 'a // b'", "", "\n"},
      {"x := \"a ; b\" ; y\n", "x := \"a ; b\" ;", "", "y\n"},
      {"x := [a // b]\n", "x := [a // b]", "", "\n"},
      {"x := [a ; b]\n", "x := [a ; b]", "", "\n"},
      {"a[1] // c\n", "a[1] ", "", "\n"},
      {"x := a [ b // c ]\n", "x := a [ b ", "", "\n"},
      {"x := 5 [ b // c ]\n", "x := 5 [ b ", "", "\n"},
      {"x := ) [ b // c ]\n", "x := ) [ b // c ]", "", "\n"},
      {"x := \xE9[ // ]\n", "x := \xE9[ // ]", "", "\n"},
      {"[a // b]\n", "[a ", "", "\n"},
      {"a/* c */b\n", "ab", "", "\n"},
      {"a /* one\ntwo */ b\n", "a  b", "\n", "\n"},
      {"x := 1 / 2 & 3\n", "x := 1 / 2 & 3", "", "\n"},
      {"a\x01\x07\x80\xFF\n", "a\x01\x07\x80\xFF", "", "\n"},
      {"a; ", "a;", "", ""},
      {"last", "last", "", ""},
  };
  for (const LogicalLineRow& r : rows) {
    SCOPED_TRACE(r.text);
    gContext->output.current->text->count = 0;
    SourceFile* s = Source(r.text);
    EXPECT_EQ(Line(s), r.line);
    EXPECT_EQ(OutputText(), r.output);
    EXPECT_EQ(Rest(s), r.rest);
  }
  // Reports pile up over the rows, so this one check covers them all.
  EXPECT_EQ(ReportLines(), "");
  EXPECT_STREQ(gContext->source.pendingBlanks, "");
}

TEST_F(LineScanner, ReadLogicalLineReadsStatementAfterStatement) {
  // The blank after a ";" is consumed with the statement before it, so the second call starts
  // right at "b". The final "c" ends at the line end and gets no ";".
  SourceFile* s = Source("a := 1; b := 2;c\n");
  EXPECT_EQ(Line(s), "a := 1;");
  EXPECT_EQ(Line(s), "b := 2;");
  EXPECT_EQ(Line(s), "c");
  EXPECT_EQ(Rest(s), "\n");
}

TEST_F(LineScanner, ReadLogicalLineCountsTheJoinedLines) {
  // Two line ends are joined, which takes the line from 10 to 12. The one after "c" is still
  // unread and not yet counted.
  SourceFile* s = Source("a + ;\n b + ;\n c\nd\n", 10);
  EXPECT_EQ(Line(s), "a +  b +  c");
  EXPECT_EQ(s->line, 12);
}

// A continuation that the end of the text cuts off ends the line there and
// is warning 116 at the continued line; one followed by a line is not.
TEST_F(LineScanner, ReadLogicalLineWarnsOfAContinuationAtTheEnd) {
  struct Row {
    const char* text;
    const char* line;
    const char* reports;
  };
  const Row rows[] = {
      {"a + ;\n", "a +  ", "test.prg:3: warning PP117\n"},  // the blank that stands for ";" kept
      {"a + ; // c\n   ", "a +  ", "test.prg:3: warning PP117\n"},
      {"a + ;;\n", "a +  ", "test.prg:3: warning PP117\n"},
      {"a + ;\nb\n", "a +  b", ""},
      {"a ; b\n", "a ;", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // The report log is not cleared between rows, so only the part beyond its earlier length
    // belongs to this row.
    const std::string before = ReportLines();
    EXPECT_EQ(Line(Source(r.text, 3)), r.line);
    EXPECT_EQ(ReportLines().substr(before.size()), r.reports);
  }
}

TEST_F(LineScanner, ReadLogicalLineHasNoLineWithoutText) {
  EXPECT_EQ(Line(Source("")), "(none)");
  // No line end follows the comments here. With one, the same call would succeed with an empty
  // line.
  EXPECT_EQ(Line(Source("  /* c */ // c")), "(none)");
  char buffer[8];
  EXPECT_EQ(ReadLogicalLine(nullptr, buffer, sizeof buffer, 0), 0);
  EXPECT_EQ(ReadLogicalLine(Source("x\n"), nullptr, 8, 0), 0);
}

TEST_F(LineScanner, ReadLogicalLineReportsAnOpenStringOnce) {
  const char* texts[] = {"x := \"abc\n", "x := 'abc ; d\n", "x := [abc\n"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    SourceFile* s = Source(std::string("\n") + text + "y\n", 1);
    SourceNextChar(s);  // now on line 2
    std::string line = Line(s);
    // The open string is returned as written. In the second text this keeps the ";", which is not
    // a continuation inside a string.
    EXPECT_EQ(line + "\n", std::string(text));
    EXPECT_EQ(Rest(s), "\ny\n");
  }
  EXPECT_EQ(ReportLines(), "test.prg:2: error PP525\ntest.prg:2: error PP525\ntest.prg:2: error PP525\n");
}

// The line processor asks for silence while a TEXT INTO block is ahead.
TEST_F(LineScanner, ReadLogicalLineIsSilentAboutAnOpenStringWhenAsked) {
  SourceFile* s = Source("x := \"abc\n");
  char buffer[32];
  // The last argument, 1, suppresses the report; the line itself is still returned.
  ASSERT_EQ(ReadLogicalLine(s, buffer, sizeof buffer, 1), 1);
  EXPECT_STREQ(buffer, "x := \"abc");
  EXPECT_EQ(ReportLines(), "");
}

TEST_F(LineScanner, ReadLogicalLineOpenStringStopsUnderNoError) {
  // In the default setting the same mistake is reported and reading goes on; here it stops the
  // call.
  SetNoError(true);
  SourceFile* s = Source("x := 'abc\n");
  char buffer[64];
  EXPECT_EQ(StopValueOf([&] { ReadLogicalLine(s, buffer, sizeof buffer, 0); }),
            ErrStringUnterminated - kStopValueBase);
}

TEST_F(LineScanner, ReadLogicalLineStopsAtAForbiddenControlCharacter) {
  SetNoError(true);
  const int forbidden[] = {0x03, 0x04, 0x05, 0x06, 0x0E, 0x0F, 0x12, 0x13, 0x14, 0x16, 0x17};
  for (int c : forbidden) {
    SCOPED_TRACE(c);
    std::string text = "x := ";
    text += static_cast<char>(c);
    text += "\n";
    SourceFile* s = Source(text);
    char buffer[64];
    EXPECT_EQ(StopValueOf([&] { ReadLogicalLine(s, buffer, sizeof buffer, 0); }),
              ErrSourceUnreadable - kStopValueBase);
  }
  // Inside a string the same characters are text.
  SourceFile* s = Source("x := '\x04\x17'\n");
  EXPECT_EQ(Line(s), "x := '\x04\x17'");
  // Lines before the one that holds such a character read as they stand.
  SourceFile* later = Source("a := 'b' + c\nx := \x13\n");
  char buffer[64];
  ASSERT_EQ(ReadLogicalLine(later, buffer, sizeof buffer, 0), 1);
  EXPECT_STREQ(buffer, "a := 'b' + c");
  // ReadLogicalLine leaves the line end unread. Unless it is taken here, the next call would begin
  // at that line end and not at the line with 0x13.
  SourceNextChar(later);  // the line end
  EXPECT_EQ(StopValueOf([&] { ReadLogicalLine(later, buffer, sizeof buffer, 0); }),
            ErrSourceUnreadable - kStopValueBase);
}

TEST_F(LineScanner, ReadLogicalLineReportsTheControlCharacterAtItsLine) {
  // SetNoError is not called here, so this error stops the call even in the default setting,
  // unlike an open string.
  SourceFile* s = Source("x := \x05\n", 9);
  char buffer[64];
  EXPECT_EQ(StopValueOf([&] { ReadLogicalLine(s, buffer, sizeof buffer, 0); }), ErrSourceUnreadable - kStopValueBase);
  EXPECT_EQ(ReportLines(), "test.prg:9: error PP514\n");
}

TEST_F(LineScanner, ReadLogicalLineCapacity) {
  SetNoError(true);
  const std::string nine = "abcdefghi";
  // The capacity includes the terminating NUL: nine characters fit in 10 and overflow 9. The
  // expectation sits inside the lambda because the line exists only if no stop occurs.
  int stop = StopValueOf([&] { EXPECT_EQ(Line(Source(nine + "\n"), 10), nine); });
  EXPECT_EQ(stop, -1);
  stop = StopValueOf([&] { Line(Source(nine + "\n"), 9); });
  EXPECT_EQ(stop, kOverflow);
  // So does a string, read as it stands.
  const std::string quoted = "'abcdefg'";
  stop = StopValueOf([&] { EXPECT_EQ(Line(Source(quoted + "\n"), 10), quoted); });
  EXPECT_EQ(stop, -1);
  stop = StopValueOf([&] { Line(Source(quoted + "\n"), 9); });
  EXPECT_EQ(stop, kOverflow);
  // The blank that replaces a continuing ";" counts as well.
  stop = StopValueOf([&] { EXPECT_EQ(Line(Source("abcd ;\nefg\n"), 10), "abcd  efg"); });
  EXPECT_EQ(stop, -1);
  // "abcd " is five characters, the blank for ";" makes six and "efgh" ten, which leaves no room
  // for the NUL. With "efg" the total is nine and fits.
  stop = StopValueOf([&] { Line(Source("abcd ;\nefgh\n"), 10); });
  EXPECT_EQ(stop, kOverflow);
  // A full statement buffer.
  std::string longest(kStatementCapacity - 1, 'x');
  stop = StopValueOf([&] { EXPECT_EQ(Line(Source(longest + "\n")), longest); });
  EXPECT_EQ(stop, -1);
  stop = StopValueOf([&] { Line(Source(longest + "x\n")); });
  EXPECT_EQ(stop, kOverflow);
}

// ---- BracketOpensString

TEST(BracketOpensString, LooksAtTheLastCharacterBeforeTheBlanks) {
  struct Row {
    const char* written;
    int opens;
  };
  // Trailing blanks are passed over first. A letter, digit or underscore then makes the bracket a
  // subscript, and so gives 0, as does having nothing before it. Other characters give 1,
  // including a closing bracket and a byte above 0x7F.
  const Row rows[] = {{"", 0},    {"   ", 0}, {"a", 0}, {"a  \t", 0}, {"_", 0}, {"9 ", 0},
                      {"x :=", 1}, {"( ", 1},  {")", 1}, {"]", 1},    {"\xE9", 1}, {"'s' ", 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.written);
    EXPECT_EQ(BracketOpensString(r.written, std::strlen(r.written)), r.opens);
  }
}

// ---- ReadToken

struct TokenRow {
  const char* text;
  int mode;
  std::vector<std::string> tokens;
};

TEST_F(LineScanner, ReadTokenSplitsSourceText) {
  // A run of blanks gives one token holding just its first character. A number takes a single
  // decimal point, so "1.5.2" splits into "1.5", "." and "2", and it ends at the first character
  // that cannot belong to it, as in "12abc". Brackets are single tokens here and never open a
  // string. The mode applies to every call, so in ScanLineStart the "*" after "a" starts a comment
  // too.
  const TokenRow rows[] = {
      {"a   b", ScanKeepBlanks, {"a", " ", "b"}},
      {"a   b", ScanInline, {"a", "b"}},
      {"\t\t x", ScanKeepBlanks, {"\t", "x"}},
      {"0x1F 1.5e-3 1. 12abc 0XaG", ScanInline, {"0x1F", "1.5e-3", "1.", "12", "abc", "0Xa", "G"}},
      {"1.5.2 2e+5 3E2x", ScanInline, {"1.5", ".", "2", "2e+5", "3E2", "x"}},
      {"'abc' \"d'e\"", ScanInline, {"'abc'", "\"d'e\""}},
      {"x := [a]", ScanInline, {"x", ":", "=", "[", "a", "]"}},
      {"a\nb", ScanInline, {"a", "\n", "b"}},
      {"* c\nx", ScanLineStart, {"\n", "x"}},
      {"* c\nx", ScanInline, {"*", "c", "\n", "x"}},
      {"a * b", ScanLineStart, {"a"}},
      {"a // c\nb", ScanInline, {"a", "\n", "b"}},
      {"a && c\nb", ScanInline, {"a", "\n", "b"}},
      {"a & b / c", ScanInline, {"a", "&", "b", "/", "c"}},
      {"a /* c */ b", ScanInline, {"a", "b"}},
      {"_x1.y", ScanInline, {"_x1", ".", "y"}},
      {"\xE9\xFF", ScanInline, {"\xE9", "\xFF"}},
  };
  for (const TokenRow& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(Tokens(Source(r.text), r.mode), r.tokens);
  }
}

TEST_F(LineScanner, ReadTokenGivesNoTokenForAStringOpenAtTheLineEnd) {
  SourceFile* s = Source("'abc\nx", 1);
  char buffer[kLineTokenCapacity];
  // A result of 0 alone does not mean the end of the text: here the buffer holds the partial
  // string, whereas at the real end it is empty. Unlike ReadLogicalLine, ReadToken consumes the
  // line end and reports nothing.
  EXPECT_EQ(ReadToken(s, buffer, sizeof buffer, ScanInline), 0);
  EXPECT_STREQ(buffer, "'abc");
  EXPECT_EQ(s->line, 2) << "the line end is consumed";
  EXPECT_EQ(ReadToken(s, buffer, sizeof buffer, ScanInline), 1);
  EXPECT_STREQ(buffer, "x");
  EXPECT_EQ(ReadToken(s, buffer, sizeof buffer, ScanInline), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(ReportLines(), "");
}

TEST_F(LineScanner, ReadTokenStopsAtANulInTheTextWhichIsThenFatal) {
  SourceFile* s = Source("ab", 4);
  s->buffer[1] = '\0';  // "a", NUL, end
  char buffer[kLineTokenCapacity];
  // The identifier ends in front of the NUL without consuming it, so the first call succeeds and
  // the second one meets it.
  EXPECT_EQ(ReadToken(s, buffer, sizeof buffer, ScanInline), 1);
  EXPECT_STREQ(buffer, "a");
  EXPECT_EQ(StopValueOf([&] { ReadToken(s, buffer, sizeof buffer, ScanInline); }),
            ErrSourceUnreadable - kStopValueBase);  // the NUL is read: it ends nothing silently
  EXPECT_EQ(ReportLines(), "test.prg:4: error PP514\n");
}

TEST_F(LineScanner, ReadTokenCapacity) {
  SetNoError(true);
  struct Row {
    const char* text;
    std::size_t capacity;
    bool stops;
  };
  // Room for the NUL is needed here as well: "abcdef" fills a capacity of 7 exactly. Quotes count
  // as characters, so "'abcd'" is also at the limit, and a lone "'" already overflows a capacity
  // of 1.
  const Row rows[] = {
      {"abcdef", 7, false}, {"abcdefg", 7, true},  {"'abcd'", 7, false}, {"'abcde'", 7, true},
      {"'", 1, true},       {"123456", 7, false},  {"1234567", 7, true}, {"1.5e-3", 7, false},
      {"+", 2, false},      {"+", 1, true},        {" ", 1, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + " capacity " + std::to_string(r.capacity));
    SourceFile* s = Source(r.text);
    char buffer[16];
    // The array is larger than any capacity in the table, so the limit under test is the argument.
    // ScanKeepBlanks makes the single blank a token; ScanInline would skip it.
    int stop = StopValueOf([&] { ReadToken(s, buffer, r.capacity, ScanKeepBlanks); });
    EXPECT_EQ(stop, r.stops ? kOverflow : -1);
    if (!r.stops) {
      EXPECT_STREQ(buffer, r.text);
    }
  }
}

// ---- FlushPendingBlanks

TEST_F(LineScanner, FlushPendingBlanksWritesAndEmpties) {
  std::strcpy(gContext->source.pendingBlanks, "  \t");
  FlushPendingBlanks();
  EXPECT_EQ(OutputText(), "  \t");
  EXPECT_STREQ(gContext->source.pendingBlanks, "");
  // The second call finds the pending blanks empty and must leave the output unchanged, not write
  // them twice.
  FlushPendingBlanks();
  EXPECT_EQ(OutputText(), "  \t");
}

}  // namespace
