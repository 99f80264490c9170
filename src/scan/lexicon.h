// The lexical facts of the language, written once: the character classes
// (7-bit ASCII only; bytes 128..255 belong to no class), ASCII case folding
// and the comparisons built on it, and the multi-character operators that
// patterns hold as codes (":=" and the dotted words).
#pragma once
#include <cstddef>

// The character at `p` as 0..255.
inline int CharAt(const char* p) { return static_cast<unsigned char>(*p); }

// The classes are bits of one table over the 256 byte values, so that each
// test is one load wherever a reader calls it; a value outside 0..255
// (the end of a source, a signed char) belongs to no class.
enum CharClassBit : unsigned char {
  kClassLetter = 1,
  kClassDigit = 2,
  kClassUnderscore = 4,
  kClassHexLetter = 8,   // "A".."F", "a".."f"
  kClassWhiteSpace = 16,  // 0x09..0x0D, space
  kClassBlank = 32,       // space, tab
};

struct CharClassTable {
  unsigned char bits[256];
};

constexpr CharClassTable MakeCharClassTable() {
  CharClassTable t{};
  for (int c = 0; c < 256; ++c) {
    unsigned char b = 0;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) b |= kClassLetter;
    if (c >= '0' && c <= '9') b |= kClassDigit;
    if (c == '_') b |= kClassUnderscore;
    if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) b |= kClassHexLetter;
    if ((c >= '\t' && c <= '\r') || c == ' ') b |= kClassWhiteSpace;
    if (c == ' ' || c == '\t') b |= kClassBlank;
    t.bits[c] = b;
  }
  return t;
}
inline constexpr CharClassTable kCharClasses = MakeCharClassTable();

inline int CharHasClass(int c, unsigned bits) {
  return static_cast<unsigned>(c) < 256u && (kCharClasses.bits[c] & bits) != 0;
}

inline int IsLetter(int c) { return CharHasClass(c, kClassLetter); }
inline int IsDigit(int c) { return CharHasClass(c, kClassDigit); }
inline int IsHexDigit(int c) { return CharHasClass(c, kClassDigit | kClassHexLetter); }
inline int IsIdentStart(int c) { return CharHasClass(c, kClassLetter | kClassUnderscore); }  // letter or "_"
inline int IsIdentChar(int c) { return CharHasClass(c, kClassLetter | kClassDigit | kClassUnderscore); }
inline int IsWhiteSpace(int c) { return CharHasClass(c, kClassWhiteSpace); }
inline int IsBlank(int c) { return CharHasClass(c, kClassBlank); }

// "A".."Z" to lower case; every other value unchanged (no locale).
inline int LowerAscii(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Each identifier character (letter, digit, "_") folded to lower case, 0
// for every other byte: one load tells both whether a byte goes on a word
// and what it folds to.
struct FoldedIdentTable {
  unsigned char folded[256];
};

constexpr FoldedIdentTable MakeFoldedIdentTable() {
  FoldedIdentTable t{};
  for (int c = 0; c < 256; ++c) {
    if ((kCharClasses.bits[c] & (kClassLetter | kClassDigit | kClassUnderscore)) == 0) continue;
    t.folded[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
  return t;
}
inline constexpr FoldedIdentTable kFoldedIdent = MakeFoldedIdentTable();

// The byte `c` (0..255) folded when it is an identifier character, else 0.
inline unsigned FoldedIdentChar(int c) { return kFoldedIdent.folded[c]; }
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
// The other spelling of a logical literal (".y." for true, ".n." for
// false); null for every other operator.
const char* LexOperatorOtherSpelling(int op);
// The dotted word at the start of `text`, letter case ignored: a logical
// operator or literal. Returns its operator and stores its length, or
// returns -1 (and stores 0) when no dotted word begins there.
int DottedWordAt(const char* text, std::size_t& length);
