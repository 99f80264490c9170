// The tokens of a pass input, found once: one array of spans (where each
// token begins, how long it is, the operand flag after it, and for a word
// the folded hash the key filters use, kept once it is asked for; a token's
// kind follows from its first character and length) that the token passes
// walk instead of measuring every token again. A walk that records fills
// the array as it goes, so a walk that stops early measured no more than it
// read; a later walk over the same text, in a mode whose tokens are the
// same, takes what is there and goes on from the end of it.
//
// Contracts:
// - Every token in the array is what TokenSpanAt gave at its start with the
//   operand flag the walk had there; the tokens lie end to end from the first.
// - The array belongs to one NUL-terminated text at a time (its address and
//   length). Its owner forgets it (TokenArrayForget) whenever that text may
//   change.
// - A walk that leaves the token sequence (it goes on behind a match instead
//   of behind a token) begins the array again where it goes on, and no other
//   walk takes that array: its tokens were measured with that walk's flags.
#pragma once
#include <cstddef>
#include <cstdint>
#include "scan/token_end.h"
#include "vrk_check.h"

// The hash of a word that the key filters use: from 0, one step per
// identifier character, taking its folded value (FoldedIdentChar).
inline constexpr std::uint32_t FoldedWordHashStep(std::uint32_t h, unsigned folded) { return h * 131u + folded; }

// What a token is, by the rule that ended it.
enum class PassTokenKind : std::uint8_t {
  Word,       // begins with a letter or "_" (it may go on with "&")
  Number,     // digits
  Blank,      // one space or tab
  Separator,  // ";" (one inside a string is part of the string)
  String,     // a quoted or bracketed string, closed or running to the end
  Bracket,    // "(", ")", "]", "{", "}", and a "[" that opens no string
  Other,      // an operator, a dotted word, ":=", a macro word begun by "&", ...
};

// How much of a word's hash is known.
enum class PassWordHash : std::uint8_t {
  Unknown,   // not asked for yet
  Whole,     // `hash` is that of the whole word
  HoldsAmp,  // the word holds "&": no key word can be it
};

struct PassToken {
  std::uint32_t start;   // offset in the text
  std::uint16_t length;  // characters, as TokenSpanAt measured them (less than a token buffer)
  std::uint8_t operand;  // the operand flag TokenSpanAt left after it (1 after a word)
  PassWordHash hashed;
  std::uint32_t hash;    // a word's FoldedWordHashStep hash, when `hashed` is Whole
};

struct TokenArray {
  PassToken* tokens;
  std::uint32_t count;
  std::uint32_t capacity;
  const char* text;        // the text whose tokens they are (null: none)
  std::size_t length;      // its length
  std::size_t base;        // where the first token begins
  int mode;                // the mode they were measured in
  bool modeFree;           // no token among them measures otherwise in the other mode
  bool shared;             // another walk may take them (see the contracts)
  ~TokenArray();           // TokenArrayRelease
};

// The array holds no text's tokens.
void TokenArrayForget(TokenArray& array);
// Frees the array's storage (the array then holds nothing).
void TokenArrayRelease(TokenArray& array);

// Sets the array up for a walk of `mode` over the `length` characters of
// `text` that begins at offset `at`, which is where a token begins for such
// a walk. The index of the token at `at`: one held already when the array
// holds tokens of this text measured as this walk measures them, reaching
// `at`; else the array is begun again at `at` for the tokens this walk
// records, and the index is 0.
std::uint32_t TokenArrayJoin(TokenArray& array, const char* text, std::size_t length, std::size_t at, int mode);
// The walk leaves the token sequence and goes on at offset `at`: the array
// begins again there, for this walk alone.
void TokenArrayRestartAt(TokenArray& array, std::size_t at);
// Makes room for one more token.
void TokenArrayGrow(TokenArray& array);

// Appends the token TokenSpanAt measures at `position`, the array's end
// (a `capacity` of token buffer, at most kTokenCapacity; the walk's operand
// flag `operand`, which it updates; `mode`), and sets `token` to it; its
// length, 0 at the text's end (`token` null). Fatal error 523 as
// TokenSpanAt's.
inline std::size_t TokenArrayAppend(TokenArray& array, const char* position, std::size_t capacity, int& operand,
                                    int mode, PassToken*& token) {
  // In the other mode a "[" that opens a bracket string may end otherwise.
  if (position[0] == '[' && operand == 0) array.modeFree = false;
  token = nullptr;
  const std::size_t n = TokenSpanAt(position, capacity, operand, mode);
  if (n == 0) return 0;  // the text's NUL
  if (array.count == array.capacity) [[unlikely]]
    TokenArrayGrow(array);
  token = &array.tokens[array.count++];
  *token = PassToken{static_cast<std::uint32_t>(position - array.text), static_cast<std::uint16_t>(n),
                     static_cast<std::uint8_t>(operand), PassWordHash::Unknown, 0};
  return n;
}

// The length of the token at `index`, which begins at `position`, for a
// walk as TokenArrayAppend describes it, of which the array holds the
// first `held` tokens (its count, kept by the walk, which appends only
// when it records and else changes nothing): a token held, whose operand
// flag is then taken into `operand`; else, when the walk records its
// tokens, the one appended (and `held` counts it); else the one TokenSpanAt
// measures there. `token` is set to the token in the array, null for one
// not recorded. 0 at the text's end. Inline: a walk asks it for every token.
inline std::size_t TokenArrayStep(TokenArray& array, std::uint32_t index, std::uint32_t& held, const char* position,
                                  std::size_t capacity, int& operand, int mode, bool record, PassToken*& token) {
  if (index < held) {
    token = &array.tokens[index];
    VRK_CHECK(array.text + token->start == position, "a walk takes the token held where it stands");
    operand = token->operand;
    return token->length;
  }
  if (!record) {
    token = nullptr;
    return TokenSpanAt(position, capacity, operand, mode);
  }
  const std::size_t n = TokenArrayAppend(array, position, capacity, operand, mode, token);
  held = array.count;
  return n;
}

// What the token of `array` is (its first character and length tell it).
PassTokenKind PassTokenKindOf(const TokenArray& array, const PassToken& token);
// The hash of the word of `n` characters at `text`: FoldedWordHashStep over
// all its characters; false when it is no word or holds "&". `token` (when
// not null) is the word in a token array, which keeps the answer for the
// next question.
bool PassTokenWordHash(const char* text, std::size_t n, PassToken* token, std::uint32_t& hash);
