// The observer of processed statements. An observer is in place only while
// a statement is explained, so each call checks for it inline and tells it
// from a cold function, out of the per-statement code.
#include "statements/statement_observer.h"

#include "source/source_file.h"
#include "vrk_cold.h"

namespace {

// Calls `pass` without a null test, so an observer must set it. The record is a temporary that
// only borrows `rules` and `text`: an observer that needs it after the call has to copy it.
VRK_COLD void TellPass(const StatementObserver* observer, const Rule* const* rules, int count, const char* text,
                       std::size_t length) {
  observer->pass(ObservedPass{rules, count, text, length});
}

VRK_COLD void TellStep(const StatementObserver* observer, const MatchRecord* record, const char* output,
                       std::size_t resultFrom, std::size_t resultTo) {
  observer->step(ObservedStep{record, output, resultFrom, resultTo});
}

VRK_COLD void TellStatement(const StatementObserver* observer, const SourceFile* source, const char* input,
                            const char* output, std::size_t outputLength) {
  // `statement` must be set too. The line number is the one `source` holds at this moment, so
  // reading further before the call would change what is reported.
  observer->statement(
      ObservedStatement{source->name != nullptr ? source->name : "(line)", source->line, input, output, outputLength});
}

}  // namespace

// Stores the pointer in the current context without copying, so the observer must outlive its time
// in place.
void StatementObserverSet(const StatementObserver* observer) { StatementObserverInPlace() = observer; }

void StatementObserverPass(const Rule* const* rules, int count, const char* text, std::size_t length) {
  const StatementObserver* observer = StatementObserverInPlace();
  if (observer != nullptr) [[unlikely]]
    TellPass(observer, rules, count, text, length);
}

void StatementObserverStep(const MatchRecord* record, const char* output, std::size_t resultFrom,
                           std::size_t resultTo) {
  const StatementObserver* observer = StatementObserverInPlace();
  // `step` may be null, and TellStep doesn't test it again.
  if (observer != nullptr && observer->step != nullptr) [[unlikely]]
    TellStep(observer, record, output, resultFrom, resultTo);
}

// Tests neither the observer nor `miss`, so call it only after StatementObserverWantsMisses gave
// true.
void StatementObserverMiss(const Rule* rule, const char* statement, const char* start, const char* left) {
  // Both pointers must lie in `statement`'s text: a `start` four characters in gives 4, and a null
  // `left` gives -1.
  StatementObserverInPlace()->miss(ObservedMiss{rule, statement, static_cast<std::int32_t>(start - statement),
                                                left != nullptr ? static_cast<std::int32_t>(left - statement) : -1});
}

void StatementObserverEnd(const SourceFile* source, const char* input, const char* output, std::size_t outputLength) {
  const StatementObserver* observer = StatementObserverInPlace();
  if (observer != nullptr) [[unlikely]]
    TellStatement(observer, source, input, output, outputLength);
}
