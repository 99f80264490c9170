// Tests on texts, token lengths, the remaining-room appends whose overflow
// is fatal error 523, and ReadIdentifier; built on the character classes of
// the lexicon, which this header brings along.
#pragma once
#include <cstddef>
#include <cstdint>
#include "scan/lexicon.h"

struct SourceFile;

// True when `token` is exactly `text`.
bool TokenIs(const char* token, const char* text);
// 1 when the whole text is an identifier ("" is not).
int IsIdentifier(const char* text);
// 1 when something other than white space is in the text.
int HasText(const char* text);
// "&" then "(" after optional white space.
int IsMacroParen(const char* text);
// "{" then "|" after optional white space.
int IsBlockStart(const char* text);
// "&", identifier characters and ".", then only white space.
int IsMacroName(const char* text);
// One string literal ('..', "..", [..]) surrounded only by white space.
int IsQuotedLiteral(const char* text);
// The delimiter to quote `text` with: '"', else '\'', else '['.
char ChooseQuote(const char* text);
// Length of the token at `text` as the matcher counts it (logical
// literals 3, .and./.not. 5, .or. 4, a non-identifier character 1, else the
// identifier run). For a word without "&" and a dotted word this is where
// the tokenizer's token ends (TokenSpanAt); a keyword comparison counts a
// string, ":=" or a word that "&" goes on otherwise.
inline int TokenLength(const char* text) {
  if (*text == '.') {
    std::size_t dotted = 0;
    return DottedWordAt(text, dotted) >= 0 ? static_cast<int>(dotted) : 1;
  }
  if (!IsIdentChar(CharAt(text))) return 1;
  int n = 1;
  while (IsIdentChar(CharAt(text + n))) ++n;
  return n;
}

// Appends to `dest`, whose remaining room (capacity left, NUL included) is
// `room`; each returns 1 and raises fatal error 523 before adding anything
// when the text would not leave room for the NUL.
int AppendText(char* dest, const char* text, std::uint32_t& room);
int AppendChar(char* dest, char c, std::uint32_t& room);
int AppendCount(char* dest, const char* text, std::uint32_t n, std::uint32_t& room);
// The same appends made at `end`, the NUL of the text being built, which
// then moves to the new NUL: building a text piece by piece costs its
// length, not a search for its end at every piece.
void AppendTextAt(char*& end, const char* text, std::uint32_t& room);
void AppendCharAt(char*& end, char c, std::uint32_t& room);
void AppendCountAt(char*& end, const char* text, std::uint32_t n, std::uint32_t& room);
int AppendFromParen(char* dest, const char* text, std::uint32_t& room);
// "&name" -> name; "&name." -> name (and cuts `text` at the "."); "&a.b"
// -> "\"&a.b\"".
int AppendMacroName(char* dest, char* text, std::uint32_t& room);

// Reads one token into `field` (size + 1 bytes: at most `size` characters,
// NUL-padded); reports 501 when there is none and 506 when it is not an
// identifier. Always 1.
int ReadIdentifier(SourceFile* source, char* field, std::size_t size);
