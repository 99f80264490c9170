// Definitions read again: the tables' sets of rules by origin and by
// fingerprint, each table's cache of definitions by the text they were read
// from, and the remembered runs of the driver, in a few slots of their own
// that live as long as the tables whose entries they name.
#include "tables/definition_reuse.h"

#include <cstring>
#include <initializer_list>

#include "rules/rule_identity.h"
#include "source/context.h"
#include "source/diagnostics.h"
#include "source/memory.h"
#include "source/output.h"
#include "source/source_file.h"
#include "vrk_check.h"
#include "vrk_limits.h"
#include "vrk_scope_guard.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkpp_options.h"

// ---- When a reading may be remembered, or replayed

namespace {

int ReportCount() { return Vk2ErrorCount() + Vk2WarningCount(); }

}  // namespace

bool DefinitionReuseAllowed() {
  return gContext->output.current != nullptr && gContext->side.optionalDepth == 0 && !OptionIsSet(OptNoError) &&
         !ProgressShown();
}

DefinitionWatch DefinitionWatchBegin() { return {OutputMarkHere(gContext->output.current), ReportCount()}; }

// The compilers keep the lines of continued lines, and write nothing else.
bool DefinitionWatchClean(const DefinitionWatch& watch) {
  if (ReportCount() != watch.reports || gContext->side.optionalDepth != 0) return false;
  return OutputOnlyLineEndsSince(gContext->output.current, watch.outputStart);
}

// ---- The rules of a table by fingerprint and by origin

// The rules of a table by fingerprint, to recognise a rule defined again;
// and the first rule of each origin by its origin key (the same slots).
struct SymbolRuleSlot {
  std::uint64_t fingerprint;
  SymbolEntry* entry;  // null: a free slot
};

struct SymbolRuleSet {
  SymbolRuleSlot* slots;
  std::uint32_t capacity;  // a power of two
  std::uint32_t used;
};

namespace {

SymbolRuleSet* RuleSetCreate() {
  ScopeGuard<void, ndbgfree> block(MemoryAllocZeroed(1, sizeof(SymbolRuleSet)));
  auto* set = static_cast<SymbolRuleSet*>(block.held);
  set->slots = static_cast<SymbolRuleSlot*>(MemoryAllocZeroed(kRuleSetInitialSlots, sizeof(SymbolRuleSlot)));
  set->capacity = kRuleSetInitialSlots;
  block.release();
  return set;
}

void RuleSetPlace(SymbolRuleSet* set, std::uint64_t fingerprint, SymbolEntry* entry) {
  std::uint32_t i = static_cast<std::uint32_t>(fingerprint) & (set->capacity - 1);
  while (set->slots[i].entry != nullptr) i = (i + 1) & (set->capacity - 1);
  set->slots[i] = {fingerprint, entry};
  ++set->used;
}

// Doubles the slots before they are half used. Out of memory, the set stays
// as it was.
void RuleSetGrowFor(SymbolRuleSet* set, std::uint32_t used) {
  if (used * 2 < set->capacity) return;
  auto* slots = static_cast<SymbolRuleSlot*>(MemoryAllocZeroed(set->capacity * 2, sizeof(SymbolRuleSlot)));
  SymbolRuleSlot* old = set->slots;
  const std::uint32_t oldCapacity = set->capacity;
  set->slots = slots;
  set->capacity = oldCapacity * 2;
  set->used = 0;
  for (std::uint32_t i = 0; i < oldCapacity; ++i)
    if (old[i].entry != nullptr) RuleSetPlace(set, old[i].fingerprint, old[i].entry);
  ndbgfree(old);
}

// Files `entry` under `fingerprint`: room is made first, so that a stop
// leaves the set without it.
void RuleSetPut(SymbolRuleSet* set, std::uint64_t fingerprint, SymbolEntry* entry) {
  RuleSetGrowFor(set, set->used + 1);
  RuleSetPlace(set, fingerprint, entry);
}

// The entry holding a rule identical to `rule`, or null.
SymbolEntry* RuleSetFind(const SymbolRuleSet* set, std::uint64_t fingerprint, const Rule* rule) {
  for (std::uint32_t i = static_cast<std::uint32_t>(fingerprint) & (set->capacity - 1); set->slots[i].entry != nullptr;
       i = (i + 1) & (set->capacity - 1)) {
    const SymbolRuleSlot& slot = set->slots[i];
    if (slot.fingerprint == fingerprint && RulesIdentical(slot.entry->data, rule)) return slot.entry;
  }
  return nullptr;
}

// The first entry stored whose rule has this origin key, or null.
SymbolEntry* RuleSetFirst(const SymbolRuleSet* set, std::uint64_t key) {
  for (std::uint32_t i = static_cast<std::uint32_t>(key) & (set->capacity - 1); set->slots[i].entry != nullptr;
       i = (i + 1) & (set->capacity - 1))
    if (set->slots[i].fingerprint == key) return set->slots[i].entry;
  return nullptr;
}

void Fingerprint(SymbolTable* table, SymbolEntry* entry) {
  RuleSetPut(table->rules, RuleFingerprint(entry->data), entry);
  entry->fingerprinted = true;
}

// The entry holding a rule identical to `rule` (whose origin key is
// `origin`), or null. Every rule of that origin key is fingerprinted by then.
SymbolEntry* HeldIdentical(SymbolTable* table, const Rule* rule, std::uint64_t origin) {
  SymbolEntry* first = RuleSetFirst(table->origins, origin);
  if (first == nullptr) return nullptr;
  if (!first->fingerprinted) Fingerprint(table, first);
  return RuleSetFind(table->rules, RuleFingerprint(rule), rule);
}

// When the table holds a rule identical to `data` (whose origin key is
// `origin`): frees `data`, renews the held entry and gives it; else null, and
// `data` is left as it was.
SymbolEntry* RenewIdentical(SymbolTable* table, Rule* data, std::uint64_t origin) {
  SymbolEntry* held = data != nullptr ? HeldIdentical(table, data, origin) : nullptr;
  if (held == nullptr) return nullptr;
  RuleDestroy(data);
  SymbolTableRenew(table, held);
  return held;
}

}  // namespace

