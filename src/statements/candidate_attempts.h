// The attempts of the candidate rules at one place of a pass input: the
// one loop in which the line processor tries rules, for the token passes
// and the command pass alike. Each attempt begins the matcher's record,
// matches, and on a match hands the record to the caller's writer.
#pragma once
#include "expr/extent_memo.h"
#include "rules/match_record.h"
#include "rules/marker_match.h"
#include "rules/matcher.h"
#include "rules/pattern.h"
#include "statements/statement_observer.h"
#include "statements/unmatched.h"
#include "tables/candidates.h"

// The outcome of trying the candidate rules at a place.
enum class CandidateOutcome { NotReplaced, Replaced, SubstitutionFailed };

// Tries the candidates from `rule` on in order, at `position` of the pass
// input `text`: the first whose match ends where `accepts` takes it is
// written by `write` (rule, its match record, where the match ended; false
// when the substitution failed), which also notes the rule applied. A
// candidate not taken is told to an observer that asks for them, and noted
// in `nearest` when that is not null (CandidateNotTaken).
template <typename Accepts, typename Write>
[[gnu::always_inline]] inline CandidateOutcome TryEachCandidate(SymbolCandidates& candidates, Rule* rule,
                                                                const char* text, const char* position,
                                                                Accepts accepts, Write write,
                                                                UnmatchedNearest* nearest) {
  for (; rule != nullptr; rule = SymbolCandidatesNext(candidates)) {
    const char* p = position;
    MatchRecord* taken = MatcherRecord();
    MatchRecordBegin(taken, rule, text, position);
    const bool matched = MatchRule(rule->source->first, &p, MatchCapture, taken);
    if (!matched || !accepts(p)) {
      if (nearest != nullptr || StatementObserverWantsMisses()) [[unlikely]]
        CandidateNotTaken(rule, text, position, matched ? p : nullptr, nearest);
      continue;
    }
    MatchRecordEnd(taken, p);
    return write(rule, taken, p) ? CandidateOutcome::Replaced : CandidateOutcome::SubstitutionFailed;
  }
  return CandidateOutcome::NotReplaced;
}

// The one place where rules are tried on a statement: the candidates of
// `table` for the key `keyText` at `position` of the pass input `text`, as
// TryEachCandidate tries them. With `openText` the text (of `textLength`
// characters, or kExtentMemoUnmeasured) is opened for the attempts
// (ExtentMemoOpen), so that they share the extents they measure. `word`
// (when not null) is what the token array found of a key that is a word.
template <typename Accepts, typename Write>
CandidateOutcome TryCandidates(SymbolTable* table, const char* keyText, const char* text, const char* position,
                               bool openText, std::size_t textLength, Accepts accepts, Write write,
                               UnmatchedNearest* nearest = nullptr, const SymbolKeyWord* word = nullptr) {
  SymbolCandidates candidates;
  Rule* rule = word != nullptr ? SymbolCandidatesFirstWord(candidates, table, keyText, position, *word)
                                : SymbolCandidatesFirst(candidates, table, keyText, position);
  if (rule == nullptr) return CandidateOutcome::NotReplaced;
  if (!openText) return TryEachCandidate(candidates, rule, text, position, accepts, write, nearest);
  ExtentMemoOpenGuard open(ExtentMemoOpen(text, textLength));
  return TryEachCandidate(candidates, rule, text, position, accepts, write, nearest);
}
