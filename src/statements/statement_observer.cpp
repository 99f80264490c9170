// The observer of processed statements and the rules gathered for it.
#include "statements/statement_observer.h"

#include "source/source_file.h"
#include "vrk_limits.h"

namespace {

StatementObserver gObserver = nullptr;

struct ObservedRules {
  const Rule* rules[kObservedRuleEntries];
  int count;
};
ObservedRules gRules;

}  // namespace

void StatementObserverSet(StatementObserver observer) { gObserver = observer; }

bool StatementObserverActive() { return gObserver != nullptr; }

void StatementObserverBegin() { gRules.count = 0; }

void StatementObserverNoteRules(const Rule* const* rules, int count) {
  if (gObserver == nullptr) return;
  for (int i = 0; i < count && gRules.count < kObservedRuleEntries; ++i) gRules.rules[gRules.count++] = rules[i];
}

void StatementObserverEnd(const SourceFile* source, const char* input, const char* output, std::size_t outputLength) {
  if (gObserver == nullptr) return;
  const ObservedStatement statement{source->name != nullptr ? source->name : "(line)", source->line, input, output,
                                    outputLength, gRules.rules, gRules.count};
  gObserver(statement);
}
