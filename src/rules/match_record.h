// The match record: what one attempt of a rule on a statement took. The
// compiled rules are never written by matching; everything a match captures
// lives here, beside the rule, and substitution reads it from here.
//
// Contracts:
// - The matcher is the only writer. A caller begins a record for each
//   attempt (MatchRecordBegin), hands it to MatchRule, and after a match
//   gives it to SubstituteResult. A record left by a failed attempt holds
//   what the attempt took before it failed; the next Begin clears it.
// - Entries are appended in the order the walk takes them and are never
//   changed afterwards; giving up an optional clause truncates the record to
//   the mark taken before the clause was tried (MatchRecordMark and
//   MatchRecordRollback), so what is left is always what the match kept.
// - The entries of one marker (or #define parameter) are its values in
//   order, interleaved with those of other markers; MatchRecordFirst and
//   MatchRecordNext walk one marker's entries.
// - A list marker's repetition is a group: an opening PAT_LIST entry with
//   an empty text, the elements (PAT_STRING) with the commas between them
//   (PAT_STRING ","), and a closing PAT_LIST entry whose text is the joined
//   text of the group. Every other marker takes one PAT_STRING per
//   repetition.
// - Texts are NUL-terminated and stay valid until the record is changed
//   (appended to, rolled back, begun again or released).
// - The storage grows by need and is kept for the next attempt; it is
//   freed by MatchRecordRelease, or when the record is destroyed (with the
//   library context that holds it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rules/pattern.h"
#include "vrk_cold.h"

// One value a marker took.
struct MatchEntry {
  const PatternNode* node;  // the source pattern's marker or #define parameter that took it
  std::uint16_t kind;       // PAT_STRING for a value or a list's comma, PAT_LIST for a group's ends
  std::uint32_t text;       // where its text begins in the record's texts
  std::uint32_t length;     // of the text, its NUL not counted
  std::int32_t from;        // the statement characters it took: [from, to) as offsets from the
  std::int32_t to;          // record's statement; -1 and -1 for a group's ends and its commas
};

// How far an attempt read into the record's statement: everything it
// looked at lies before this offset (an upper bound; SIZE_MAX when it may
// have read the text to its end). The matcher widens it only when a record
// is given one (MatchRecord::reach), which only the token passes' notes of
// a long line set (statements/walk_memo.h): an attempt that read nothing
// beyond a place fails again on any text that begins as this one does up
// to there.
struct MatchReach {
  std::size_t reach;
};

// Where a failed attempt stopped: the element it could not match and the
// statement character it stood at, the furthest of the attempt (an optional
// clause given up counts too). The matcher writes it only into the watch a
// record is given (MatchRecord::stop), which only an explanation sets.
struct MatchStop {
  const PatternNode* element;  // null until a failure is seen
  const char* at;
};

struct MatchRecord {
  const Rule* rule;       // the rule being tried, or that matched
  const char* statement;  // the text the pass tries its rules on
  std::int32_t start;     // where in it the attempt began (offset from `statement`)
  std::int32_t end;       // where the match ended, -1 until it matched
  MatchEntry* entries;    // owned
  std::uint32_t count;
  std::uint32_t capacity;
  char* texts;            // owned: the entries' texts, each with its NUL
  std::uint32_t used;
  std::uint32_t room;
  MatchStop* stop = nullptr;  // the watch of failures, when one is set; left by Begin
  MatchReach* reach = nullptr;  // how far the attempts read, when asked; left by Begin

  MatchRecord() = default;
  ~MatchRecord();  // MatchRecordRelease
  MatchRecord(const MatchRecord&) = delete;
  MatchRecord& operator=(const MatchRecord&) = delete;
};

// How far a record was filled, for MatchRecordRollback.
struct MatchMark {
  std::uint32_t count;
  std::uint32_t used;
};

