// The small run of each family that the tests of running out of memory
// make fail at every request in turn (in the test process, and in a fresh
// child process for each request).
#pragma once
#include <ostream>
#include <string>
#include <vector>
#include "source/diagnostics.h"
#include "vrkpp/vrkerr.h"

inline constexpr int kOutOfMemoryStop = ErrNoRecord - kStopValueBase;

// Writes the run's header h.ch, inc/i.ch and source p.prg under `dir`: they
// reach every kind of allocation (definitions, rules of each kind, an
// include, a conditional, collected text, a TEXT block, a required file,
// captures and the output).
void OutOfMemoryWriteFiles(const std::string& dir);

// What one run gave: each call's result, and the output file (or the
// compiler's text) with the line's output.
struct OutOfMemoryOutcome {
  std::vector<int> results;
  std::string text;
  bool operator==(const OutOfMemoryOutcome&) const = default;
};
void PrintTo(const OutOfMemoryOutcome& o, std::ostream* out);
// The outcome as one text, for a child process to hand to its parent.
std::string OutOfMemoryOutcomeText(const OutOfMemoryOutcome& o);

// Install, a file, a line and uninstall in the working directory `dir`.
OutOfMemoryOutcome OutOfMemoryStandAloneRun(const std::string& dir);
// Install, an include directory, a definition, preprocess (writing
// p.ppo) and uninstall; `fileWritten` tells whether p.ppo exists after it.
OutOfMemoryOutcome OutOfMemoryCompilerRun(const std::string& dir, bool& fileWritten);

// The reports made since the last Begin, taken by a report sink.
void OutOfMemoryReportsBegin();
void OutOfMemoryReportsEnd();
bool OutOfMemoryReported();

// Makes the nth request fail during `run`; false when the run made fewer
// than n requests.
template <typename Run>
bool OutOfMemoryRunFailingAt(long n, Run run) {
  Vk2HeapFailAt(n);
  run();
  const bool reached = Vk2HeapFailed() != 0;
  Vk2HeapFailAt(0);
  return reached;
}
