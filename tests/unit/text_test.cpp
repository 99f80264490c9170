// Character classes, text tests, token lengths, the remaining-room appends
// and ReadIdentifier.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include "vrk_limits.h"
#include "scan/text.h"
#include "scan_support.h"

namespace {

// One character with the expected result of each class function. The results are compared as
// numbers, so a function has to return exactly 1, not just something nonzero.
struct ClassRow {
  int c;
  int letter, digit, hex, identStart, identChar, white, blank;
};

TEST(TextClasses, EachCharacterBelongsToItsClassesOnly) {
  // The rows sit on both sides of the class limits: '@' and '[' around the capitals, '`' and '{'
  // around the small letters, '/' and ':' around the digits, 0x08 and 0x0E around the control
  // characters that count as white space. A line end is white but not blank. Bytes from 0x80 up,
  // among them 0xA0, belong to no class, and neither does 0, so a loop that skips white space
  // stops at the NUL.
  const ClassRow rows[] = {
      {'A', 1, 0, 1, 1, 1, 0, 0},  {'Z', 1, 0, 0, 1, 1, 0, 0},  {'a', 1, 0, 1, 1, 1, 0, 0},
      {'f', 1, 0, 1, 1, 1, 0, 0},  {'g', 1, 0, 0, 1, 1, 0, 0},  {'z', 1, 0, 0, 1, 1, 0, 0},
      {'_', 0, 0, 0, 1, 1, 0, 0},  {'0', 0, 1, 1, 0, 1, 0, 0},  {'9', 0, 1, 1, 0, 1, 0, 0},
      {' ', 0, 0, 0, 0, 0, 1, 1},  {'\t', 0, 0, 0, 0, 0, 1, 1}, {'\n', 0, 0, 0, 0, 0, 1, 0},
      {'\v', 0, 0, 0, 0, 0, 1, 0}, {'\f', 0, 0, 0, 0, 0, 1, 0}, {'\r', 0, 0, 0, 0, 0, 1, 0},
      {0x08, 0, 0, 0, 0, 0, 0, 0}, {0x0E, 0, 0, 0, 0, 0, 0, 0}, {'@', 0, 0, 0, 0, 0, 0, 0},
      {'[', 0, 0, 0, 0, 0, 0, 0},  {'`', 0, 0, 0, 0, 0, 0, 0},  {'{', 0, 0, 0, 0, 0, 0, 0},
      {'.', 0, 0, 0, 0, 0, 0, 0},  {'/', 0, 0, 0, 0, 0, 0, 0},  {':', 0, 0, 0, 0, 0, 0, 0},
      {0x80, 0, 0, 0, 0, 0, 0, 0}, {0xA0, 0, 0, 0, 0, 0, 0, 0}, {0xC9, 0, 0, 0, 0, 0, 0, 0},
      {0xE9, 0, 0, 0, 0, 0, 0, 0}, {0xFF, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const ClassRow& r : rows) {
    SCOPED_TRACE(r.c);
    EXPECT_EQ(IsLetter(r.c), r.letter);
    EXPECT_EQ(IsDigit(r.c), r.digit);
    EXPECT_EQ(IsHexDigit(r.c), r.hex);
    EXPECT_EQ(IsIdentStart(r.c), r.identStart);
    EXPECT_EQ(IsIdentChar(r.c), r.identChar);
    EXPECT_EQ(IsWhiteSpace(r.c), r.white);
    EXPECT_EQ(IsBlank(r.c), r.blank);
  }
}

TEST(TextClasses, LetterCaseIgnoringComparisons) {
  EXPECT_EQ(LowerAscii('Q'), 'q');
  EXPECT_EQ(LowerAscii('q'), 'q');
  // Case folding covers the ASCII letters alone: 0xC9 comes back unchanged, and for the same
  // reason it does not match 0xE9 in the comparisons below.
  EXPECT_EQ(LowerAscii(0xC9), 0xC9);
  EXPECT_EQ(StartsWithNoCase(".AnD.x", ".and."), 1);
  // The text ends before the prefix does, which counts as no match.
  EXPECT_EQ(StartsWithNoCase(".an", ".and."), 0);
  EXPECT_EQ(StartsWithNoCase("\xC9", "\xE9"), 0);
  struct Row {
    const char* a;
    const char* b;
    std::size_t n;
    int equal;
  };
  // At most n characters are compared, and the NUL counts as one. "DEFI" and "define" agree in
  // their first 4, but "def" fails with n 4 because its NUL meets the 'i'. Two texts that end
  // together before n are equal, as "if" and "if" with n 4.
  const Row rows[] = {{"DEFI", "define", 4, 1}, {"def", "define", 4, 0}, {"if", "if", 4, 1},
                      {"if", "ifdef", 4, 0},    {"defines", "define", 7, 0}, {"Ab", "aC", 1, 1},
                      {"", "", 4, 1},           {"\xC9", "\xE9", 1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " / " + r.b);
    EXPECT_EQ(EqualsNoCase(r.a, r.b, r.n), r.equal);
  }
}

struct TextTestRow {
  const char* text;
  int expected;
};

// Runs one function over the rows. The expected value is a plain number, so the helper serves
// yes/no tests and TokenLength alike; a row with a null text passes the null on to the function.
void ExpectTextTest(int (*test)(const char*), const std::vector<TextTestRow>& rows) {
  for (const TextTestRow& r : rows) {
    SCOPED_TRACE(r.text != nullptr ? r.text : "(null)");
    EXPECT_EQ(test(r.text), r.expected);
  }
}

TEST(TextTests, IsIdentifier) {
  // The whole text must be a name, so a single foreign character at the end, as in "a+", makes it
  // fail. A digit may follow but not begin.
  ExpectTextTest(IsIdentifier, {{"a1_", 1}, {"_", 1}, {"Name", 1}, {"1a", 0}, {"", 0}, {"a b", 0},
                                {"a+", 0}, {"a\xE9", 0}, {"\xE9", 0}});
}

TEST(TextTests, HasText) {
  // 0xA0 counts as text because it is not in the white space class.
  ExpectTextTest(HasText, {{"", 0}, {" \t\n\r\v\f", 0}, {"  x ", 1}, {"\xA0", 1}});
}

TEST(TextTests, IsMacroParen) {
  // White space may stand before the "&" and between it and the "(". Nothing behind the "(" is
  // needed: "&\t\n(" passes without a closing parenthesis.
  ExpectTextTest(IsMacroParen, {{" & ( x )", 1}, {"&(x)", 1}, {"&\t\n(", 1}, {"&x", 0}, {"(x)", 0},
                                {"", 0}, {"   ", 0}, {"&", 0}, {nullptr, 0}});
}

TEST(TextTests, IsBlockStart) {
  // Two characters decide, "{" and then "|", with white space allowed before each; the block need
  // not be complete.
  ExpectTextTest(IsBlockStart, {{"{|x| x}", 1}, {" { \t| a |", 1}, {"{a}", 0}, {"|", 0}, {"", 0},
                                {nullptr, 0}});
}

TEST(TextTests, IsMacroName) {
  // White space around the macro is accepted, but not between "&" and the name. Dots may follow or
  // join further parts, and a lone "&" passes too.
  ExpectTextTest(IsMacroName, {{" &cVar ", 1}, {"&cVar.ext", 1}, {"&name.", 1}, {"&", 1}, {"&a.b.c\t", 1},
                               {"&(x)", 0}, {"&name + 1", 0}, {"cVar", 0}, {"& x", 0}, {"", 0},
                               {nullptr, 0}});
}

TEST(TextTests, IsQuotedLiteral) {
  // One literal has to fill the text apart from white space around it. "'a' + 'b'" starts and ends
  // with a quote but fails because its first literal closes early, and "[a]]" fails at its first
  // "]" in the same way.
  ExpectTextTest(IsQuotedLiteral,
                 {{"  'abc'  ", 1}, {"\"x\"", 1}, {"[a]", 1}, {"''", 1}, {"[a'b\"]", 1}, {"'a\"b'", 1},
                  {"'a' + 'b'", 0}, {"'abc", 0}, {"[a]]", 0}, {"abc", 0}, {"'a'x", 0}, {"", 0},
                  {nullptr, 0}});
}

TEST(TextTests, ChooseQuote) {
  struct Row {
    const char* text;
    char quote;
  };
  // The double quote is preferred, then the single quote, and the bracket is left for text that
  // holds both, such as a"b'c. An empty or null text gets the double quote.
  const Row rows[] = {{"abc", '"'},      {"it's", '"'},      {"say \"hi\"", '\''},
                      {"a\"b'c", '['},   {"", '"'},          {nullptr, '"'}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text != nullptr ? r.text : "(null)");
    EXPECT_EQ(ChooseQuote(r.text), r.quote);
  }
}

TEST(TextTests, TokenLength) {
  // A dotted word counts as one token only when it is known and closed: ".T.x" gives 3, while
  // ".x." and ".t" give 1 for the dot alone. Letters and digits form one run whichever comes
  // first, so "9ab" gives 3, where NextToken would part the digits from the letters.
  ExpectTextTest(TokenLength, {{".T.x", 3}, {".f.", 3}, {".y.", 3}, {".N.", 3}, {".AND.x", 5},
                               {".not.", 5}, {".Or.", 4}, {".x.", 1}, {".t", 1}, {".and", 1},
                               {"abc+d", 3}, {"_a1 b", 3}, {"9ab", 3}, {"+", 1}, {"\xE9" "abc", 1},
                               {".", 1}});
}

// ---- the remaining-room appends

struct AppendRow {
  const char* name;
  std::string before;
  // Room left, counted with the NUL. It goes down by what is appended, so a full buffer has room
  // 1, not 0.
  std::uint32_t room;
  // When set, the two fields below are not looked at: the text and the room must be as they were
  // before.
  bool stops;
  std::string after;
  std::uint32_t roomAfter;
};

// Runs one append on a buffer that already holds r.before. StopValueOf gives -1 when the call
// returns normally and otherwise the number of the error, less kStopValueBase.
template <typename F>
void ExpectAppend(const AppendRow& r, F&& append) {
  SCOPED_TRACE(r.name);
  // Larger than any room in the rows, so it is the room count that limits the append and not the
  // array.
  char dest[64];
  std::strcpy(dest, r.before.c_str());
  std::uint32_t room = r.room;
  int stop = StopValueOf([&] { EXPECT_EQ(append(dest, room), 1); });
  if (r.stops) {
    EXPECT_EQ(stop, ErrBufferOverflow - kStopValueBase);
    EXPECT_EQ(std::string(dest), r.before) << "nothing is added before the stop";
    EXPECT_EQ(room, r.room);
  } else {
    EXPECT_EQ(stop, -1);
    EXPECT_EQ(std::string(dest), r.after);
    EXPECT_EQ(room, r.roomAfter);
  }
}

class TextAppend : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    SetNoError(true);  // the stops stay quiet
  }
};