// Begins an attempt of `rule` on `statement` at `start`: the record is
// emptied (its storage kept), its rule, statement and start are set, and its
// end is -1.
void MatchRecordBegin(MatchRecord* record, const Rule* rule, const char* statement, const char* start);
// Notes where the match ended.
void MatchRecordEnd(MatchRecord* record, const char* end);
// Appends an entry for `node`: a copy of the `length` characters of `text`
// (which need not end there) and, when `span` is not null, the statement
// characters [span, span + spanLength) it took. Grows the storage by need.
inline void MatchRecordAdd(MatchRecord* record, const PatternNode* node, std::uint16_t kind, const char* text,
                           std::size_t length, const char* span, std::size_t spanLength);
// Makes room for one more entry with a text of `length` characters.
VRK_COLD void MatchRecordGrow(MatchRecord* record, std::size_t length);
// The record's fill now.
inline MatchMark MatchRecordMark(const MatchRecord* record) { return MatchMark{record->count, record->used}; }
// Takes away the entries appended since `mark`.
void MatchRecordRollback(MatchRecord* record, MatchMark mark);
// Frees the storage; the record is then empty and may be begun again.
void MatchRecordRelease(MatchRecord* record);

// The index of the first entry of `node` at or after `from`, or -1.
inline int MatchRecordNextFrom(const MatchRecord* record, const PatternNode* node, int from) {
  for (std::uint32_t i = static_cast<std::uint32_t>(from); i < record->count; ++i)
    if (record->entries[i].node == node) return static_cast<int>(i);
  return -1;
}
inline int MatchRecordFirst(const MatchRecord* record, const PatternNode* node) {
  return MatchRecordNextFrom(record, node, 0);
}
// The index of the entry of `node` after entry `index`, or -1.
inline int MatchRecordNext(const MatchRecord* record, const PatternNode* node, int index) {
  return index < 0 ? -1 : MatchRecordNextFrom(record, node, index + 1);
}
// The text of entry `index`. Substitution may shorten a value in place (a
// macro name written without its closing "."), and later writes of the same
// value in the same substitution see it shortened.
inline const char* MatchEntryText(const MatchRecord* record, int index) {
  return record->texts + record->entries[index].text;
}
inline char* MatchEntryText(MatchRecord* record, int index) { return record->texts + record->entries[index].text; }
// The kind of entry `index` (PAT_STRING or PAT_LIST).
inline std::uint16_t MatchEntryKind(const MatchRecord* record, int index) { return record->entries[index].kind; }

// Repetitions. A plain entry is one repetition; a group is one from its
// opening entry to its closing one.
// True for the opening or closing entry of a group.
inline bool MatchEntryIsGroupEnd(const MatchRecord* record, int index) {
  return record->entries[index].kind == PAT_LIST;
}
// The entry of `node` that closes the group opened at `opening`, or -1 when
// the entries end first.
int MatchGroupClose(const MatchRecord* record, const PatternNode* node, int opening);
// The number of repetitions of `node`: a plain entry counts 1, a group 1
// when it holds an entry and 0 when empty.
int MatchRepetitionCount(const MatchRecord* record, const PatternNode* node);
// The entry where repetition `index` (from 0) of `node` begins, stepping
// over plain entries and whole groups; its last entry when they run out; -1
// when it took nothing.
int MatchRepetitionAt(const MatchRecord* record, const PatternNode* node, int index);

inline void MatchRecordAdd(MatchRecord* record, const PatternNode* node, std::uint16_t kind, const char* text,
                           std::size_t length, const char* span, std::size_t spanLength) {
  if (record->count == record->capacity || record->room - record->used <= length) MatchRecordGrow(record, length);
  MatchEntry& entry = record->entries[record->count++];
  entry.node = node;
  entry.kind = kind;
  entry.text = record->used;
  entry.length = static_cast<std::uint32_t>(length);
  entry.from = span != nullptr ? static_cast<std::int32_t>(span - record->statement) : -1;
  entry.to = span != nullptr ? static_cast<std::int32_t>(entry.from + spanLength) : -1;
  char* copy = record->texts + record->used;
  if (length > 0) std::memcpy(copy, text, length);
  copy[length] = '\0';
  record->used += static_cast<std::uint32_t>(length + 1);
}
