// #if: operands, comparisons, connectors grouping from the right, names
// replaced by their definitions, void expressions that open no level and
// leave the rest of the line unread, inactive regions, the value stack and
// the conditional stack at their limits, and the buffer limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "source/context.h"
#include "directives/conditional.h"
#include "directives/define.h"
#include "directives/if_directive.h"
#include "table_support.h"

namespace {

constexpr int kVoid = -1;

struct IfCase {
  const char* text;     // what follows "#if"
  int value;            // the level opened, or kVoid
  const char* rest;     // what is left unread
  const char* stop = nullptr;  // for kVoid: where warning 119 says it stopped
};

constexpr const char* kLineEnd = "the end of the line";

class IfDirectiveTest : public TableTest {
 protected:
  // Runs #define on each text (what follows the directive word).
  void Define(const std::vector<std::string>& definitions) {
    for (const std::string& d : definitions) DefineName(Source(" " + d + "\n"));
    gContext->output.current->text->count = 0;
  }
  // Runs #if over `text` at top level: the value of the level it opened, or
  // kVoid when it opened none; `rest` receives what is left unread.
  int Evaluate(const std::string& text, std::string* rest = nullptr) {
    ConditionalStackGuard stack;
    SourceFile* source = Source(text);
    IfDirective(source, stack.stack);
    if (rest != nullptr) *rest = Rest(source);
    if (stack.stack->depth == 0) return kVoid;
    EXPECT_EQ(stack.stack->depth, 1) << text;
    return stack.stack->entries[1];
  }
  // Each case's level and rest; a void one reports warning 119 at the
  // directive's line, naming where it stopped, and a valid one nothing.
  void ExpectCases(const std::vector<IfCase>& cases) {
    for (const IfCase& c : cases) {
      std::string rest;
      const std::size_t before = ReportMessages().size();
      EXPECT_EQ(Evaluate(c.text, &rest), c.value) << c.text;
      EXPECT_EQ(rest, c.rest) << c.text;
      if (c.value != kVoid) {
        EXPECT_EQ(ReportMessages().size(), before) << c.text;
        continue;
      }
      ASSERT_EQ(ReportMessages().size(), before + 1) << c.text;
      ASSERT_NE(c.stop, nullptr) << c.text;
      EXPECT_EQ(ReportMessages().back(), "#if expression not understood at " + std::string(c.stop) +
                                             "; it opens no level")
          << c.text;
      EXPECT_EQ(ReportNumbers().back(), WarnIfNotUnderstood) << c.text;
    }
    for (const std::string& line : Lines(ReportLines())) EXPECT_EQ(line, "test.prg:1: warning PP119");
    EXPECT_EQ(OutputText(), "");
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
      if (c != '\n') {
        line += c;
        continue;
      }
      lines.push_back(line);
      line.clear();
    }
    return lines;
  }
};

TEST_F(IfDirectiveTest, Operands) {
  ExpectCases({
      {" 1\nx", 1, "\nx"},
      {" 0\n", 0, "\n"},
      {" 007\n", 1, "\n"},
      {" 0x1F\n", 0, "\n"},   // the leading digits only
      {" \"abc\"\n", 1, "\n"},
      {" \"\"\n", 0, "\n"},
      {" .T.\n", 1, "\n"},
      {" .t.\n", 1, "\n"},
      {" .F.\n", 0, "\n"},
      {" . T .\n", 1, "\n"},  // three tokens
      {" .Y.\n", 0, "\n"},    // any other dotted word
      {" .TRUE.\n", 1, "\n"},   // the first letter of the middle token counts
      {" UNDEFINED_NAME\n", 0, "\n"},
  });
}

