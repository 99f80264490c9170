// Where a token of a statement text ends, decided in one place: the table
// of what each character is to a token, and the function that measures the
// token at a position (TokenSpanAt). Every reader that walks, skips or
// bounds tokens asks these; a reader that needs only a narrower question
// (does a word go on here, can this character begin a replaceable token)
// reads the same table.
#pragma once
#include <cstddef>
#include <cstdint>
#include "scan/lexicon.h"

enum TokenMode : int {
  TokenRuleMode = 0,    // "[" ... "(" is not a bracket string
  TokenDefineMode = 1,
};

// What a character is to a token, as bits of one table built at compile
// time from the lexicon's classes. A character outside every bit goes into
// a token of the other state (a byte outside 7-bit ASCII, for one).
enum TokenCharBit : unsigned char {
  kTokenWordStart = 1,   // a letter or "_": a word begins
  kTokenWordRest = 2,    // goes on a word once begun: identifier characters and "&"
  kTokenDigit = 4,       // a number begins and goes on (digits only: "1.5" is three tokens)
  kTokenBlank = 8,       // space or tab: a token of its own
  kTokenOperator = 16,   // ends a token of the other state once written
  kTokenSingle = 32,     // a token by itself whatever follows it
  kTokenBracket = 64,    // "(", ")", "[", "]", "{", "}"
};

// How a token begins, by its first character: the beginnings whose extent
// that decides at once (a word that no "&" begins, a number, a blank, a
// character that is a token by itself), and every other, which the whole
// state machine measures.
enum class TokenStart : unsigned char { General, Word, Number, Blank, Single };

struct TokenCharTable {
  unsigned char bits[256];
  TokenStart start[256];  // follows from `bits`
};

constexpr TokenCharTable MakeTokenCharTable() {
  TokenCharTable t{};
  for (const char* p = "()[]{}|;:*+-/%&.,\"'!=?<>^~\\@$#\n"; *p != '\0'; ++p)
    t.bits[static_cast<unsigned char>(*p)] |= kTokenOperator | kTokenSingle;
  // The operator characters whose token can be longer, or that open a
  // string, a macro word or a separator of their own.
  for (const char* p = "\"'.:;[&"; *p != '\0'; ++p) t.bits[static_cast<unsigned char>(*p)] &= ~kTokenSingle;
  for (const char* p = "()[]{}"; *p != '\0'; ++p) t.bits[static_cast<unsigned char>(*p)] |= kTokenBracket;
  t.bits[static_cast<unsigned char>('&')] |= kTokenWordRest;
  for (int c = 0; c < 256; ++c) {
    const unsigned char classes = kCharClasses.bits[c];
    if ((classes & (kClassLetter | kClassUnderscore)) != 0) t.bits[c] |= kTokenWordStart | kTokenWordRest;
    if ((classes & kClassDigit) != 0) t.bits[c] |= kTokenDigit | kTokenWordRest;
    if ((classes & kClassBlank) != 0) t.bits[c] |= kTokenBlank;
  }
  for (int c = 0; c < 256; ++c) {
    const unsigned char b = t.bits[c];
    TokenStart s = TokenStart::General;
    if ((b & kTokenSingle) != 0) s = TokenStart::Single;
    if ((b & kTokenWordStart) != 0) s = TokenStart::Word;
    if ((b & kTokenDigit) != 0) s = TokenStart::Number;
    if ((b & kTokenBlank) != 0) s = TokenStart::Blank;
    t.start[c] = s;
  }
  return t;
}
inline constexpr TokenCharTable kTokenChars = MakeTokenCharTable();

// The table's bits of the byte `c` (0..255).
inline constexpr unsigned TokenCharBits(int c) { return kTokenChars.bits[c]; }

// An operator character: it ends a token of the other state once written.
inline constexpr bool IsOperatorChar(int c) { return (TokenCharBits(c) & kTokenOperator) != 0; }

// A token that begins with `c` is measured without looking at what came
// before it and is a word, a number or one character: a character of such a
// token is one of these, brackets excepted (a walk keeps its operand flag
// across them).
inline constexpr bool IsPlainTokenChar(int c) {
  const unsigned b = TokenCharBits(c);
  return (b & kTokenBracket) == 0 && (b & (kTokenWordStart | kTokenDigit | kTokenBlank | kTokenSingle)) != 0;
}

// The state machine of TokenSpanAt for a token that begins otherwise; the
// operand flag on entry was `wasOperand`, and `operand` has been set to 0.
std::size_t TokenSpanGeneral(const char* text, std::size_t capacity, int wasOperand, int& operand, int mode);
// Fatal error 523: a token does not fit its capacity with its NUL.
[[noreturn]] void TokenSpanOverflow();

// The length of the token at `text` (0 for an empty text or a capacity of
// 0): the token's text is that many characters of `text`. Fatal error 523
// when it would not fit `capacity` with its NUL. `operand` is nonzero on
// entry after an operand and is 1 on return after a word. Inline: the
// token passes measure every token of a line with it, and most tokens are
// words, numbers, blanks or single characters.
inline std::size_t TokenSpanAt(const char* text, std::size_t capacity, int& operand, int mode) {
  const int wasOperand = operand;
  operand = 0;
  if (capacity == 0) return 0;  // not even the NUL fits
  std::size_t n = 0;
  switch (kTokenChars.start[CharAt(text)]) {
    case TokenStart::Word:
      operand = 1;
      while (n < capacity && (TokenCharBits(CharAt(text + n)) & kTokenWordRest) != 0) ++n;
      break;
    case TokenStart::Number:
      while (n < capacity && IsDigit(CharAt(text + n))) ++n;
      break;
    case TokenStart::Blank:
    case TokenStart::Single: n = 1; break;
    case TokenStart::General: n = TokenSpanGeneral(text, capacity, wasOperand, operand, mode); break;
  }
  if (n >= capacity) TokenSpanOverflow();
  return n;
}

// What measuring the token of `n` characters at `text` (with the operand
// flag `wasOperand` on entry, in `mode`) read of the text from `text` on:
// at most n + kTokenReadMargin characters (the token, the character that
// ended it, the rest of a dotted word); SIZE_MAX when the token is a "["
// that a "(" later in the text undid, found only by reading up to it.
std::size_t TokenSpanReach(const char* text, std::size_t n, int wasOperand, int mode);
