// A rule that the last passes over a line applied more than once.
#include "statements/rewrite_watch.h"

#include <cstdio>

#include "rules/pattern.h"

const char* RewriteWatchHint(const RewriteWatch& watch, int passes, char* out, std::size_t size) {
  const unsigned watched = passes < static_cast<int>(kWatchedPasses) ? static_cast<unsigned>(passes) : kWatchedPasses;
  const Rule* repeated = nullptr;
  for (unsigned i = 0; i < watched && repeated == nullptr; ++i) {
    const Rule* rule = watch.rules[(static_cast<unsigned>(passes) - i) % kWatchedPasses];  // the latest first
    for (unsigned k = i + 1; k < watched && repeated == nullptr; ++k)
      if (rule != nullptr && watch.rules[(static_cast<unsigned>(passes) - k) % kWatchedPasses] == rule) repeated = rule;
  }
  if (repeated == nullptr || size == 0) return nullptr;
  char origin[kPathCapacity + 32];  // a file name, ":" and a line number
  RuleOriginText(repeated, origin, sizeof origin);
  std::snprintf(out, size, "the %s of %s was applied again and again", RuleKindName(repeated->kind), origin);
  return out;
}