TEST_F(IfDirectiveTest, Comparisons) {
  ExpectCases({
      {" 2 = 2\n", 1, "\n"},   {" 2 = 3\n", 0, "\n"},   {" 2 == 2\n", 1, "\n"},  {" 2 == 3\n", 0, "\n"},
      {" 2 ! 3\n", 1, "\n"},   {" 2 ! 2\n", 0, "\n"},   {" 2 != 3\n", 1, "\n"},  {" 2 != 2\n", 0, "\n"},
      {" 2 < 3\n", 1, "\n"},   {" 3 < 3\n", 0, "\n"},   {" 3 <= 3\n", 1, "\n"},  {" 4 <= 3\n", 0, "\n"},
      {" 4 > 3\n", 1, "\n"},   {" 3 > 3\n", 0, "\n"},   {" 3 >= 3\n", 1, "\n"},  {" 2 >= 3\n", 0, "\n"},
      {" 10 > 9\n", 1, "\n"},  // two numbers by value
      {" 10 < \"9\"\n", 1, "\n"},  // one text: both compare as texts
      {" \"abc\" < \"abd\"\n", 1, "\n"},
      {" \"a\" < \"B\"\n", 0, "\n"},  // letter case counts
      {" \"\xE9\" > \"a\"\n", 1, "\n"},  // unsigned characters
      {" \"ab\" > \"a\"\n", 1, "\n"},
      {" UNDEFINED_NAME == 0\n", 1, "\n"},
      {" .T. = 1\n", 1, "\n"},
  });
}

TEST_F(IfDirectiveTest, ConnectorsGroupFromTheRight) {
  ExpectCases({
      {" .T. .and. .F.\n", 0, "\n"},
      {" .F. .OR. .T.\n", 1, "\n"},
      {" 1 .OR. 1 .AND. 0\n", 1, "\n"},  // 1 or (1 and 0); from the left it would be 0
      {" 0 .AND. 0 .OR. 1\n", 0, "\n"},  // 0 and (0 or 1); from the left it would be 1
      {" 1 . And . 1\n", 1, "\n"},
      {" 1 = 1 .AND. 2 > 1 .AND. \"a\" != \"b\"\n", 1, "\n"},
      {" 1 = 1 .AND. 2 < 1\n", 0, "\n"},
      // A token that is not a dot stands in for the opening dot unexamined:
      // after a lone term the one after it, after a comparison the next one.
      {" 1 x y AND . 1\n", 1, "\n"},
      {" 1 = 1 x AND . 0\n", 0, "\n"},
  });
}

// Whatever follows a complete term and is not a connector is passed over
// when the line ends after one more token.
TEST_F(IfDirectiveTest, OneTokenAfterATermIsPassedOver) {
  ExpectCases({
      {" 1 X\nnext", 1, "\nnext"},
      {" 12abc\n", 1, "\n"},
      {" 1 \"ab\nnext", 1, "\nnext"},  // a string left open: its line end stays
  });
}

// A void expression opens no level; what it has not read stays, and so
// does a line end met where an operand or a connector belongs.
TEST_F(IfDirectiveTest, VoidExpressionsOpenNoLevel) {
  ExpectCases({
      {" 1 <> 2\n", kVoid, " 2\n", "'>'"},
      {" (1)\n", kVoid, "1)\n", "'('"},
      {" 'abc'\n", kVoid, "\n", "''abc''"},
      {" [abc]\n", kVoid, "abc]\n", "'['"},
      {" -1\n", kVoid, "1\n", "'-'"},
      {" \n", kVoid, "\n", kLineEnd},
      {" 1 =\n", kVoid, "\n", kLineEnd},
      {" 1 .XOR. 1\n", kVoid, ". 1\n", "'XOR'"},
      {" 1 .AND 1\n", kVoid, "\n", "'1'"},
      {" 1 .AND.\n", kVoid, "\n", kLineEnd},
      {" 1 .AND\n", kVoid, "\n", kLineEnd},
      {" 1 .\n", kVoid, "\n", kLineEnd},
      {" 1 < 2 )\n", kVoid, "\n", kLineEnd},  // ")" stands for the dot, and no word follows
      {" \"abc\n", kVoid, "\n", "'\"abc'"},  // a string open at the line end leaves the line end
      {" 1 = \"ab\n", kVoid, "\n", "'\"ab'"},
      {" 1 .AND. 'ab\n", kVoid, "\n", "''ab'"},
      {"", kVoid, "", kLineEnd},
      {" 1", kVoid, "", kLineEnd},  // no line end: the connector reader finds no word
      {" .", kVoid, "", kLineEnd},
  });
}

// A line end inside a dotted word ends it; the word is then neither .T.
// nor .F., and the line end stays.
TEST_F(IfDirectiveTest, ALineEndEndsADottedWord) {
  ExpectCases({
      {" .T\nnext", 0, "\nnext"},
      {" .\nnext", 0, "\nnext"},
      {" . \"T\nnext", 0, "\nnext"},
  });
}