// Only a rule of the same origin (kind, file and line) can be identical to
// a new one, so the first rule of an origin is filed by its origin alone,
// and fingerprinted only when another rule of that origin comes: most rules
// (each line of a header) are never fingerprinted.
void DefinitionReuseFile(SymbolTable* table, SymbolEntry* entry, std::uint64_t origin) {
  VRK_CHECK(origin == RuleOriginKey(entry->data), "a rule is filed under its own origin key");
  if (RuleSetFirst(table->origins, origin) == nullptr)
    RuleSetPut(table->origins, origin, entry);
  else
    Fingerprint(table, entry);
}

int SymbolTableDefine(SymbolTable* table, PatternNode* keyNode, Rule* data) {
  if (table == nullptr || keyNode == nullptr) return 0;
  const std::uint64_t origin = RuleOriginKey(data);  // looked up, then filed under
  if (RenewIdentical(table, data, origin) != nullptr) return 1;
  return SymbolTableInsert(table, keyNode, data, origin);
}

// The new rule is the guard's until the table has taken it (a stop before
// leaves it there), and its memory is kept only when the table took it.
SymbolEntry* DefinitionStore(SymbolTable* table, PatternNode* keyNode, RuleGuard& rule, RuleMemoryScope& memory) {
  if (table == nullptr || keyNode == nullptr) return nullptr;
  const std::uint64_t origin = RuleOriginKey(rule.held);  // looked up, then filed under
  if (SymbolEntry* held = RenewIdentical(table, rule.held, origin)) {
    rule.release();  // freed
    return held;
  }
  SymbolTableInsert(table, keyNode, rule.held, origin);
  memory.Keep();
  rule.release();
  return table->newest;
}

// ---- Definitions by the text they were read from

// Definitions remembered by a key that names the text they were compiled
// from, with the entry that holds the rule and how far the compilers read.
struct SymbolDefinitionSlot {
  std::uint64_t hash;
  char* text;  // owned key; null: a free slot
  SymbolEntry* entry;
  std::uint32_t length;
  std::uint32_t read;      // characters the compilers consumed
  std::int32_t lines;      // line ends among them
  std::uint32_t newlines;  // line ends the compilers wrote to the output
};

struct SymbolDefinitionCache {
  SymbolDefinitionSlot* slots;  // null until the first definition is remembered
  std::uint32_t capacity;       // a power of two, 0 while there are no slots
  std::uint32_t used;
};

