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
unsigned WordRunLength(WordRuns* runs, const char* s, WordRunClass k);
// Where the first `mark` lies in the `n` characters at `s` (a dotted
// operator wholly inside them), counted from `s`; `n` when there is none.
// The `n` characters are a run measured by WordRunLength.
unsigned WordRunFind(WordRuns* runs, const char* s, unsigned n, WordRunMark mark);
