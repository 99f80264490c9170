// The statements a host follows (an editor's language server): for each
// statement line processed, what it was, what it became and the rules
// applied on the way. Nothing is recorded without an observer.
#pragma once
#include <cstddef>
#include <cstdint>

struct Rule;
struct SourceFile;

// One processed statement line: the file and the line where it ends, the
// text the passes began with and the text written, and the rules applied,
// in the order they were applied (at most kObservedRuleEntries of them).
struct ObservedStatement {
  const char* file;  // the name the source was read under; "(line)" for a text
  std::int32_t line;
  const char* input;
  const char* output;
  std::size_t outputLength;  // `output` need not end with a NUL there
  const Rule* const* rules;
  int ruleCount;
};
using StatementObserver = void (*)(const ObservedStatement& statement);

// Makes `observer` the one told of every statement line; null removes it.
void StatementObserverSet(StatementObserver observer);
// True while an observer is set.
bool StatementObserverActive();
// The start of a statement line's passes: no rules applied yet.
void StatementObserverBegin();
// The rules one pass applied.
void StatementObserverNoteRules(const Rule* const* rules, int count);
// The end of a statement line's passes: tells the observer.
void StatementObserverEnd(const SourceFile* source, const char* input, const char* output, std::size_t outputLength);
