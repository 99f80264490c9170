// The observer of processed statements.
#include "statements/statement_observer.h"

#include "source/source_file.h"

void StatementObserverSet(const StatementObserver* observer) { StatementObserverInPlace() = observer; }

void StatementObserverPass(const Rule* const* rules, int count, const char* text, std::size_t length) {
  const StatementObserver* observer = StatementObserverInPlace();
  if (observer != nullptr) observer->pass(ObservedPass{rules, count, text, length});
}

void StatementObserverStep(const MatchRecord* record, const char* output, std::size_t resultFrom,
                           std::size_t resultTo) {
  const StatementObserver* observer = StatementObserverInPlace();
  if (observer != nullptr && observer->step != nullptr)
    observer->step(ObservedStep{record, output, resultFrom, resultTo});
}

void StatementObserverMiss(const Rule* rule, const char* statement, const char* start, const char* left) {
  StatementObserverInPlace()->miss(ObservedMiss{rule, statement, static_cast<std::int32_t>(start - statement),
                                                left != nullptr ? static_cast<std::int32_t>(left - statement) : -1});
}

void StatementObserverEnd(const SourceFile* source, const char* input, const char* output, std::size_t outputLength) {
  const StatementObserver* observer = StatementObserverInPlace();
  if (observer == nullptr) return;
  observer->statement(
      ObservedStatement{source->name != nullptr ? source->name : "(line)", source->line, input, output, outputLength});
}
