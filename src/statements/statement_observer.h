// The statements a host follows (an editor's language server): for each
// statement line processed, each pass that changed it (the rules it
// applied and the text after it) and then what the line was and what it
// became. Nothing is told without an observer.
#pragma once
#include <cstddef>
#include <cstdint>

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

struct StatementObserver {
  void (*pass)(const ObservedPass& pass);                 // each pass that changed the line, in order
  void (*statement)(const ObservedStatement& statement);  // then the line itself
};

// Makes `observer` the one told of every statement line; null removes it.
void StatementObserverSet(const StatementObserver* observer);
// Tells the observer of a pass that changed the line.
void StatementObserverPass(const Rule* const* rules, int count, const char* text, std::size_t length);
// Tells the observer of a processed line.
void StatementObserverEnd(const SourceFile* source, const char* input, const char* output, std::size_t outputLength);