namespace {

std::uint64_t DefinitionHash(const char* text, std::size_t length, unsigned kind, const char* originFile,
                             int originLine) {
  std::uint64_t h = HashMixBytes(14695981039346656037ull ^ kind, text, length);
  h = HashMixBytes(h ^ 0xFF, originFile != nullptr ? originFile : "", originFile != nullptr ? std::strlen(originFile) : 0);
  h ^= static_cast<std::uint32_t>(originLine);
  return h * 1099511628211ull;
}

// The slot of the text under `hash`: the one holding it, or the free slot
// where it goes.
SymbolDefinitionSlot* DefinitionSlot(SymbolDefinitionCache* cache, std::uint64_t hash, const char* text,
                                     std::size_t length) {
  std::uint32_t i = static_cast<std::uint32_t>(hash) & (cache->capacity - 1);
  for (;; i = (i + 1) & (cache->capacity - 1)) {
    SymbolDefinitionSlot& slot = cache->slots[i];
    if (slot.text == nullptr) return &slot;
    if (slot.hash == hash && slot.length == length && std::memcmp(slot.text, text, length) == 0) return &slot;
  }
}

// Makes the first slots, or doubles them; a table that never remembers a
// definition (one that holds only predefined identifiers) never has any.
void DefinitionsGrow(SymbolDefinitionCache* cache) {
  SymbolDefinitionSlot* old = cache->slots;
  const std::uint32_t oldCapacity = cache->capacity;
  const std::uint32_t capacity = oldCapacity == 0 ? kDefinitionCacheInitialSlots : oldCapacity * 2;
  // Out of memory, the cache stays as it was.
  cache->slots = static_cast<SymbolDefinitionSlot*>(MemoryAllocZeroed(capacity, sizeof(SymbolDefinitionSlot)));
  cache->capacity = capacity;
  for (std::uint32_t i = 0; i < oldCapacity; ++i) {
    if (old[i].text == nullptr) continue;
    *DefinitionSlot(cache, old[i].hash, old[i].text, old[i].length) = old[i];
  }
  ndbgfree(old);
}

void DefinitionsDestroy(SymbolDefinitionCache* cache) {
  if (cache == nullptr) return;
  for (std::uint32_t i = 0; i < cache->capacity; ++i) ndbgfree(cache->slots[i].text);
  ndbgfree(cache->slots);
  ndbgfree(cache);
}

// Remembers that compiling the definition that `key` names (its `length`
// bytes, hashed with the kind and origin of the rule of `entry` to `hash`)
// stored the rule of `entry`, reading `read` characters with `lines` line
// ends and writing `newlines` of them.
void DefinitionRemember(SymbolTable* table, const char* key, std::size_t length, std::uint64_t hash,
                        SymbolEntry* entry, std::uint32_t read, std::int32_t lines, std::uint32_t newlines) {
  VRK_CHECK(hash == DefinitionHash(key, length, entry->data->kind, entry->data->originFile, entry->data->originLine),
            "a definition is remembered under the kind and origin of the rule it stored");
  SymbolDefinitionCache* cache = table->definitions;
  if (cache->capacity == 0) DefinitionsGrow(cache);
  SymbolDefinitionSlot* slot = DefinitionSlot(cache, hash, key, length);
  if (slot->text == nullptr) {
    slot->text = static_cast<char*>(MemoryAlloc(static_cast<unsigned>(length + 1)));
    std::memcpy(slot->text, key, length);
    slot->text[length] = '\0';
    slot->length = static_cast<std::uint32_t>(length);
    slot->hash = hash;
    ++cache->used;
  }
  slot->entry = entry;
  slot->read = read;
  slot->lines = lines;
  slot->newlines = newlines;
  if (cache->used * 2 >= cache->capacity) DefinitionsGrow(cache);
}

// The slot remembered for `key` (hashed with the kind and origin given to
// `hash`), when its rule has that kind and origin (so compiling that text
// again would give that same rule); else null.
const SymbolDefinitionSlot* DefinitionRecall(SymbolTable* table, const char* key, std::size_t length,
                                             std::uint64_t hash, unsigned kind, const char* originFile,
                                             int originLine) {
  if (table == nullptr || table->definitions->capacity == 0) return nullptr;
  const SymbolDefinitionSlot* slot = DefinitionSlot(table->definitions, hash, key, length);
  if (slot->text == nullptr) return nullptr;
  const Rule* rule = slot->entry->data;
  const bool sameOrigin = (rule->originFile == nullptr) == (originFile == nullptr) &&
                          (originFile == nullptr || std::strcmp(rule->originFile, originFile) == 0);
  if (rule->kind == kind && rule->originLine == originLine && sameOrigin) return slot;
  return nullptr;
}

const char* KeyBytes(const DefinitionKey& key) { return reinterpret_cast<const char*>(&key); }

}  // namespace

void DefinitionReuseCreate(SymbolTable* table) {
  table->rules = RuleSetCreate();
  table->origins = RuleSetCreate();
  table->definitions = static_cast<SymbolDefinitionCache*>(MemoryAllocZeroed(1, sizeof(SymbolDefinitionCache)));
}

void DefinitionReuseDestroy(SymbolTable* table) {
  DefinitionsDestroy(table->definitions);
  for (SymbolRuleSet* set : {table->rules, table->origins}) {
    if (set == nullptr) continue;
    ndbgfree(set->slots);
    ndbgfree(set);
  }
  table->definitions = nullptr;
  table->rules = table->origins = nullptr;
}

