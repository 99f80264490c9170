// The walk of a source pattern over a statement text. The choices of a match
// do not depend on its mode, so an optional clause is matched once, in the
// walk's own mode; in capture mode a clause that is not taken, and a run that
// is given up, give back what they captured. The markers themselves are
// matched in marker_match.cpp.
#include "rules/matcher.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "rules/marker_match.h"
#include "rules/match_record.h"
#include "rules/pattern.h"
#include "rules/token_compare.h"
#include "source/context.h"
#include "scan/text.h"

namespace {

// What an element that compares characters reads beyond the place where
// it matched: the identifier character that ends a word, or the rest of a
// dotted word (".and." and the other operators, five characters at most).
constexpr std::size_t kElementReadMargin = 8;

// Widens `reach` by what trying `node` at `p` of the record's `statement`
// read. A keyword or character element reads the identifier run there or as
// many characters as the keyword has, and the margin; a marker or parameter
// may read the text to its end (beyond its NUL no walk reads); any other
// kind, or no node, the character at p.
[[gnu::noinline]] void NoteReach(MatchReach* reach, const char* statement, const PatternNode* node, const char* p) {
  const std::uint16_t kind = node != nullptr ? ElementKindOf(node) : 0;
  if (kind == PAT_MARKER || kind == PAT_PARAM) {
    reach->reach = SIZE_MAX;
    return;
  }
  std::size_t n = 0;
  if (kind == PAT_CHAR || kind == PAT_STRING || kind == PAT_LIST) {
    while (IsIdentChar(CharAt(p + n))) ++n;
    if (kind != PAT_CHAR && node->value.text != nullptr) n = std::max(n, std::strlen(node->value.text));
  }
  const std::size_t end = static_cast<std::size_t>(p - statement) + n + kElementReadMargin;
  if (end > reach->reach) reach->reach = end;
}

// What the walk read, when the record is asked (MatchRecord::reach). Only
// the keywords, the markers and parameters, the walk's failures and the
// optional runs given up are measured: any other element that matches
// reads no further than the margin beyond where it ends, and every walk
// that is given up ends in a failure, or in a look-ahead of its run at the
// place it reached or beyond.
inline void ReachOver(MatchRecord* record, const PatternNode* node, const char* p) {
  if (record != nullptr && record->reach != nullptr) [[unlikely]]
    NoteReach(record->reach, record->statement, node, p);
}

// Notes a failure of `element` at `at` in the watch when it lies furthest.
[[gnu::noinline, gnu::cold]] void NoteStop(MatchStop* stop, const PatternNode* element, const char* at) {
  if (stop->element == nullptr || at > stop->at) *stop = MatchStop{element, at};
}

// A plain "." matches no "." that begins a dotted word.
bool StartsDotWord(const char* text) {
  std::size_t length = 0;
  return DottedWordAt(text, length) >= 0;
}

// The characters an operator code takes: its spelling's, or 1 for a
// character.
int OperatorLength(std::uintptr_t code) {
  const char* spelling = OperatorSpelling(code);
  return spelling != nullptr ? static_cast<int>(std::strlen(spelling)) : 1;
}

// The node after the last clause of the run that begins with `option`.
const PatternNode* AfterRun(const PatternNode* option) {
  const PatternNode* node = option;
  while (node != nullptr && ElementKindOf(node) == PAT_OPTION) node = node->next;
  return node;
}

// Tries the clauses of the run in order from `position`; the first that
// matches and consumes a character is taken. A clause tried and not taken
// gives back what it recorded. The position reached, or null when no clause
// is taken.
const char* TakeClause(const PatternNode* option, const char* position, int mode, MatchRecord* record) {
  for (const PatternNode* clause = option; clause != nullptr && ElementKindOf(clause) == PAT_OPTION;
       clause = clause->next) {
    const PatternList* body = clause->value.clause;
    if (body == nullptr) continue;
    const char* reached = position;
    const MatchMark mark = record != nullptr ? MatchRecordMark(record) : MatchMark{};
    if (MatchRule(body->first, &reached, mode, record) && reached > position) return reached;
    if (record != nullptr) MatchRecordRollback(record, mark);
  }
  return nullptr;
}

// Ends an optional run: the run goes on with `node` at `position` when that
// node can begin there.
bool RunVerdict(const PatternNode* node, const char* position, const PatternNode** next, const char** reached) {
  *next = node;
  *reached = position;
  return LookAhead(node, position);
}

// An optional run met by the walk at *position: gives it up (the node after
// `option`, position kept, nothing recorded) or takes it. The node to go on
// with.
const PatternNode* WalkOptionalRun(const PatternNode* option, const char** position, int mode, MatchRecord* record) {
  const PatternNode* next = nullptr;
  const char* reached = *position;
  const MatchMark mark = record != nullptr ? MatchRecordMark(record) : MatchMark{};
  if (!MatchOptionalRun(option, *position, mode, &next, &reached, record)) {
    ReachOver(record, next, reached);  // the look-ahead that gave it up
    if (record != nullptr) MatchRecordRollback(record, mark);
    return option->next;
  }
  *position = reached;
  return next;
}

// One node of the walk at a non-blank position before the end; the node to
// go on with, or null with `failed` set.
const PatternNode* WalkNode(const PatternNode* node, const char** position, int mode, MatchRecord* record,
                           bool& failed) {
  const char* p = *position;
  switch (ElementKindOf(node)) {
    case PAT_CHAR: {
      int length = CharacterElementLength(node, p);
      if (length == 0) break;
      *position = p + length;
      return node->next;
    }
    case PAT_STRING:
    case PAT_LIST:
      if (!TokenMatches(node, p)) break;
      ReachOver(record, node, p);  // a keyword such as a quoted text may compare more than it takes
      *position = p + TokenLength(p);
      return node->next;
    case PAT_PARAM:
      ReachOver(record, node, p);
      if (!MatchDefineParam(node, position, record)) break;
      return node->next;
    case PAT_MARKER:
      ReachOver(record, node, p);
      if (!MatchMarker(node->value.marker, node, position, mode, record)) break;
      return node->next;
    case PAT_OPTION:
      return WalkOptionalRun(node, position, mode, record);
    default:
      return node->next;
  }
  failed = true;
  return nullptr;
}

}  // namespace

