// What a token pass reads of each token of its input: the token from the
// pass input's token array, the operand flag kept across brackets, and
// whether the token may be replaced at all. Inline: the passes ask these
// for every token they walk.
#pragma once
#include <cstddef>
#include <cstdint>
#include "scan/token_array.h"
#include "statements/token_roles.h"
#include "tables/candidates.h"
#include "vrk_limits.h"

// Saved operand flags, one per open bracket. Brackets beyond the capacity
// are counted, not stored; closing one of them gives 0.
struct BracketStack {
  std::int32_t entries[kBracketStackEntries];
  int count;
  int overflow;
};

inline void BracketPush(BracketStack& brackets, std::int32_t value) {
  if (brackets.count < kBracketStackEntries)
    brackets.entries[brackets.count++] = value;
  else
    ++brackets.overflow;
}

inline std::int32_t BracketPop(BracketStack& brackets) {
  if (brackets.overflow > 0) {
    --brackets.overflow;
    return 0;
  }
  return brackets.count > 0 ? brackets.entries[--brackets.count] : 0;
}

// Keeps the operand flag across brackets, so that "[" after a closing
// bracket or a blank is judged by what came before it. True for a bracket.
inline bool TrackBrackets(BracketStack& brackets, char first, int& flag, int& saved) {
  const unsigned role = kTokenRoles.role[static_cast<unsigned char>(first)];
  if ((role & kRoleBracket) == 0) {
    if ((role & kRoleBlank) != 0)
      flag = saved;
    else
      saved = flag;
    return false;
  }
  if (first == '{') saved = 1;
  if (first == '[' || first == '(' || first == '{') BracketPush(brackets, saved);
  if (first == ']' || first == ')' || first == '}') {
    flag = saved = BracketPop(brackets);
    if (first == ')') flag = saved = 1;
    return true;
  }
  saved = flag;  // an opening bracket is no blank
  return true;
}

// The token of `n` characters at `text` (`token` in the token array, or
// null) may be replaced: not a blank, a separator or a line end, in the
// define pass a word, a key of `table` may begin with its first character,
// and no "&" in it. For a word, `word` is then set to its length and hash
// and `isWord` to true.
inline bool IsCandidate(const char* text, std::size_t n, PassToken* token, SymbolTable* table, int defineMode,
                        SymbolKeyWord& word, bool& isWord) {
  const unsigned role = kTokenRoles.role[static_cast<unsigned char>(text[0])];
  if ((role & kRoleNeverCandidate) != 0) return false;
  if (defineMode && (role & kRoleWordStart) == 0) return false;
  if (!SymbolTableMayHoldKeyAt(table, text)) return false;
  isWord = (role & kRoleWordStart) != 0;
  if (isWord) {
    word.length = static_cast<std::uint32_t>(n);
    return PassTokenWordHash(text, n, token, word.hash);  // false when it holds "&"
  }
  for (std::size_t i = 0; i < n; ++i)
    if (text[i] == '&') return false;
  return true;
}
