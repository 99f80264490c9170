// Where the runs of word characters of the recognizer's text end, and where
// the characters and dotted operators that decide a word token lie in them.
// A scanner that reads many short tokens out of one long run ("a+b+c+...",
// "x.OR..OR..OR.") would otherwise walk the rest of the run again for each
// token, so that one parse of a text cost the square of its length. The
// index is built over the whole text the first time a run of
// kWordRunIndexFrom characters is met, and answers every later question in
// one step; shorter runs are walked as they are.
#pragma once
#include <cstdint>
#include <cstring>

#include "scan/lexicon.h"

#include "vrk_limits.h"

// The runs: each class is a subset of the next.
enum WordRunClass : unsigned char {
  RunWild,    // letters, digits, "_", "$", "?"
  RunDotted,  // and "."
  RunPath,    // and "*", "\"
  RunWord,    // and "&", "+", "-": what any word, number or path token may run through
  kWordRunClasses
};

// What a token looks for inside a run.
enum WordRunMark : unsigned char {
  MarkBackslash,  // "\" makes a path word
  MarkQuestion,   // "?" makes a wild word
  MarkDot,        // "." makes a dotted word
  MarkOr,         // ".OR.", ".AND.", ".NOT." (any case) cut a dotted word
  MarkAnd,
  MarkNot,
  kWordRunMarks
};

struct WordRuns {
  const char* text = nullptr;  // NUL-terminated; not owned
  unsigned cut = 0;            // the text's length now: it is only ever cut shorter
  bool built = false;
  std::uint16_t end[kWordRunClasses][kExpressionWorkCapacity];   // just past the run from each position
  std::uint16_t next[kWordRunMarks][kExpressionWorkCapacity];    // the first mark at or after it, or none
};

// Forgets the index: `text` of `length` characters is the new text.
void WordRunsReset(WordRuns& runs, const char* text, unsigned length);
// The text is now cut to `length` characters (at most its length before),
// the character there ending every run.
void WordRunsCut(WordRuns& runs, unsigned length);

// The length of the run of class `k` at `s` (in `runs`' text when `runs` is
// not null; any text when it is).
inline unsigned WordRunLength(WordRuns* runs, const char* s, WordRunClass k);
// Where the first `mark` lies in the `n` characters at `s` (a dotted
// operator wholly inside them), counted from `s`; `n` when there is none.
// The `n` characters are a run measured by WordRunLength.
inline unsigned WordRunFind(WordRuns* runs, const char* s, unsigned n, WordRunMark mark);

// ---- inline parts: a short run is walked where it is met

// Whether `c` belongs to class `k`.
inline bool WordRunHolds(WordRunClass k, int c) {
  if (IsIdentChar(c) || c == '$' || c == '?') return true;
  if (k == RunWild) return false;
  if (c == '.') return true;
  if (k == RunDotted) return false;
  if (c == '*' || c == '\\') return true;
  return k == RunWord && (c == '&' || c == '+' || c == '-');
}

// Whether `runs` indexes the place `s`.
inline bool WordRunsIndexed(const WordRuns* runs, const char* s) {
  return runs != nullptr && runs->built && s >= runs->text && s < runs->text + runs->cut;
}

// WordRunLength at a place the index holds, building it first if need be;
// a place outside the text is walked.
unsigned WordRunLengthIndexed(WordRuns& runs, const char* s, WordRunClass k);
// WordRunFind at a place the index holds.
unsigned WordRunFindIndexed(const WordRuns& runs, const char* s, unsigned n, WordRunMark mark);
// WordRunFind of a dotted operator by walking.
unsigned WordRunFindWalked(const char* s, unsigned n, WordRunMark mark);

inline unsigned WordRunLength(WordRuns* runs, const char* s, WordRunClass k) {
  if (WordRunsIndexed(runs, s)) return WordRunLengthIndexed(*runs, s, k);
  unsigned n = 0;
  while (WordRunHolds(k, static_cast<unsigned char>(s[n]))) {
    if (++n == kWordRunIndexFrom && runs != nullptr) return WordRunLengthIndexed(*runs, s, k);
  }
  return n;
}

inline unsigned WordRunFind(WordRuns* runs, const char* s, unsigned n, WordRunMark mark) {
  if (WordRunsIndexed(runs, s)) return WordRunFindIndexed(*runs, s, n, mark);
  if (mark < MarkOr) {
    static constexpr char kMarkChars[] = {'\\', '?', '.'};
    const void* at = std::memchr(s, kMarkChars[mark], n);
    return at != nullptr ? static_cast<unsigned>(static_cast<const char*>(at) - s) : n;
  }
  return WordRunFindWalked(s, n, mark);
}