TEST_F(TextAppend, AppendTextLeavesRoomForTheNul) {
  // The outer lambda binds the text to append; the inner one has the signature that ExpectAppend
  // calls.
  auto text = [](const char* t) {
    return [t](char* d, std::uint32_t& room) { return AppendText(d, t, room); };
  };
  // Four characters and the NUL fill a room of 5 exactly, and 5 - 4 leaves 1. With five characters
  // nothing would be left for the NUL, so the next row stops.
  ExpectAppend({"fits with one left", "", 5, false, "abcd", 1}, text("abcd"));
  ExpectAppend({"one too many", "", 5, true, "", 0}, text("abcde"));
  ExpectAppend({"appends behind", "xy", 10, false, "xyabcd", 6}, text("abcd"));
  ExpectAppend({"empty text, room 1", "xy", 1, false, "xy", 1}, text(""));
}

TEST_F(TextAppend, AppendChar) {
  ExpectAppend({"room 2", "ab", 2, false, "abc", 1},
               [](char* d, std::uint32_t& room) { return AppendChar(d, 'c', room); });
  ExpectAppend({"room 1", "ab", 1, true, "", 0},
               [](char* d, std::uint32_t& room) { return AppendChar(d, 'c', room); });
}

TEST_F(TextAppend, AppendCountTakesRoomForAllNEvenWhenTheTextIsShorter) {
  auto count3 = [](char* d, std::uint32_t& room) { return AppendCount(d, "abcdef", 3, room); };
  ExpectAppend({"n 3 room 4", "", 4, false, "abc", 1}, count3);
  ExpectAppend({"n 3 room 3", "", 3, true, "", 0}, count3);
  // Two characters are copied, but the room drops by the full 5, from 6 to 1. The count may
  // therefore end lower than the space that is really free.
  ExpectAppend({"short text", "-", 6, false, "-ab", 1},
               [](char* d, std::uint32_t& room) { return AppendCount(d, "ab", 5, room); });
}

