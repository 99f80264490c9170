// The rules applied to a line, counted by the passes that applied them.
#include "statements/rewrite_watch.h"

#include <cstdio>

#include "rules/pattern.h"

void RewriteWatchStart(RewriteWatch& watch) { watch.count = 0; }

void RewriteWatchNote(RewriteWatch& watch, const Rule* const* rules, int count) {
  for (int i = 0; i < count; ++i) {
    bool again = false;  // the same rule earlier in this pass
    for (int k = 0; k < i && !again; ++k) again = rules[k] == rules[i];
    if (again) continue;
    int w = 0;
    while (w < watch.count && watch.rules[w] != rules[i]) ++w;
    if (w < watch.count) {
      ++watch.passes[w];
    } else if (watch.count < static_cast<int>(kWatchedRules)) {
      watch.rules[watch.count] = rules[i];
      watch.passes[watch.count++] = 1;
    }
  }
}

const char* RewriteWatchHint(const RewriteWatch& watch, char* out, std::size_t size) {
  int most = -1;
  for (int w = 0; w < watch.count; ++w)
    if (watch.passes[w] > 1 && (most < 0 || watch.passes[w] > watch.passes[most])) most = w;
  if (most < 0 || size == 0) return nullptr;
  char origin[kPathCapacity + 32];  // a file name, ":" and a line number
  RuleOriginText(watch.rules[most], origin, sizeof origin);
  std::snprintf(out, size, "the %s of %s was applied again and again", RuleKindName(watch.rules[most]->kind),
                origin);
  return out;
}