TEST_F(IfDirectiveTest, NamesCountByTheirDefinitions) {
  Define({"VERSION 3", "DEBUG", "NAME \"abc\"", "ON .T.", "on .t.", "OFF .F.", "DOTS .T. ", "A B", "SELF SELF",
          "F(a) 1", "ZERO 0"});
  ExpectCases({
      {" VERSION >= 2\n", 1, "\n"},
      {" VERSION > \"2\"\n", 1, "\n"},  // the texts "3" and "2"
      {" VERSION > \"30\"\n", 0, "\n"},
      {" VERSION == 3 .AND. DEBUG == 0\n", 1, "\n"},
      {" DEBUG\n", 0, "\n"},        // defined as nothing
      {" NAME == \"abc\"\n", 1, "\n"},
      {" ON .AND. on\n", 1, "\n"},
      {" OFF\n", 0, "\n"},
      {" DOTS\n", 0, "\n"},        // ".T. " is taken whole
      {" A\n", kVoid, "\n", "'A'"},       // one replacement: "B" is no operand
      {" SELF\n", 0, "\n"},        // no change: not defined
      {" F\n", 0, "\n"},           // a definition with parameters needs them
      {" ZERO\n", 0, "\n"},
  });
}

// defined(NAME) is 1 when NAME is a defined identifier, whatever its value
// or parameters, and 0 otherwise; the word in any letter case, blanks and
// comments anywhere between its tokens.
TEST_F(IfDirectiveTest, DefinedTellsWhetherANameIsDefined) {
  Define({"DEBUG", "VERSION 3", "F(a) a", "GONE 1"});
  UndefineName(Source(" GONE\n"));
  ExpectCases({
      {" defined(DEBUG)\n", 1, "\n"},
      {" defined(VERSION)\nx", 1, "\nx"},
      {" defined(F)\n", 1, "\n"},
      {" defined(NOPE)\n", 0, "\n"},
      {" defined(GONE)\n", 0, "\n"},
      {" DEFINED ( DEBUG ) \n", 1, "\n"},
      {" defined /* c */ (DEBUG)\n", 1, "\n"},
      {" defined(NOPE) .OR. defined(DEBUG)\n", 1, "\n"},
      {" defined(NOPE) .AND. defined(DEBUG)\n", 0, "\n"},
      {" defined(DEBUG) .AND. VERSION >= 3\n", 1, "\n"},
      {" defined(DEBUG) == 1\n", 1, "\n"},
      {" defined(DEBUG\nx", kVoid, "\nx", kLineEnd},
      {" defined()\n", kVoid, "\n", "')'"},
      {" defined(1)\n", kVoid, ")\n", "'1'"},
      {" defined(DEBUG]\n", kVoid, "\n", "']'"},
  });
}

// Without a "(" after it, the word is a name as any other.
TEST_F(IfDirectiveTest, DefinedWithoutABracketIsAName) {
  ExpectCases({{" defined\n", 0, "\n"}, {" defined == 0\n", 1, "\n"}});
  Define({"defined 1"});
  ExpectCases({{" defined\n", 1, "\n"}});
}

TEST_F(IfDirectiveTest, UndefinedNamesCountAsZero) {
  Define({"X 1"});
  EXPECT_EQ(Evaluate(" X\n"), 1);
  UndefineName(Source(" X\n"));
  EXPECT_EQ(Evaluate(" X\n"), 0);
  EXPECT_EQ(Evaluate(" X == 0\n"), 1);
}

// A name's replacement goes through a 128-byte buffer: 127 characters fit,
// 128 are fatal error 523.
TEST_F(IfDirectiveTest, ReplacementBufferLimit) {
  Define({"FITS \"" + std::string(125, 'a') + "\"", "OVER \"" + std::string(126, 'a') + "\""});
  EXPECT_EQ(Evaluate(" FITS\n"), 1);
  EXPECT_EQ(StopValueOf([&] { Evaluate(" OVER\n"); }), ErrBufferOverflow - kStopValueBase);
}

// Operands are tokens of at most 127 characters, the token after an operand
// at most 6: longer ones are fatal error 523.
TEST_F(IfDirectiveTest, TokenLimits) {
  EXPECT_EQ(Evaluate(" " + std::string(127, 'n') + "\n"), 0);
  EXPECT_EQ(StopValueOf([&] { Evaluate(" " + std::string(128, 'n') + "\n"); }), ErrBufferOverflow - kStopValueBase);
  EXPECT_EQ(Evaluate(" 1 abcdef\n"), 1);
  EXPECT_EQ(StopValueOf([&] { Evaluate(" 1 abcdefg\n"); }), ErrBufferOverflow - kStopValueBase);
}

