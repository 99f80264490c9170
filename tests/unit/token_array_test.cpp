// The token array of a pass input: its tokens are TokenSpanAt's, end to
// end, with their kinds and operand flags; a word's hash is the one the key
// filters use; a later walk takes the tokens only where it would measure
// the same ones; and the token passes give the texts derived by hand from
// their rules whether or not the translate pass took the define pass's
// tokens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include "scan/token_array.h"
#include "table_support.h"
#include "vrk_limits.h"

namespace {

// One letter per kind, for the table below.
char KindLetter(PassTokenKind kind) {
  switch (kind) {
    case PassTokenKind::Word: return 'W';
    case PassTokenKind::Number: return 'N';
    case PassTokenKind::Blank: return 'B';
    case PassTokenKind::Separator: return 'S';
    case PassTokenKind::String: return 'Q';
    case PassTokenKind::Bracket: return 'K';
    case PassTokenKind::Other: return 'O';
  }
  return '?';
}

// Records every token of `text` from its start, the operand flag going
// from token to token as TokenSpanAt leaves it.
void RecordAll(TokenArray& array, const char* text, int mode) {
  ASSERT_EQ(TokenArrayJoin(array, text, std::strlen(text), 0, mode), 0u);
  int operand = 0;
  std::size_t at = 0;
  for (PassToken* token = nullptr;;) {
    const std::size_t n = TokenArrayAppend(array, text + at, kTokenCapacity, operand, mode, token);
    if (n == 0) break;
    ASSERT_NE(token, nullptr);
    at += n;
  }
}

struct ArrayRow {
  const char* text;
  int mode;
  const char* kinds;  // one letter per token (KindLetter)
};

TEST(TokenArray, HoldsTheTokensTokenSpanAtMeasuresEndToEnd) {
  const ArrayRow rows[] = {
      // a ";" in a quoted or bracketed string is no separator
      {"a;'x;y' [b;c]", TokenDefineMode, "WSQBQ"},
      {"a;'x;y' [b;c]", TokenRuleMode, "WSQBQ"},
      // after a word "[" is an index, and the ";" inside it stands alone
      {"x[1;2]", TokenRuleMode, "WKNSNK"},
      // operators, dotted words, a decimal in three tokens, a macro word
      {"n := 12.5 .and. &m.x", TokenDefineMode, "WBOBNONBOBO"},
      // a "(" undoes a bracket string in rule mode only
      {"[a(b]", TokenRuleMode, "KWKWK"},
      {"[a(b]", TokenDefineMode, "Q"},
      // an open string runs to the end of the text
      {"\"open;", TokenRuleMode, "Q"},
      {"", TokenRuleMode, ""},
  };
  for (const ArrayRow& row : rows) {
    SCOPED_TRACE(std::string(row.text) + (row.mode == TokenRuleMode ? " (rule mode)" : " (define mode)"));
    TokenArray array{};
    RecordAll(array, row.text, row.mode);
    std::string kinds;
    int operand = 0;
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < array.count; ++i) {
      const PassToken& token = array.tokens[i];
      const std::size_t n = TokenSpanAt(row.text + at, kTokenCapacity, operand, row.mode);
      EXPECT_EQ(token.start, at) << "token " << i;
      EXPECT_EQ(token.length, n) << "token " << i;
      EXPECT_EQ(token.operand, operand) << "token " << i;
      kinds += KindLetter(PassTokenKindOf(array, token));
      at += n;
    }
    EXPECT_EQ(at, std::strlen(row.text)) << "the tokens cover the text";
    EXPECT_EQ(kinds, row.kinds);
  }
}

TEST(TokenArray, ATokenHeldGivesItsOperandFlagAndOneNotRecordedIsMeasured) {
  const char* text = "ab [c]";
  TokenArray array{};
  RecordAll(array, text, TokenRuleMode);
  ASSERT_EQ(array.count, 3u);  // "ab", " ", "[c]"
  std::uint32_t held = array.count;
  int operand = 7;
  PassToken* token = nullptr;
  EXPECT_EQ(TokenArrayStep(array, 0, held, text, kTokenCapacity, operand, TokenRuleMode, false, token), 2u);
  EXPECT_EQ(token, &array.tokens[0]);
  EXPECT_EQ(operand, 1);
  // Past the tokens held a walk that does not record measures, and the array stays as it was.
  held = 1;
  operand = 1;
  EXPECT_EQ(TokenArrayStep(array, 1, held, text + 2, kTokenCapacity, operand, TokenRuleMode, false, token), 1u);
  EXPECT_EQ(token, nullptr);
  EXPECT_EQ(array.count, 3u);
  EXPECT_EQ(held, 1u);
}

