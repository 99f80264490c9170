// What the pass loop watches on a line that keeps changing: which rules
// were applied how often, to name a rule that is applied again and again
// when the line reaches a limit, and whether the expression recognizer gave
// up at one of its limits during a pass.
#pragma once
#include <cstddef>

#include "vrk_limits.h"

struct Rule;

struct RewriteWatch {
  const Rule* rules[kWatchedRules];  // the distinct rules applied to the line, first ones first
  int passes[kWatchedRules];         // for each, the passes that applied it
  int count;
};

// Starts watching a new line.
void RewriteWatchStart(RewriteWatch& watch);
// Notes the rules that one pass applied (a rule applied twice in the pass
// counts once); rules past kWatchedRules distinct ones are not watched.
void RewriteWatchNote(RewriteWatch& watch, const Rule* const* rules, int count);
// The hint of a report that names the rule applied in the most passes,
// when that is more than one ("the #command of f.prg:3 was applied again
// and again"), in `out`; null when no rule was applied more than once.
const char* RewriteWatchHint(const RewriteWatch& watch, char* out, std::size_t size);
