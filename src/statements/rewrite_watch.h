// What the pass loop watches on a line that keeps changing: the rule each
// of the last passes applied first, to name one applied again and again
// when the line reaches a limit (errors 520 and 521). A chain of distinct
// rules, each applied once, names none.
#pragma once
#include <cstddef>

#include "vrk_limits.h"

struct Rule;

struct RewriteWatch {
  const Rule* rules[kWatchedPasses];  // by pass number modulo kWatchedPasses
};

// Notes the first of the rules that pass `pass` applied (`count` of them).
inline void RewriteWatchNote(RewriteWatch& watch, int pass, const Rule* const* rules, int count) {
  watch.rules[static_cast<unsigned>(pass) % kWatchedPasses] = count > 0 ? rules[0] : nullptr;
}

// The hint of a report after `passes` passes that changed the line: when a
// rule was applied in two or more of the last kWatchedPasses of them, "the
// #command of f.prg:3 was applied again and again" in `out`; else null.
const char* RewriteWatchHint(const RewriteWatch& watch, int passes, char* out, std::size_t size);