class TokenArrayFilters : public TableTest {
 protected:
  // Defines the rules of `text` (directive lines).
  void Rules(const std::string& text) {
    RunDriver(Source(text));
    gContext->output.current->text->count = 0;
  }
  std::string Drive(const std::string& text) {
    gContext->output.current->text->count = 0;
    RunDriver(Source(text));
    return OutputText();
  }
};

TEST_F(TokenArrayFilters, AWordsHashAndLengthJudgeItAsTheFilterJudgesItsText) {
  Rules("#xtranslate CLEAR SCREEN => Cls()\n#xtranslate GO TOP => Top()\n#xtranslate CLOSE <x> => Close(<x>)\n");
  SymbolTable* table = Tables().translateTable;
  const char* texts[] = {"clear screen", "CLEA SCREEN", "clearly", "cl(x)",  "go(x)",
                         "Close_1",      "close all",   "x",       "clos+1", "GOTO"};
  int accepted = 0;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    TokenArray array{};
    RecordAll(array, text, TokenRuleMode);
    ASSERT_GT(array.count, 0u);
    PassToken& first = array.tokens[0];
    std::uint32_t hash = 0;
    ASSERT_TRUE(PassTokenWordHash(text, first.length, &first, hash));
    const SymbolKeyWord word{first.length, hash};
    const bool byText = SymbolTableMayMatchAt(table, text);
    EXPECT_EQ(SymbolTableMayMatchWord(table, text, word), byText);
    accepted += byText ? 1 : 0;
    // The answer is kept with the token and given again.
    std::uint32_t again = 0;
    EXPECT_TRUE(PassTokenWordHash(text, first.length, &first, again));
    EXPECT_EQ(again, hash);
    // A word not recorded hashes the same.
    std::uint32_t unrecorded = 0;
    EXPECT_TRUE(PassTokenWordHash(text, first.length, nullptr, unrecorded));
    EXPECT_EQ(unrecorded, hash);
  }
  // Both answers occur among the texts, so the comparison shows something.
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, static_cast<int>(sizeof texts / sizeof texts[0]));
}

TEST(TokenArray, NoWordHashForAWordHoldingAmpersandOrAnotherToken) {
  const char* text = "a&b 12 'q'";
  TokenArray array{};
  RecordAll(array, text, TokenRuleMode);
  ASSERT_EQ(array.count, 5u);  // "a&b", " ", "12", " ", "'q'"
  std::uint32_t hash = 0;
  EXPECT_FALSE(PassTokenWordHash(text, array.tokens[0].length, &array.tokens[0], hash));
  EXPECT_EQ(array.tokens[0].hashed, PassWordHash::HoldsAmp);
  EXPECT_FALSE(PassTokenWordHash(text, array.tokens[0].length, &array.tokens[0], hash));  // kept
  EXPECT_FALSE(PassTokenWordHash(text + 4, array.tokens[2].length, &array.tokens[2], hash));
  EXPECT_FALSE(PassTokenWordHash(text + 7, array.tokens[4].length, &array.tokens[4], hash));
}

TEST(TokenArray, ALaterWalkTakesTheTokensOnlyWhereItWouldMeasureTheSame) {
  const std::string text = "x := a + b";  // x, " ", :=, " ", a, " ", +, " ", b
  TokenArray array{};
  RecordAll(array, text.c_str(), TokenDefineMode);
  ASSERT_EQ(array.count, 9u);
  const std::size_t length = text.size();
  // At a token's start the walk takes the tokens from there; at the end it appends.
  EXPECT_EQ(TokenArrayJoin(array, text.c_str(), length, 5, TokenRuleMode), 4u);
  EXPECT_EQ(array.count, 9u);
  EXPECT_EQ(TokenArrayJoin(array, text.c_str(), length, length, TokenRuleMode), 9u);
  // Inside a token (the ":=") no walk begins: the array begins again.
  EXPECT_EQ(TokenArrayJoin(array, text.c_str(), length, 3, TokenRuleMode), 0u);
  EXPECT_EQ(array.count, 0u);

  // Another text at another address, even with the same characters, begins again.
  RecordAll(array, text.c_str(), TokenDefineMode);
  const std::string copy = text;
  EXPECT_EQ(TokenArrayJoin(array, copy.c_str(), length, 5, TokenDefineMode), 0u);
  EXPECT_EQ(array.count, 0u);

  // A text forgotten is no longer taken.
  RecordAll(array, text.c_str(), TokenDefineMode);
  TokenArrayForget(array);
  EXPECT_EQ(TokenArrayJoin(array, text.c_str(), length, 5, TokenDefineMode), 0u);

  // The tokens of a walk that went on behind a match are its own.
  RecordAll(array, text.c_str(), TokenDefineMode);
  TokenArrayRestartAt(array, 5);
  EXPECT_FALSE(array.shared);
  EXPECT_EQ(TokenArrayJoin(array, text.c_str(), length, 5, TokenDefineMode), 0u);
  EXPECT_TRUE(array.shared);
}