int CharacterElementLength(const PatternNode* element, const char* text) {
  std::uintptr_t code = element->value.code;
  if (code == '.' && StartsDotWord(text)) return 0;
  return TokenMatches(element, text) ? OperatorLength(code) : 0;
}

bool MatchRule(const PatternNode* node, const char** position, int mode, MatchRecord* record) {
  if (node == nullptr || position == nullptr || *position == nullptr) return false;
  const char* p = *position;
  while (node != nullptr) {
    // Every element advances within the text, so its end is where p meets the NUL.
    if (*p == '\0' && ElementKindOf(node) != PAT_OPTION) {
      if (record != nullptr && record->stop != nullptr) [[unlikely]] NoteStop(record->stop, node, p);
      ReachOver(record, nullptr, p);
      return false;
    }
    if (IsBlank(static_cast<unsigned char>(*p))) {
      ++p;
      continue;
    }
    bool failed = false;
    const PatternNode* tried = node;
    node = WalkNode(node, &p, mode, record, failed);
    if (failed) {
      if (record != nullptr && record->stop != nullptr) [[unlikely]] NoteStop(record->stop, tried, p);
      ReachOver(record, tried, p);
      return false;
    }
  }
  *position = p;
  return true;
}

bool MatchOptionalRun(const PatternNode* option, const char* position, int mode, const PatternNode** next,
                      const char** reached, MatchRecord* record) {
  const char* r = position;
  for (;;) {
    // Only the NUL itself is the end: blanks before it are tried as text.
    if (*r == '\0') return RunVerdict(AfterRun(option), r, next, reached);
    const char* taken = TakeClause(option, r, mode, record);
    if (taken == nullptr) return RunVerdict(option->next, r, next, reached);
    r = taken;
  }
}

bool LookAhead(const PatternNode* node, const char* position) {
  if (node == nullptr) return true;
  if (position == nullptr) return false;
  std::uint16_t kind = ElementKindOf(node);
  if (*position == '\0' && kind != PAT_OPTION) return false;
  const char* p = position;
  while (IsBlank(static_cast<unsigned char>(*p))) ++p;
  switch (kind) {
    case PAT_CHAR:
    case PAT_STRING:
    case PAT_LIST:
      return TokenMatches(node, p);
    case PAT_MARKER:
      return MatchMarker(node->value.marker, node, &p, MatchTrial, nullptr);
    default:
      return true;
  }
}

MatchRecord* MatcherRecord() { return &ContextPartOf<MatchRecord>(PartMatchRecord); }

void MatcherRelease() {
  if (MatchRecord* record = ContextPartIfMade<MatchRecord>(PartMatchRecord)) MatchRecordRelease(record);
}
