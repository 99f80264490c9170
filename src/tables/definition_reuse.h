// Definitions read again, recognised so that they are not compiled again:
// a rule compiled again that is identical to one its table holds, a rule
// definition read again at the same place of the same text, and a whole
// header read again that did nothing but store definitions (a run of the
// driver). Each gives what compiling it again would give: the rule its first
// reading stored becomes the newest of its table and active again, the text
// is read as far as before, and the same line ends are written.
#pragma once
#include <cstddef>
#include <cstdint>
#include "rules/pattern.h"
#include "rules/rule_memory.h"
#include "source/output.h"
#include "tables/symbol_table.h"

struct SourceFile;

// ---- When a reading may be remembered, or what it did replayed

// Whether what reading definitions does now may be remembered, or a
// remembered reading replayed: there is an output, no optional clause is
// open, and neither silent stops nor the progress display change what
// reading a definition does.
bool DefinitionReuseAllowed();

// Where a reading began: the output's size and the diagnostics given.
struct DefinitionWatch {
  OutputMark outputStart;
  int reports;
};
DefinitionWatch DefinitionWatchBegin();
// True when the reading since `watch` began gave no diagnostic, wrote
// nothing but line ends and left no optional clause open: reading it again
// would do just that.
bool DefinitionWatchClean(const DefinitionWatch& watch);

// ---- Storing a rule, and a rule identical to one held

// The sets by which a table knows a rule defined again (its `rules` and
// `origins`) and its cache of definitions read again (`definitions`),
// made with the table and destroyed with it (null members are ignored).
void DefinitionReuseCreate(SymbolTable* table);
void DefinitionReuseDestroy(SymbolTable* table);
// Files a new entry's rule under its origin key `origin` (RuleOriginKey of
// the rule), so that a rule identical to it is known later; called by the
// table for every entry it stores.
void DefinitionReuseFile(SymbolTable* table, SymbolEntry* entry, std::uint64_t origin);
// Stores a definition as SymbolTableInsert does, except that a rule
// identical to one the table holds (the same header read again before the
// next source) is recognised: the new copy is freed, and the held entry
// becomes the newest and active again. Every lookup then gives what a new
// entry would: an older identical copy is only reached after the newer one
// has failed on the same text. 1, or 0 for a null table or key; the table
// owns `data` in both cases.
int SymbolTableDefine(SymbolTable* table, PatternNode* keyNode, Rule* data);
// Files the rule `rule` holds, compiled in `memory` (the table's rule
// memory), under `keyNode` as SymbolTableDefine does: the table takes the
// rule (and its memory is kept), or an identical rule it holds is renewed
// (and the new one freed). The entry made newest; null, with the rule left
// to the guard, for a null table or key.
SymbolEntry* DefinitionStore(SymbolTable* table, PatternNode* keyNode, RuleGuard& rule, RuleMemoryScope& memory);

// ---- A rule definition read again at the same place of the same text

// What names a definition's text: the whole text it stands in (its hash and
// length) and its place there. The compilers read only that text, so the
// same text at the same place compiles to the same rule.
struct DefinitionKey {
  std::uint64_t textHash;
  std::uint64_t textLength;
  std::uint64_t offset;
};

// One rule definition being read, from its first character on; set by
// DefinitionReadAgain (the others only when `remembered`).
struct DefinitionReading {
  bool remembered;  // false: the reading is neither looked up nor kept
  SymbolTable* table;
  DefinitionKey key;
  std::uint64_t hash;  // of the key, the rule's kind and its origin
  const char* start;
  int firstLine;
  DefinitionWatch watch;
};

// Begins reading the definition of a rule of `kind` for `table` at the read
// position of `source`. True when the same text was read there before and
// compiling it again would give the rule it stored: that rule has been
// renewed, the text read as far as the compilers read it and the line ends
// they wrote written again, and nothing is left to do. False: the rule is
// to be compiled, and DefinitionReadingEnd told what was stored.
bool DefinitionReadAgain(DefinitionReading& reading, SourceFile* source, SymbolTable* table, unsigned kind);
// Ends a reading that compiled and stored the rule of `stored` (null: none
// was stored): a clean reading is remembered for the next time.
void DefinitionReadingEnd(const DefinitionReading& reading, const SourceFile* source, SymbolEntry* stored);

// ---- Runs of the driver over a whole text that did nothing but store
// definitions: a header read again before every source. Such a run is
// remembered with the entries it left newest, in order, so that the same
// text read again under the same name gives the same effects without being
// read: every one of its definitions would be recognised as the rule the
// table holds and renewed, and nothing else would happen.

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

// Whether a run over `source` may be remembered, or replayed: it starts at
// the beginning of a named text without NULs, no blanks are pending, and
// DefinitionReuseAllowed.
bool DefinitionRunMayBeRemembered(const SourceFile* source);
// A run over a text read before under the same name that did nothing but
// store definitions: each of them would be recognised as the rule its table
// holds and renewed, so the replay renews them in their order, polls for an
// abort once a line, writes the line ends the run wrote and reads the text
// to its end. False when there is no such run.
bool DefinitionRunReplay(SourceFile* source);

// Watches a driver run over `source`, to remember it when it did nothing
// but store definitions that it recognised or compiled cleanly and write
// line ends. The driver polls once a line (`polls`), spoils the run with
// anything else and finishes it at the text's end.
struct DefinitionRunWatch {
  SourceFile* source;
  DefinitionRecording recording;
  DefinitionWatch watch{};
  std::int32_t firstLine = 0;
  std::uint32_t polls = 0;

  explicit DefinitionRunWatch(SourceFile* s);
  ~DefinitionRunWatch() { DefinitionRecordingEnd(&recording); }
  DefinitionRunWatch(const DefinitionRunWatch&) = delete;
  DefinitionRunWatch& operator=(const DefinitionRunWatch&) = delete;

  void Spoil() { recording.active = false; }
  // A directive line must have stored exactly one definition.
  template <typename Handle>
  void Directive(Handle handle) {
    const std::uint32_t before = recording.count;
    handle();
    if (recording.count != before + 1) Spoil();
  }
  // The run has read the whole text, leaving no conditional open when
  // `conditionsClosed`: a clean run is remembered, and takes the source's
  // text.
  void Finish(bool conditionsClosed);
};
