// What the first character of a token tells a token pass, and the skip
// over the plain start of a line in which no key can begin; both read the
// tokenizer's table of token characters.
#pragma once
#include "scan/token_end.h"

// What the first character of a token tells a token pass, as a table built
// at compile time: a bracket (the operand flag is kept across it), a blank,
// a character that begins no replaceable token, in the define pass the
// beginning of a word, and a character of a plain stretch (IsPlainTokenChar).
enum TokenRole : unsigned char {
  kRoleBracket = 1,
  kRoleBlank = 2,
  kRoleNeverCandidate = 4,
  kRoleWordStart = 8,
  kRolePlain = 16,
};

struct TokenRoleTable {
  unsigned char role[256];
};

constexpr TokenRoleTable MakeTokenRoleTable() {
  TokenRoleTable t{};
  for (int c = 0; c < 256; ++c) {
    const unsigned char b = kTokenChars.bits[c];
    if ((b & kTokenBracket) != 0) t.role[c] |= kRoleBracket;
    if ((b & kTokenBlank) != 0) t.role[c] |= kRoleBlank;
    if ((b & kTokenWordStart) != 0) t.role[c] |= kRoleWordStart;
    if (IsPlainTokenChar(c)) t.role[c] |= kRolePlain;
  }
  // Blanks, separators and line ends are never replaced.
  for (const char* p = " ;\t\n"; *p != '\0'; ++p) t.role[static_cast<unsigned char>(*p)] |= kRoleNeverCandidate;
  t.role[0] |= kRoleNeverCandidate;
  return t;
}
constexpr TokenRoleTable kTokenRoles = MakeTokenRoleTable();

// Skips the tokens of `line` that lie wholly before `limit` in a plain
// stretch at its start: identifier characters, blanks and the operator
// characters that are tokens by themselves, brackets, quotes, "&", ".",
// ":" and ";" excepted. Every token there is a word, a number or one
// character, so a token begins behind any character other than an
// identifier character, and no bracket is open. Returns where the walk goes
// on, and sets the operand flag and its saved copy as the walk over the
// skipped tokens would: 1 when the last of them that is no blank is a word.
const char* SkipPlainTokens(const char* line, const char* limit, int& flag, int& saved);