// A definition read again (the same header before every source) is known by
// its key when its first reading was clean, with no progress display
// counting the lines it read.
bool DefinitionReadAgain(DefinitionReading& reading, SourceFile* source, SymbolTable* table, unsigned kind) {
  reading.remembered = source->position != nullptr && source->buffer != nullptr && DefinitionReuseAllowed();
  if (!reading.remembered) return false;
  reading.table = table;
  reading.start = source->position;
  reading.firstLine = source->line;
  reading.key = {SourceTextHash(source), static_cast<std::uint64_t>(source->end - source->buffer),
                 static_cast<std::uint64_t>(reading.start - source->buffer)};
  // A rule stored from this text has this kind and origin: an identical
  // one held has them too.
  reading.hash = DefinitionHash(KeyBytes(reading.key), sizeof reading.key, kind, source->name, reading.firstLine);
  const SymbolDefinitionSlot* held = DefinitionRecall(table, KeyBytes(reading.key), sizeof reading.key, reading.hash,
                                                      kind, source->name, reading.firstLine);
  if (held == nullptr) {
    reading.watch = DefinitionWatchBegin();
    return false;
  }
  SymbolTableRenew(table, held->entry);
  DefinitionRecordingNote(table, held->entry);
  source->position += held->read;
  source->line += held->lines;
  OutputKeepLines(gContext->output.current, held->newlines);
  return true;
}

void DefinitionReadingEnd(const DefinitionReading& reading, const SourceFile* source, SymbolEntry* stored) {
  if (!reading.remembered || stored == nullptr || stored->data == nullptr || !DefinitionWatchClean(reading.watch))
    return;
  DefinitionRemember(reading.table, KeyBytes(reading.key), sizeof reading.key, reading.hash, stored,
                     static_cast<std::uint32_t>(source->position - reading.start), source->line - reading.firstLine,
                     OutputSize(gContext->output.current) - reading.watch.outputStart.size);
  DefinitionRecordingNote(reading.table, stored);
}

// ---- Runs of the driver

namespace {

struct RememberedRuns {
  DefinitionRun runs[kDefinitionRunsKept];
  unsigned next;  // the slot the next run takes
};

// This module's part of the context: the runs remembered and the recordings open.
struct DefinitionRunsPart {
  RememberedRuns remembered;
  DefinitionRecording* innermost;
};
DefinitionRunsPart& RunsState() { return ContextPartOf<DefinitionRunsPart>(PartDefinitionRuns); }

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

bool SameTables(const SymbolTables& a, const SymbolTables& b) {
  return a.defineTable == b.defineTable && a.translateTable == b.translateTable && a.commandTable == b.commandTable;
}

std::size_t TextLength(const SourceFile* source) { return static_cast<std::size_t>(source->end - source->buffer); }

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

bool DefinitionRunMayBeRemembered(const SourceFile* source) {
  return source->buffer != nullptr && source->name != nullptr && source->position == source->buffer &&
         source->nulLineCount == 0 && gContext->source.pendingBlanks[0] == '\0' && DefinitionReuseAllowed();
}

bool DefinitionRunReplay(SourceFile* source) {
  if (!DefinitionRunMayBeRemembered(source)) return false;
  const DefinitionRun* run = DefinitionRunFind(source->name, source->buffer, TextLength(source));
  if (run == nullptr) return false;
  for (std::uint32_t i = 0; i < run->polls; ++i) cfeAbortIfSignalCatched();
  for (std::uint32_t i = 0; i < run->stepCount; ++i) SymbolTableRenew(run->steps[i].table, run->steps[i].entry);
  OutputKeepLines(gContext->output.current, run->newlines);
  source->position = source->end;
  source->line += run->lines;
  return true;
}

DefinitionRunWatch::DefinitionRunWatch(SourceFile* s) : source(s) {
  DefinitionRecordingBegin(&recording, DefinitionRunMayBeRemembered(s));
  watch = DefinitionWatchBegin();
  firstLine = s->line;
}

void DefinitionRunWatch::Finish(bool conditionsClosed) {
  if (!recording.active || !conditionsClosed || gContext->source.pendingBlanks[0] != '\0' ||
      !DefinitionWatchClean(watch))
    return;
  // The run has read the whole text: the source gives it to the run.
  const std::size_t length = TextLength(source);
  DefinitionRunRemember(&recording, source->name, SourceTakeText(source), length, polls, source->line - firstLine,
                        OutputSize(gContext->output.current) - watch.outputStart.size);
}
