// Runs of the driver over a whole text that did nothing but store rule
// definitions: a header read again before every source. Such a run is
// remembered with the entries it left newest, in order, so that the same
// text read again under the same name gives the same effects without being
// read: every one of its definitions would be recognised as the rule the
// table holds and renewed, and nothing else would happen.
#pragma once
#include <cstddef>
#include <cstdint>
#include "tables/symbol_table.h"

// One definition of a run: the entry it made newest in its table.
struct DefinitionStep {
  SymbolTable* table;
  SymbolEntry* entry;
};

// What a remembered run did, besides its definitions: the lines its loop
// took (one abort poll each), the line ends it read, and the line ends it
// wrote, which were all it wrote.
struct DefinitionRun {
  char* name;  // owned copy of the source's name; null: a free slot
  char* text;  // owned: the source's text itself
  std::size_t length;
  DefinitionStep* steps;  // owned
  std::uint32_t stepCount;
  std::uint32_t polls;
  std::int32_t lines;
  std::uint32_t newlines;
  SymbolTables tables;  // the tables of the run, which a replay must find in place
};

// The definitions of the driver run being read, innermost first; each run
// of the driver has one, even when it is not remembered, so that a nested
// run's definitions are never taken for its includer's.
struct DefinitionRecording {
  bool active = false;  // false: this run is not remembered
  DefinitionStep* steps = nullptr;  // owned
  std::uint32_t count = 0;
  std::uint32_t capacity = 0;
  DefinitionRecording* outer = nullptr;
};

// Makes `recording` the innermost, active or not.
void DefinitionRecordingBegin(DefinitionRecording* recording, bool active);
// Takes `recording` off (it must be the innermost) and frees its steps.
void DefinitionRecordingEnd(DefinitionRecording* recording);
// Notes that the definition being read made `entry` of `table` newest, in
// the innermost recording when it is active.
void DefinitionRecordingNote(SymbolTable* table, SymbolEntry* entry);
// Remembers `recording` as the run over `text` (`length` bytes) named
// `name`, with what else it did, taking over `text` (a block of the host
// heap) and the recording's steps, which it leaves empty; a text longer than
// the limit, or a null name or text, is not remembered (and `text` is freed
// at once). The oldest run gives way to a new one.
void DefinitionRunRemember(DefinitionRecording* recording, const char* name, char* text, std::size_t length,
                           std::uint32_t polls, std::int32_t lines, std::uint32_t newlines);
// The run remembered for this name and text over the tables in place, or
// null.
const DefinitionRun* DefinitionRunFind(const char* name, const char* text, std::size_t length);
// Forgets every remembered run; every table destroyed does (the runs may
// name its entries).
void DefinitionRunsForget();
