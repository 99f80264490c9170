// The lexical facts of the language, written once: the character classes
// (7-bit ASCII only; bytes 128..255 belong to no class), ASCII case folding
// and the comparisons built on it, and the multi-character operators that
// patterns hold as codes (":=" and the dotted words).
#pragma once
#include <cstddef>

// The character at `p` as 0..255.
inline int CharAt(const char* p) { return static_cast<unsigned char>(*p); }

int IsLetter(int c);
int IsDigit(int c);
int IsHexDigit(int c);
int IsIdentStart(int c);   // letter or "_"
int IsIdentChar(int c);    // letter, digit or "_"
int IsWhiteSpace(int c);   // 0x09..0x0D, space
int IsBlank(int c);        // space or tab

// "A".."Z" to lower case; every other value unchanged (no locale).
int LowerAscii(int c);
// 1 when `text` begins with `lowerWord` (written in lower case), the
// letter case of `text` ignored.
int StartsWithNoCase(const char* text, const char* lowerWord);
// 1 when the first `n` characters of `a` and `b` are equal, letter case
// ignored; the comparison ends early, equal, where both texts end.
int EqualsNoCase(const char* a, const char* b, std::size_t n);
// Three-way comparison of at most `n` characters, ending after a NUL in
// both: the difference of the first unequal characters, both folded to
// lower case when `foldCase`; 0 when equal.
int CompareCount(const char* a, const char* b, std::size_t n, bool foldCase);

// The operators written with more than one character that a pattern holds
// as one element: ":=" and the dotted words. ORDER: the operator codes of
// pattern elements follow this order.
enum LexOperator : int {
  LexAssign = 0,  // ":="
  LexTrue,        // ".t." or ".y."
  LexFalse,       // ".f." or ".n."
  LexAnd,         // ".and."
  LexOr,          // ".or."
  LexNot,         // ".not."
  kLexOperatorCount
};
// The spelling of `op` as rules write it back, in lower case (".t." for
// both true literals); null for a value outside the set.
const char* LexOperatorSpelling(int op);
// The dotted word at the start of `text`, letter case ignored: a logical
// operator or literal. Returns its operator and stores its length, or
// returns -1 (and stores 0) when no dotted word begins there.
int DottedWordAt(const char* text, std::size_t& length);
