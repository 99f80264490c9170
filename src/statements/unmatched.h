// The warning of a statement that no rule took although its first word is
// the keyword of a command rule (OptWarnUnmatched): which candidate came
// nearest, and the note that names it and where it failed.
#pragma once
#include <cstddef>

struct PatternNode;
struct Rule;

// The candidate not taken that went furthest into a statement: the rule,
// where it stopped, and the element there (null when its whole pattern
// matched and text was left at `at`). Empty while `rule` is null.
struct UnmatchedNearest {
  const Rule* rule;
  const char* at;
  const PatternNode* element;
};

// Takes `rule`, which failed on `statement` (leaving text at `left`, or
// null when its pattern failed), as the nearest when it went furthest; the
// first of several that went as far stays. A pattern matched whole that
// failed further on in an optional clause it gave up counts as failing there.
void UnmatchedNoteCandidate(UnmatchedNearest& nearest, const Rule* rule, const char* statement, const char* left);

// The note of the nearest candidate, "\nnote: candidate rule FILE:LINE not
// taken: REASON", into `out` (at most size - 1 characters and a NUL).
void UnmatchedWriteNote(const UnmatchedNearest& nearest, const char* statement, char* out, std::size_t size);

// A candidate not taken at `position` of `text` (its match leaving text at
// `left`, or null when it failed): told to the statement observer that asks
// for them, and noted in `nearest` when that is not null. Out of the way of
// the matching that takes rules.
[[gnu::noinline, gnu::cold]] void CandidateNotTaken(const Rule* rule, const char* text, const char* position,
                                                    const char* left, UnmatchedNearest* nearest);
