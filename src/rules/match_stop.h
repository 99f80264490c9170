// Where a rule that was tried and not taken stopped, and why, for the
// explanation of a statement and for the warning of a statement no rule
// took. Only these callers pay for it: the pattern is tried again with the
// match record's stop watch set (rules/match_record.h).
#pragma once
#include <cstddef>

#include "rules/match_record.h"

// Tries `rule` on `statement` from `start` in a record of its own (the
// matcher's own record is left as it is) and gives where it stopped; the
// element is null when nothing failed (the whole pattern matched).
MatchStop MatchStopOf(const Rule* rule, const char* statement, const char* start);

// The element at a stop as written ("TO", ",", "<m>"), into `out` (at most
// size - 1 characters and a NUL).
void MatchStopElement(const PatternNode* element, char* out, std::size_t size);
// Its kind: "keyword", "literal", "marker regular", ..., "parameter".
void MatchStopKind(const PatternNode* element, char* out, std::size_t size);
// The reason of a stop of `element` at `at` ("expected TO after the
// expression, found 'FROM'", "restricted marker takes ON, OFF or &, found
// 'MAYBE'", "... found the end of the statement").
void MatchStopReason(const PatternNode* element, const char* at, char* out, std::size_t size);
// The reason of a pattern matched whole with text left after it, at `left`.
void MatchLeftReason(const char* left, char* out, std::size_t size);
