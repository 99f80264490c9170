// The nearest candidate of a statement no rule took, and its note.
#include "statements/unmatched.h"

#include <cstdio>

#include "rules/match_stop.h"
#include "rules/pattern.h"
#include "statements/statement_observer.h"
#include "vrk_limits.h"

void UnmatchedNoteCandidate(UnmatchedNearest& nearest, const Rule* rule, const char* statement, const char* left) {
  while (left != nullptr && (*left == ' ' || *left == '\t')) ++left;
  UnmatchedNearest candidate{rule, left, nullptr};
  const MatchStop stop = MatchStopOf(rule, statement, statement);
  // A recorded stop wins only when it lies beyond the text left over. With `left` at offset 8, a
  // stop at 12 replaces it and brings its element, while a stop at 8 leaves the element null.
  if (stop.element != nullptr && (left == nullptr || stop.at > left)) {
    candidate.at = stop.at;
    candidate.element = stop.element;
  } else if (left == nullptr) {
    candidate.at = statement;
  }
  // The strict comparison keeps the earlier candidate on a tie. It compares addresses, so one
  // `nearest` must serve a single statement's buffer and start with a null rule for the next.
  if (nearest.rule == nullptr || candidate.at > nearest.at) nearest = candidate;
}

void UnmatchedWriteNote(const UnmatchedNearest& nearest, const char* statement, char* out, std::size_t size) {
  char origin[kPathCapacity + 32];
  RuleOriginText(nearest.rule, origin, sizeof origin);
  char reason[1024];
  // A null element selects the wording for leftover text, starting at `at`.
  if (nearest.element != nullptr)
    MatchStopReason(nearest.element, nearest.at, reason, sizeof reason);
  else
    MatchLeftReason(nearest.at != nullptr ? nearest.at : statement, reason, sizeof reason);
  std::snprintf(out, size, "\nnote: candidate rule %s not taken: %s", origin, reason);
}

void CandidateNotTaken(const Rule* rule, const char* text, const char* position, const char* left,
                       UnmatchedNearest* nearest) {
  // `position` reaches only the observer; the nearest candidate is judged from the start of
  // `text`.
  if (StatementObserverWantsMisses()) StatementObserverMiss(rule, text, position, left);
  if (nearest != nullptr) UnmatchedNoteCandidate(*nearest, rule, text, left);
}