TEST_F(TextAppend, AppendFromParen) {
  // "&(a+b)" has 6 characters: the check asks for more than 8 of room.
  auto fromParen = [](char* d, std::uint32_t& room) { return AppendFromParen(d, "&(a+b)", room); };
  // The check counts the whole text, but just "(a+b)" is appended, so the room goes from 9 to 4.
  // With room 8 it stops although the five characters would fit.
  ExpectAppend({"room 9", "x", 9, false, "x(a+b)", 4}, fromParen);
  ExpectAppend({"room 8", "x", 8, true, "", 0}, fromParen);
  // Without a "(" nothing is appended, the room stays as it is, and the call still returns 1.
  ExpectAppend({"no paren", "x", 10, false, "x", 10},
               [](char* d, std::uint32_t& room) { return AppendFromParen(d, "abc", room); });
}

TEST_F(TextAppend, AppendMacroName) {
  struct Row {
    const char* text;
    std::uint32_t room;
    bool stops;
    const char* added;
    std::uint32_t roomAfter;
    const char* textAfter;
  };
  // The room must exceed the length of the text plus 2, which covers the quotes a name with an
  // extension gets: "&cVar.dbf" has 9 characters, so 11 stops, and with 20 the 11 characters
  // written leave 9. A plain name loses its "&" and gets no quotes. A dot with no name behind it
  // is cut off together with what follows, so "&a. b" becomes "&a".
  const Row rows[] = {
      {"&cVar", 8, false, "cVar", 4, "&cVar"},
      {"&cVar", 7, true, "", 7, "&cVar"},
      {"&cVar.", 20, false, "cVar", 16, "&cVar"},
      {"&cVar.dbf", 20, false, "\"&cVar.dbf\"", 9, "&cVar.dbf"},
      {"&cVar.dbf", 11, true, "", 11, "&cVar.dbf"},
      {"&a. b", 20, false, "a", 19, "&a"},
      {"", 5, false, "", 5, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // A writable copy is needed because AppendMacroName cuts the text in place; textAfter checks
    // that.
    char text[32];
    std::strcpy(text, r.text);
    char dest[64] = "";
    std::uint32_t room = r.room;
    int stop = StopValueOf([&] { AppendMacroName(dest, text, room); });
    EXPECT_EQ(stop, r.stops ? ErrBufferOverflow - kStopValueBase : -1);
    EXPECT_STREQ(dest, r.added);
    EXPECT_EQ(room, r.roomAfter);
    EXPECT_STREQ(text, r.textAfter);
  }
}

// ---- ReadIdentifier

class TextReadIdentifier : public ScanTest {};

TEST_F(TextReadIdentifier, StoresTheNamePaddedWithNuls) {
  SourceFile* s = Source("  name rest\n");
  char field[kMarkerNameCapacity];
  // Filled with 'x' so that bytes the call does not write show up in the padding check below.
  std::memset(field, 'x', sizeof field);
  EXPECT_EQ(ReadIdentifier(s, field, kMarkerNameLength), 1);
  EXPECT_STREQ(field, "name");
  for (std::size_t i = 4; i < sizeof field; ++i) EXPECT_EQ(field[i], '\0') << i;
  EXPECT_EQ(ReportLines(), "");
  EXPECT_EQ(Rest(s), " rest\n");
}

TEST_F(TextReadIdentifier, CutsALongNameWithoutAMessage) {
  SourceFile* s = Source("abcdefghijklmnopqrst\n");
  char field[kMarkerNameCapacity];
  ReadIdentifier(s, field, kMarkerNameLength);
  // Twenty letters are given and 16 are kept; the length passed in does not count the NUL.
  EXPECT_STREQ(field, "abcdefghijklmnop");
  EXPECT_EQ(ReportLines(), "");
}

TEST_F(TextReadIdentifier, ReportsATokenThatIsNoIdentifier) {
  SourceFile* s = Source("  123+\n", 7);
  // One byte more than the length passed in, since ReadIdentifier needs a place for the NUL behind
  // a name of full length.
  char field[kConditionalNameCapacity + 1];
  ReadIdentifier(s, field, kConditionalNameCapacity);
  // The rejected token is stored all the same, and the message quotes it. The "+" is a token of
  // its own and is not part of it.
  EXPECT_STREQ(field, "123");
  EXPECT_EQ(ReportLines(), "test.prg:7: error PP506\n");
  ASSERT_EQ(ReportMessages().size(), 1u);
  EXPECT_NE(ReportMessages()[0].find("'123'"), std::string::npos);
}

// A line end where the name should be, read as the token or taken by a
// string left open, stays in the source: the line still ends there.
TEST_F(TextReadIdentifier, LeavesALineEndWhereTheNameShouldBe) {
  struct Row {
    const char* text;
    const char* field;
    const char* report;
  };
  // In the first row the line end itself is the token and lands in the field. In the others the
  // open string is the token, without the line end, and it is reported as PP501 instead of PP506.
  const Row rows[] = {
      {"\nx", "\n", "test.prg:7: error PP506\n"},
      {"  'open\nx", "'open", "test.prg:7: error PP501\n"},
      {"\"\nx", "\"", "test.prg:7: error PP501\n"},
  };
  std::string reports;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    SourceFile* s = Source(r.text, 7);
    char field[kMarkerNameCapacity];
    ReadIdentifier(s, field, kMarkerNameLength);
    EXPECT_STREQ(field, r.field);
    EXPECT_EQ(Rest(s), "\nx");
    // The line end was not consumed, so the counter must not have moved either.
    EXPECT_EQ(s->line, 7);
    reports += r.report;
    // The reports of earlier rows are still there, so the expected text grows with each row.
    EXPECT_EQ(ReportLines(), reports);
  }
}

TEST_F(TextReadIdentifier, ReportsTheEndOfTheText) {
  SourceFile* s = Source("   ");
  char field[kMarkerNameCapacity];
  ReadIdentifier(s, field, kMarkerNameLength);
  EXPECT_STREQ(field, "");
  // With nothing but blanks up to the end of the text there is no token to store, so the field is
  // empty and the missing name is reported.
  EXPECT_EQ(ReportNumbers(), std::vector<int>{ErrIdentifierMissing});
}

TEST_F(TextReadIdentifier, StopsUnderNoError) {
  SetNoError(true);
  SourceFile* s = Source("");
  char field[kMarkerNameCapacity];
  // Under this setting the error leaves the call as a stop value instead of adding a report line,
  // hence the empty report text below.
  EXPECT_EQ(StopValueOf([&] { ReadIdentifier(s, field, kMarkerNameLength); }),
            ErrIdentifierMissing - kStopValueBase);
  EXPECT_EQ(ReportLines(), "");
}

}  // namespace
