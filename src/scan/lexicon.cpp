// The lexical facts of the language: the comparisons built on case folding
// and the table of multi-character operators with their spellings (the
// character classes are inline, in the header).
#include "scan/lexicon.h"

#include <cstring>

int StartsWithNoCase(const char* text, const char* lowerWord) {
  for (; *lowerWord != '\0'; ++text, ++lowerWord)
    if (LowerAscii(static_cast<unsigned char>(*text)) != static_cast<unsigned char>(*lowerWord)) return 0;
  return 1;
}

int EqualsNoCase(const char* a, const char* b, std::size_t n) { return CompareCount(a, b, n, true) == 0; }

int CompareCount(const char* a, const char* b, std::size_t n, bool foldCase) {
  for (std::size_t i = 0; i < n; ++i) {
    int ca = static_cast<unsigned char>(a[i]);
    int cb = static_cast<unsigned char>(b[i]);
    if (foldCase) {
      ca = LowerAscii(ca);
      cb = LowerAscii(cb);
    }
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
  return 0;
}

namespace {

constexpr const char* kOperatorSpellings[kLexOperatorCount] = {":=", ".t.", ".f.", ".and.", ".or.", ".not."};

struct DottedWord {
  const char* spelling;  // lower case
  LexOperator op;
};

// Every dotted word of the language. No spelling begins another, so the
// order does not decide a match.
constexpr DottedWord kDottedWords[] = {
    {".and.", LexAnd}, {".or.", LexOr}, {".not.", LexNot}, {".t.", LexTrue},
    {".y.", LexTrue},  {".f.", LexFalse}, {".n.", LexFalse},
};

}  // namespace

const char* LexOperatorSpelling(int op) {
  return op >= 0 && op < kLexOperatorCount ? kOperatorSpellings[op] : nullptr;
}

int DottedWordAt(const char* text, std::size_t& length) {
  length = 0;
  if (text[0] != '.') return -1;
  for (const DottedWord& word : kDottedWords) {
    if (StartsWithNoCase(text, word.spelling)) {
      length = std::strlen(word.spelling);
      return word.op;
    }
  }
  return -1;
}