TEST_F(IfDirectiveTest, InsideAnInactiveRegionTheLevelIsInactive) {
  struct Row {
    std::int32_t outer;      // the level the #if stands in
    std::int32_t enclosing;  // the level around that one
    const char* text;
    std::int32_t value;
  };
  const Row rows[] = {
      {1, 1, " 1\n", 1}, {0, 1, " 1\n", 0}, {1, 0, " 1\n", 0}, {0, 0, " 1\n", 0}, {1, 1, " 0\n", 0},
  };
  for (const Row& r : rows) {
    ConditionalStackGuard stack;
    ConditionalStackPush(stack.stack, r.enclosing, 1);
    ConditionalStackPush(stack.stack, r.outer, 1);
    IfDirective(Source(r.text), stack.stack);
    EXPECT_EQ(stack.stack->depth, 3);
    EXPECT_EQ(stack.stack->entries[3], r.value) << r.outer << r.enclosing << r.text;
  }
  ConditionalStackGuard stack;
  ConditionalStackPush(stack.stack, 0, 1);
  IfDirective(Source(" (1)\n"), stack.stack);  // void: no level, even here, and the warning
  EXPECT_EQ(stack.stack->depth, 1);
  EXPECT_EQ(ReportLines(), "test.prg:1: warning PP119\n");
}

// 255 levels can be open; the 256th is error 522 and inactive, and closing
// them all returns to the text outside.
TEST_F(IfDirectiveTest, NestingLimit) {
  ConditionalStackGuard stack;
  for (int i = 0; i < 255; ++i) IfDirective(Source(" 1\n"), stack.stack);
  EXPECT_EQ(ConditionalStackCurrent(stack.stack), 1);
  EXPECT_EQ(ReportLines(), "");
  IfDirective(Source(" 1\n", 300), stack.stack);
  EXPECT_EQ(ReportLines(), "test.prg:300: error PP522\n");  // at the line that passed the limit
  EXPECT_EQ(ConditionalStackCurrent(stack.stack), 0);
  IfDirective(Source(" 1\n", 301), stack.stack);
  EXPECT_EQ(ConditionalStackCurrent(stack.stack), 0);
  EXPECT_EQ(stack.stack->depth, 257);
  EXPECT_EQ(ReportLines(), "test.prg:300: error PP522\n");  // a further level is the same cause
  for (int i = 0; i < 257; ++i) EXPECT_EQ(ConditionalStackPop(stack.stack), 1);
  EXPECT_EQ(ConditionalStackCurrent(stack.stack), 1);
  EXPECT_EQ(ConditionalStackPop(stack.stack), 0);
  // Closed and opened again too deep: a new cause, a new report.
  for (int i = 0; i < 256; ++i) IfDirective(Source(" 1\n", 400), stack.stack);
  EXPECT_EQ(ReportLines(), "test.prg:300: error PP522\ntest.prg:400: error PP522\n");
}

// The terms and connectors of one expression share the 255 entries of the
// value stack: 128 terms fit, 129 are error 522.
TEST_F(IfDirectiveTest, ValueStackLimit) {
  auto terms = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += i == 0 ? " 1" : " .AND. 1";
    return text + "\n";
  };
  EXPECT_EQ(Evaluate(terms(128)), 1);
  EXPECT_EQ(ReportLines(), "");
  Evaluate(terms(129));
  EXPECT_EQ(ReportLines(), "test.prg:1: error PP522\n");
  Evaluate(terms(200));  // one report for the line, not one per connector
  EXPECT_EQ(ReportLines(), "test.prg:1: error PP522\ntest.prg:1: error PP522\n");
}

TEST_F(IfDirectiveTest, ReportsUnderNoErrorStop) {
  SetNoError(true);
  ConditionalStackGuard stack;
  for (int i = 0; i < 255; ++i) IfDirective(Source(" 1\n"), stack.stack);
  EXPECT_EQ(StopValueOf([&] { IfDirective(Source(" 1\n"), stack.stack); }), ErrConditionalTooDeep - kStopValueBase);
  EXPECT_EQ(ReportLines(), "");
}

}  // namespace
