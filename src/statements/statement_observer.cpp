// The observer of processed statements.
#include "statements/statement_observer.h"

#include "source/source_file.h"


void StatementObserverSet(const StatementObserver* observer) { StatementObserverInPlace() = observer; }

void StatementObserverPass(const Rule* const* rules, int count, const char* text, std::size_t length) {
  if (StatementObserverInPlace() != nullptr) StatementObserverInPlace()->pass(ObservedPass{rules, count, text, length});
}

void StatementObserverStep(const MatchRecord* record, const char* output, std::size_t resultFrom,
                           std::size_t resultTo) {
  if (StatementObserverInPlace() != nullptr && StatementObserverInPlace()->step != nullptr)
    StatementObserverInPlace()->step(ObservedStep{record, output, resultFrom, resultTo});
}


void StatementObserverMiss(const Rule* rule, const char* statement, const char* start, const char* left) {
  StatementObserverInPlace()->miss(ObservedMiss{rule, statement, static_cast<std::int32_t>(start - statement),
                               left != nullptr ? static_cast<std::int32_t>(left - statement) : -1});
}

void StatementObserverEnd(const SourceFile* source, const char* input, const char* output, std::size_t outputLength) {
  if (StatementObserverInPlace() == nullptr) return;
  StatementObserverInPlace()->statement(
      ObservedStatement{source->name != nullptr ? source->name : "(line)", source->line, input, output, outputLength});
}
