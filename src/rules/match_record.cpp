// The match record's storage and its walks over one marker's entries.
#include "rules/match_record.h"

#include <cstring>

#include "rules/pattern.h"
#include "source/memory.h"
#include "vrk_check.h"
#include "vrk_cold.h"
#include "vrkpp/vrkerr.h"

namespace {

// The first allocation sizes, used while a capacity or room is still 0; after that both stores
// grow by doubling.
constexpr std::uint32_t kFirstEntries = 32;
constexpr std::uint32_t kFirstTexts = 1024;

VRK_COLD void GrowEntries(MatchRecord* record) {
  const std::uint32_t capacity = record->capacity == 0 ? kFirstEntries : record->capacity * 2;
  record->entries = static_cast<MatchEntry*>(MemoryResize(record->entries, capacity * sizeof(MatchEntry)));
  record->capacity = capacity;
}

VRK_COLD void GrowTexts(MatchRecord* record, std::size_t needed) {
  // Doubles until the free part holds `needed`: with room 1024, used 1000 and needed 100, 24 is
  // too little, so room becomes 2048. Entries hold offsets into the texts, so a moved block leaves
  // them valid, but not pointers taken earlier from MatchEntryText.
  std::size_t room = record->room == 0 ? kFirstTexts : record->room;
  while (room - record->used < needed) room *= 2;
  record->texts = static_cast<char*>(MemoryResize(record->texts, room));
  record->room = static_cast<std::uint32_t>(room);
}

// The entry after the repetition of `node` that begins at `index`.
int AfterRepetition(const MatchRecord* record, const PatternNode* node, int index) {
  // A plain entry is a repetition by itself. A group that never closes gives -1, which ends the
  // caller's walk.
  if (!MatchEntryIsGroupEnd(record, index)) return MatchRecordNext(record, node, index);
  const int closing = MatchGroupClose(record, node, index);
  return closing >= 0 ? MatchRecordNext(record, node, closing) : -1;
}

}  // namespace

void MatchRecordBegin(MatchRecord* record, const Rule* rule, const char* statement, const char* start) {
  record->rule = rule;
  record->statement = statement;
  record->start = static_cast<std::int32_t>(start - statement);
  record->end = -1;
  record->count = 0;
  record->used = 0;
}

void MatchRecordEnd(MatchRecord* record, const char* end) {
  record->end = static_cast<std::int32_t>(end - record->statement);
}

void MatchRecordGrow(MatchRecord* record, std::size_t length) {
  if (record->count == record->capacity) GrowEntries(record);
  // The NUL needs a place too, hence `<=` and `length + 1`: 10 free characters do not hold a text
  // of 10.
  if (record->room - record->used <= length) GrowTexts(record, length + 1);
}

void MatchRecordRollback(MatchRecord* record, MatchMark mark) {
  VRK_CHECK(mark.count <= record->count && mark.used <= record->used, "a clause given up rolls back to a mark taken before it");
  // Entries and their texts are appended in step, so lowering both fills to one mark drops exactly
  // the later entries with their texts.
  if (mark.count < record->count) record->count = mark.count;
  if (mark.used < record->used) record->used = mark.used;
}

void MatchRecordRelease(MatchRecord* record) {
  ndbgfree(record->entries);
  ndbgfree(record->texts);
  record->entries = nullptr;
  record->texts = nullptr;
  record->count = record->capacity = record->used = record->room = 0;
}

MatchRecord::~MatchRecord() { MatchRecordRelease(this); }

int MatchGroupClose(const MatchRecord* record, const PatternNode* node, int opening) {
  // Groups of one node do not nest, so its next PAT_LIST entry after the opening is the closing
  // one.
  int entry = MatchRecordNext(record, node, opening);
  while (entry >= 0 && !MatchEntryIsGroupEnd(record, entry)) entry = MatchRecordNext(record, node, entry);
  return entry;
}

int MatchRepetitionCount(const MatchRecord* record, const PatternNode* node) {
  int count = 0;
  for (int entry = MatchRecordFirst(record, node); entry >= 0; entry = AfterRepetition(record, node, entry)) {
    const int after = MatchRecordNext(record, node, entry);
    // An opening entry followed directly by the node's closing one is an empty group; one holding
    // "a", "," and "b" counts once.
    const bool empty = MatchEntryIsGroupEnd(record, entry) && (after < 0 || MatchEntryIsGroupEnd(record, after));
    if (!empty) ++count;
  }
  return count;
}

// Unlike in MatchRepetitionCount, an empty group takes up an index here. When the repetitions run
// out, `last` is where the final one began, and the closing walk moves it on to a group's closing
// entry.
int MatchRepetitionAt(const MatchRecord* record, const PatternNode* node, int index) {
  int entry = MatchRecordFirst(record, node);
  int last = -1;
  for (int i = 0; i < index && entry >= 0; ++i) {
    last = entry;
    entry = AfterRepetition(record, node, entry);
  }
  if (entry >= 0) return entry;
  // Ran out: the node's last entry.
  for (int e = last; e >= 0; e = MatchRecordNext(record, node, e)) last = e;
  return last;
}
