// The remembered runs of rule definitions, in a few slots of their own that
// live as long as the tables whose entries they name.
#include "tables/definition_runs.h"

#include <cstring>

#include "source/memory.h"
#include "vrk_limits.h"
#include "vrkpp/vrkerr.h"
#include "source/context.h"

namespace {

struct RememberedRuns {
  DefinitionRun runs[kDefinitionRunsKept];
  // Wraps round at kDefinitionRunsKept, so once the slots are full it points at the oldest run.
  unsigned next;  // the slot the next run takes
};

// This module's part of the context: the runs remembered and the recordings open.
struct DefinitionRunsPart {
  RememberedRuns remembered;
  DefinitionRecording* innermost;
};
DefinitionRunsPart& RunsState() { return ContextPartOf<DefinitionRunsPart>(PartDefinitionRuns); }

// The reset leaves `name` null, which is what marks the slot free for DefinitionRunFind.
void RunFree(DefinitionRun& run) {
  ndbgfree(run.name);
  ndbgfree(run.text);
  ndbgfree(run.steps);
  run = DefinitionRun{};
}

char* CopyBytes(const char* bytes, std::size_t length) {
  char* copy = static_cast<char*>(MemoryAlloc(static_cast<unsigned>(length + 1)));
  std::memcpy(copy, bytes, length);
  copy[length] = '\0';
  return copy;
}

// Compares the table pointers, not what the tables hold.
bool SameTables(const SymbolTables& a, const SymbolTables& b) {
  return a.defineTable == b.defineTable && a.translateTable == b.translateTable && a.commandTable == b.commandTable;
}

}  // namespace

void DefinitionRecordingBegin(DefinitionRecording* recording, bool active) {
  recording->active = active;
  recording->outer = RunsState().innermost;
  RunsState().innermost = recording;
}

void DefinitionRecordingEnd(DefinitionRecording* recording) {
  RunsState().innermost = recording->outer;
  ndbgfree(recording->steps);
  recording->steps = nullptr;
  recording->count = recording->capacity = 0;
}

void DefinitionRecordingNote(SymbolTable* table, SymbolEntry* entry) {
  DefinitionRecording* r = RunsState().innermost;
  if (r == nullptr || !r->active) return;
  if (r->count == r->capacity) {
    const std::uint32_t capacity = r->capacity == 0 ? 64 : r->capacity * 2;
    r->steps = static_cast<DefinitionStep*>(
        MemoryResize(r->steps, static_cast<unsigned>(capacity * sizeof(DefinitionStep))));
    r->capacity = capacity;  // only once the steps have room
  }
  r->steps[r->count++] = {table, entry};
}

void DefinitionRunRemember(DefinitionRecording* recording, const char* name, char* text, std::size_t length,
                           std::uint32_t polls, std::int32_t lines, std::uint32_t newlines) {
  if (name == nullptr || text == nullptr || length > kDefinitionRunMaxText) {
    ndbgfree(text);
    return;
  }
  char* nameCopy = nullptr;
  try {
    nameCopy = CopyBytes(name, std::strlen(name));
  } catch (...) {
    ndbgfree(text);  // given to the run, which is not made
    throw;
  }
  DefinitionRun& run = RunsState().remembered.runs[RunsState().remembered.next];
  RunsState().remembered.next = (RunsState().remembered.next + 1) % kDefinitionRunsKept;
  RunFree(run);
  run.name = nameCopy;
  run.text = text;
  run.length = length;
  run.stepCount = recording->count;
  run.steps = recording->steps;
  recording->steps = nullptr;
  recording->count = recording->capacity = 0;
  run.polls = polls;
  run.lines = lines;
  run.newlines = newlines;
  run.tables = Tables();
}

const DefinitionRun* DefinitionRunFind(const char* name, const char* text, std::size_t length) {
  if (name == nullptr || text == nullptr) return nullptr;
  for (const DefinitionRun& run : RunsState().remembered.runs)
    if (run.name != nullptr && run.length == length && SameTables(run.tables, Tables()) &&
        std::strcmp(run.name, name) == 0 && std::memcmp(run.text, text, length) == 0)
      return &run;
  return nullptr;
}

void DefinitionRunsForget() {
  for (DefinitionRun& run : RunsState().remembered.runs) RunFree(run);
  RunsState().remembered.next = 0;
}
