// The statements a host follows (an editor's language server): for each
// statement line processed, each pass that changed it (the rules it
// applied and the text after it) and then what the line was and what it
// became. Nothing is told without an observer.
#pragma once
#include "source/context.h"
#include <cstddef>
#include <cstdint>
#include "vrk_cold.h"

struct MatchRecord;
struct Rule;
struct SourceFile;

// A pass that changed the line: the rules it applied, in order (a token
// pass applies one; a command pass one for each statement of the line it
// rewrote), and the text after it, `length` characters.
struct ObservedPass {
  const Rule* const* rules;
  int ruleCount;
  const char* text;
  std::size_t length;
};

// A processed statement line: the file and the line where it ends, the
// text the passes began with, and the text written (`outputLength`
// characters; it need not end with a NUL there).
struct ObservedStatement {
  const char* file;  // the name the source was read under; "(line)" for a text
  std::int32_t line;
  const char* input;
  const char* output;
  std::size_t outputLength;
};

// A rule applied by a pass: its match record (the rule, the text it was
// tried on, where it matched and what each marker took) and the pass output
// so far, whose characters [resultFrom, resultTo) its result wrote.
struct ObservedStep {
  const MatchRecord* record;
  const char* output;
  std::size_t resultFrom;
  std::size_t resultTo;
};

// A candidate rule tried on `statement` at offset `start` and not taken;
// `left` is where the statement still had text after a whole match of a
// command rule's pattern, -1 when the pattern itself failed.
struct ObservedMiss {
  const Rule* rule;
  const char* statement;
  std::int32_t start;
  std::int32_t left;
};

struct StatementObserver {
  void (*pass)(const ObservedPass& pass);                 // each pass that changed the line, in order
  void (*statement)(const ObservedStatement& statement);  // then the line itself
  void (*step)(const ObservedStep& step);  // each rule applied, before its pass; may be null
  void (*miss)(const ObservedMiss& miss);  // each candidate not taken; may be null
};

// Makes `observer` the one told of every statement line; null removes it.
void StatementObserverSet(const StatementObserver* observer);
// Tells the observer of a pass that changed the line.
void StatementObserverPass(const Rule* const* rules, int count, const char* text, std::size_t length);
// Tells the observer of a rule applied: the matcher's record and the output
// characters [resultFrom, resultTo) its result wrote. Nothing when no
// observer asks for steps.
void StatementObserverStep(const MatchRecord* record, const char* output, std::size_t resultFrom,
                           std::size_t resultTo);
// The observer in place, or null (read inline where rules are tried).
inline const StatementObserver*& StatementObserverInPlace() { return gContext->observer; }
// Whether an observer asks for the candidates not taken.
inline bool StatementObserverWantsMisses() {
  const StatementObserver* observer = StatementObserverInPlace();
  return observer != nullptr && observer->miss != nullptr;
}
// Tells the observer of a candidate not taken (see ObservedMiss).
VRK_COLD void StatementObserverMiss(const Rule* rule, const char* statement, const char* start, const char* left);
// Tells the observer of a processed line.
void StatementObserverEnd(const SourceFile* source, const char* input, const char* output, std::size_t outputLength);
