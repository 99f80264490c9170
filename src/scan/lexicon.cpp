// The lexical facts of the language: the comparisons built on case folding
// and the table of multi-character operators with their spellings (the
// character classes are inline, in the header).
#include "scan/lexicon.h"

#include <cstring>
#include <initializer_list>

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

// Every operator with its spellings, in LexOperator order; lower case. The
// dotted words are the spellings that begin with "."; no spelling begins
// another, so the order decides no match.
// The texts are held in place, so that the table is read-only data.
struct OperatorSpellings {
  char spelling[6];  // as rules write it back
  char other[4];     // a second spelling of the same operator, or empty
};
constexpr OperatorSpellings kOperators[kLexOperatorCount] = {
    {":=", ""}, {".t.", ".y."}, {".f.", ".n."}, {".and.", ""}, {".or.", ""}, {".not.", ""},
};

bool IsOperator(int op) { return op >= 0 && op < kLexOperatorCount; }

}  // namespace

const char* LexOperatorSpelling(int op) { return IsOperator(op) ? kOperators[op].spelling : nullptr; }

const char* LexOperatorOtherSpelling(int op) {
  return IsOperator(op) && kOperators[op].other[0] != '\0' ? kOperators[op].other : nullptr;
}

int DottedWordAt(const char* text, std::size_t& length) {
  length = 0;
  if (text[0] != '.') return -1;
  for (int op = 0; op < kLexOperatorCount; ++op) {
    for (const char* spelling : {kOperators[op].spelling, kOperators[op].other}) {
      if (spelling != nullptr && spelling[0] == '.' && StartsWithNoCase(text, spelling)) {
        length = std::strlen(spelling);
        return op;
      }
    }
  }
  return -1;
}
