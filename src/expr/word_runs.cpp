// The index of word runs: a backward sweep over the text fills, for every
// position, the end of each class's run and the next place of each mark.
#include "expr/word_runs.h"

#include <cstring>

namespace {

// Held in place, so that the table is read-only data with nothing to relocate.
constexpr char kMarkSpellings[kWordRunMarks][6] = {"\\", "?", ".", ".or.", ".and.", ".not."};
constexpr std::uint16_t kNone = 0xFFFF;
// Keeps a real position or end from being mistaken for kNone.
static_assert(kExpressionWorkCapacity < kNone, "positions and 'none' fit 16 bits");

bool MarkAt(const char* s, WordRunMark mark) {
  const char* spelling = kMarkSpellings[mark];
  return spelling[1] == '\0' ? *s == spelling[0] : StartsWithNoCase(s, spelling) != 0;
}

void Build(WordRuns& runs) {
  const unsigned n = runs.cut;
  for (unsigned k = 0; k < kWordRunClasses; ++k) runs.end[k][n] = static_cast<std::uint16_t>(n);
  for (unsigned m = 0; m < kWordRunMarks; ++m) runs.next[m][n] = kNone;
  // Backward, because each entry copies the answer at p + 1; the entries at the cut, filled above,
  // start the chain. In "a+b" the RunWild ends for positions 2, 1, 0 become 3, 1, 1.
  for (unsigned p = n; p-- > 0;) {
    const int c = static_cast<unsigned char>(runs.text[p]);
    for (unsigned k = 0; k < kWordRunClasses; ++k)
      runs.end[k][p] = WordRunHolds(static_cast<WordRunClass>(k), c) ? runs.end[k][p + 1] : static_cast<std::uint16_t>(p);
    for (unsigned m = 0; m < kWordRunMarks; ++m)
      runs.next[m][p] = MarkAt(runs.text + p, static_cast<WordRunMark>(m)) ? static_cast<std::uint16_t>(p)
                                                                              : runs.next[m][p + 1];
  }
  runs.built = true;
}

}  // namespace

void WordRunsReset(WordRuns& runs, const char* text, unsigned length) {
  runs.text = text;
  // Leaves one slot for the entries at the cut itself.
  runs.cut = length < kExpressionWorkCapacity - 1 ? length : kExpressionWorkCapacity - 1;
  runs.built = false;
}

void WordRunsCut(WordRuns& runs, unsigned length) {
  // A built index stays in use: lookups clamp run ends to the new cut, and a greater length is
  // ignored.
  if (length < runs.cut) runs.cut = length;
}

unsigned WordRunLengthIndexed(WordRuns& runs, const char* s, WordRunClass k) {
  if (!runs.built && s >= runs.text && s < runs.text + runs.cut) Build(runs);
  // Null makes the inline function walk to the end; passing the index would call back here without
  // end.
  if (!WordRunsIndexed(&runs, s)) return WordRunLength(nullptr, s, k);  // not in the text
  const auto p = static_cast<unsigned>(s - runs.text);
  // An end recorded before a cut may lie past it: end 6 with cut 4 gives 3 characters from
  // position 1.
  const unsigned end = runs.end[k][p] < runs.cut ? runs.end[k][p] : runs.cut;
  return end - p;
}

unsigned WordRunFindIndexed(const WordRuns& runs, const char* s, unsigned n, WordRunMark mark) {
  const auto length = static_cast<unsigned>(std::strlen(kMarkSpellings[mark]));
  const auto p = static_cast<unsigned>(s - runs.text);
  const unsigned at = runs.next[mark][p];
  // If the nearest mark does not fit, no later one can. With p = 2 and n = 6, ".or." at 5 ends at
  // 9, past 8, so n is returned.
  return at != kNone && at + length <= p + n ? at - p : n;
}

unsigned WordRunFindWalked(const char* s, unsigned n, WordRunMark mark) {
  const auto length = static_cast<unsigned>(std::strlen(kMarkSpellings[mark]));
  // Adding to i, not subtracting from n, avoids unsigned wraparound when n is shorter than the
  // spelling.
  for (unsigned i = 0; i + length <= n; ++i)
    if (MarkAt(s + i, mark)) return i;
  return n;
}