TEST(TokenArray, ABracketStringMeasuredInOneModeKeepsTheOtherModeOut) {
  const std::string text = "y := [ a(1) ] + z";
  TokenArray array{};
  RecordAll(array, text.c_str(), TokenDefineMode);
  EXPECT_FALSE(array.modeFree);
  const std::size_t z = text.size() - 1;
  EXPECT_EQ(TokenArrayJoin(array, text.c_str(), text.size(), z, TokenRuleMode), 0u);
  EXPECT_EQ(array.count, 0u);
  // The same mode takes them.
  RecordAll(array, text.c_str(), TokenDefineMode);
  EXPECT_GT(TokenArrayJoin(array, text.c_str(), text.size(), z, TokenDefineMode), 0u);
  // Without a bracket string the tokens serve both modes.
  const std::string plain = "y := a(1) + z";
  RecordAll(array, plain.c_str(), TokenDefineMode);
  EXPECT_TRUE(array.modeFree);
  EXPECT_EQ(TokenArrayJoin(array, plain.c_str(), plain.size(), plain.size() - 1, TokenRuleMode), array.count - 1);
}

struct DriveRow {
  const char* rules;
  const char* line;
  const char* out;
};

// The define pass walks each line to its end without changing it (QQ takes
// a parenthesis that no line gives it), so the translate pass walks the
// same text after it: with the define pass's tokens where they serve, and
// measuring its own where a bracket string would end otherwise in its mode.
TEST_F(TokenArrayFilters, TheTranslatePassAfterAnUnchangedDefinePassGivesTheTextOfItsRules) {
  const DriveRow rows[] = {
      // the define pass's tokens serve the translate pass
      {"#define QQ(a) a\n#xtranslate a(<x>) => b(<x>)\n", "y := QQ + a(1)\n", "y := QQ + b(1)\n"},
      {"#define QQ(a) a\n#xtranslate a(<x>) => b(<x>)\n", "QQ; a(2); a(3)\n", "QQ;b(2);b(3)\n"},  // the command pass joins the statements
      // in define mode "[ a(1) ]" is one string, in rule mode the "(" undoes it
      {"#define QQ(a) a\n#xtranslate a(<x>) => b(<x>)\n", "y := QQ + [ a(1) ]\n", "y := QQ + [ b(1) ]\n"},
      // a string is one token in both modes: nothing in it is replaced
      {"#define QQ(a) a\n#xtranslate a(<x>) => b(<x>)\n", "y := QQ + 'a(1)'\n", "y := QQ + 'a(1)'\n"},
      // a define that changes the line first, then the walk of the changed line
      {"#define QQ(a) a\n#define RR 7\n#xtranslate a(<x>) => b(<x>)\n", "y := QQ + a(RR)\n",
       "y := QQ + b(7)\n"},
      // The define pass records the tokens of the second text; the fourth,
      // as long, comes back into the same buffer, where RR stands inside
      // what was the string 'xx': it is measured anew and RR is replaced.
      {"#define QQ(a) a\n#define SS 1\n#define RR 7\n#xtranslate QQ + <x> => zz(<x>)\n#command zz(<x>) => x=RR+<x>\n",
       "QQ + 'xx' + SS\n", "x=7+'xx' + 1\n"},
  };
  for (const DriveRow& row : rows) {
    SCOPED_TRACE(row.line);
    FreshTables fresh;
    Rules(row.rules);
    EXPECT_EQ(Drive(row.line), row.out);
  }
}

}  // namespace
