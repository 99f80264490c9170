// The observer of processed statements.
#include "statements/statement_observer.h"

#include "source/source_file.h"

namespace {

const StatementObserver* gObserver = nullptr;

}  // namespace

void StatementObserverSet(const StatementObserver* observer) { gObserver = observer; }

void StatementObserverPass(const Rule* const* rules, int count, const char* text, std::size_t length) {
  if (gObserver != nullptr) gObserver->pass(ObservedPass{rules, count, text, length});
}

void StatementObserverStep(const MatchRecord* record, const char* output, std::size_t resultFrom,
                           std::size_t resultTo) {
  if (gObserver != nullptr && gObserver->step != nullptr)
    gObserver->step(ObservedStep{record, output, resultFrom, resultTo});
}

bool StatementObserverWantsMisses() { return gObserver != nullptr && gObserver->miss != nullptr; }

void StatementObserverMiss(const Rule* rule, const char* statement, const char* start, const char* left) {
  gObserver->miss(ObservedMiss{rule, statement, static_cast<std::int32_t>(start - statement),
                               left != nullptr ? static_cast<std::int32_t>(left - statement) : -1});
}

void StatementObserverEnd(const SourceFile* source, const char* input, const char* output, std::size_t outputLength) {
  if (gObserver == nullptr) return;
  gObserver->statement(
      ObservedStatement{source->name != nullptr ? source->name : "(line)", source->line, input, output, outputLength});
}
