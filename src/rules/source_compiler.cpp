// The source-pattern compiler: the shared level loop with the hooks of a
// source pattern (match markers, operators, the "=>"), the ordering of
// optional clauses, and the stop lists of the match markers.
#include "rules/source_compiler.h"

#include <cstring>

#include "rules/compile_support.h"
#include "rules/pattern.h"
#include "scan/line_scanner.h"
#include "scan/text.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "source/source_file.h"

namespace {

void Skip(SourceFile* source, int count) {
  for (int i = 0; i < count; ++i) SourceNextChar(source);
}

// After a "." has been read: the operator code it begins, its rest skipped,
// or 0 when it is a plain full stop.
std::uintptr_t ReadDotOperator(SourceFile* source) {
  std::size_t length = 0;
  // The "." is already consumed, so the lookup starts one character back, on the dot itself. The
  // length counts from that dot, so a word of length 5 leaves 4 characters to skip.
  const int op = DottedWordAt(source->position - 1, length);
  if (op < 0) return 0;
  Skip(source, static_cast<int>(length) - 1);
  return kOperatorCodeBase + static_cast<std::uintptr_t>(op);
}

void AppendOrdinaryToken(PatternList* list, const char* token) {
  // A one-character identifier such as "x" is kept as text like any longer word; only other single
  // characters, such as "+", become character codes.
  if (std::strlen(token) >= 2 || IsIdentifier(token)) {
    PatternListAppendText(list, PAT_STRING, token);
  } else {
    // Without the cast a character above 127 could be negative and widen to a huge code.
    PatternListAppendCode(list, static_cast<unsigned char>(token[0]));
  }
}

// A source pattern's hooks of the shared level loop: match markers, ":=" and
// the dotted operators, and the "=>" that ends it.
struct SourceCompile {
  SourceFile* source;
  std::uint16_t kind;
  DefinitionState state;
  static constexpr int scanMode = ScanInline;
  static constexpr bool skipLeading = false;
  static constexpr bool clauses = true;
  // An open string reaches "=>" and the result pattern; the missing "=>"
  // is reported.
  static constexpr bool openStringIsError = false;

  // Each Ordinary answer is given before anything past the token is consumed or appended, so the
  // token can still be handled as plain text. Element means the node has already been appended
  // here.
  LevelStep Token(PatternList* list, const char* token) {
    switch (token[0]) {
      case '<':
        // "<=" and "<>" are comparison operators, not the start of a marker, so only a peek is
        // made before deciding.
        if (SourcePeek(source) == '=' || SourcePeek(source) == '>') return LevelStep::Ordinary;
        AppendMarkerNode(list, ReadMatchMarker(source));
        return LevelStep::Element;
      case ':':
        if (SourcePeek(source) != '=') return LevelStep::Ordinary;
        SourceNextChar(source);
        PatternListAppendCode(list, OpAssign);
        return LevelStep::Element;
      case '.': {
        std::uintptr_t code = ReadDotOperator(source);
        if (code == 0) return LevelStep::Ordinary;
        PatternListAppendCode(list, code);
        return LevelStep::Element;
      }
      case '=':
        if (SourcePeek(source) != '>') return LevelStep::Ordinary;
        // Only the "=" was read and the ">" merely peeked at, so one push back restores the whole
        // arrow.
        SourcePushBack(source);  // the "=>" is the caller's
        return LevelStep::Stop;
      default:
        return LevelStep::Ordinary;
    }
  }
  void AppendOrdinary(PatternList* list, const char* token) { AppendOrdinaryToken(list, token); }
  // These links let CollectFollowers climb from the last node of a clause to what follows the
  // clause, and tell BuildStopLists that a marker lies in one.
  void ClauseCompiled(PatternNode* option) { SetClauseOwner(option->value.clause, option); }
  void LevelCompiled(PatternList* list) { OrderOptionalClauses(list); }
};

bool IsLiteralLed(const PatternList* clause) {
  const PatternNode* first = clause->first;
  return first != nullptr && (ElementKindOf(first) == PAT_CHAR || ElementKindOf(first) == PAT_STRING);
}

bool BeginsWithMarker(const PatternList* clause) {
  return clause->first != nullptr && ElementKindOf(clause->first) == PAT_MARKER;
}

// Narrower than BeginsWithMarker: a clause led by a restricted marker counts as marker-led when
// OrderRun decides whether to reorder, but is itself left in place.
bool IsMarkerLed(const PatternList* clause) {
  return BeginsWithMarker(clause) && clause->first->value.marker->type != MarkerRestricted;
}

bool IsOption(const PatternNode* node) { return node != nullptr && ElementKindOf(node) == PAT_OPTION; }

// Clears the node's own links, so a caller walking the list must save the next node first.
void Unlink(PatternList* list, PatternNode* node) {
  if (node->prev != nullptr) node->prev->next = node->next; else list->first = node->next;
  if (node->next != nullptr) node->next->prev = node->prev; else list->last = node->prev;
  node->next = node->prev = nullptr;
}

void InsertAfter(PatternList* list, PatternNode* anchor, PatternNode* node) {
  node->prev = anchor;
  node->next = anchor->next;
  if (anchor->next != nullptr) anchor->next->prev = node; else list->last = node;
  anchor->next = node;
}

// Orders one run from `first` to `last`; returns the run's new last clause.
PatternNode* OrderRun(PatternList* list, PatternNode* first, PatternNode* last) {
  int literalLed = 0;
  int markerLed = 0;
  for (PatternNode* clause = first; clause != last; clause = clause->next) {
    PatternList* body = clause->value.clause;
    if (IsLiteralLed(body)) {
      ++literalLed;
    } else if (BeginsWithMarker(body)) {
      ++markerLed;
    } else if (IsOption(body->first)) {
      OrderOptionalClauses(body);
    }
  }
  if (literalLed == 0 || markerLed == 0) return last;
  // The last clause stays put and the moved ones line up behind it in their old order. [<a>] [X]
  // [<b>] [Y] becomes [X] [<b>] [Y] [<a>], then [X] [Y] [<a>] [<b>], and <b>'s clause is returned.
  // The loop ends at the old last clause, so it never meets a moved one again.
  PatternNode* runLast = last;
  PatternNode* clause = first;
  while (clause != last) {
    PatternNode* next = clause->next;
    if (IsMarkerLed(clause->value.clause)) {
      Unlink(list, clause);
      InsertAfter(list, runLast, clause);
      runLast = clause;
    }
    clause = next;
  }
  return runLast;
}

}  // namespace

void ReadMarkerName(SourceFile* source, char* name) {
  ReadIdentifier(source, name, kMarkerNameLength);
  if (name[0] == '\n') name[0] = '\0';  // left unread: it still ends the definition
}

int ReadMarkerToken(SourceFile* source, char* token) {
  int read = ReadToken(source, token, kCompilerTokenCapacity, ScanInline);
  if (read != 0 && TokenIs(token, "\n")) SourcePushBack(source);
  return read;
}

PatternList* CompileSourcePattern(SourceFile* source, std::uint16_t kind) {
  if (source == nullptr) return nullptr;
  SourceCompile c{source, kind, {}};
  return CompileDefinition(source->line, c.state, [&] { return CompilePatternLevel(c, 0); });
}

MarkerRecord* ReadMatchMarker(SourceFile* source) {
  MarkerGuard guard(MarkerCreate(MarkerRegular));
  MarkerRecord* record = guard.held;
  switch (SourcePeek(source)) {
    case '*': SourceNextChar(source); record->type = MarkerWild; break;
    case '#': SourceNextChar(source); record->type = MarkerBlank; break;
    // The type stays regular: "<(x)>" differs from "<x>" only in its parentheses, and the ")" is
    // taken further down.
    case '(': SourceNextChar(source); break;
    default: break;
  }
  ReadMarkerName(source, record->name);
  char token[kCompilerTokenCapacity];
  bool malformed = false;
  ReadMarkerToken(source, token);
  if (TokenIs(token, ",")) {
    record->type = MarkerList;
    // If the line ends early, each read returns the same pushed-back line end, so the loop cannot
    // run on into the next line.
    for (int i = 0; i < 3; ++i) ReadMarkerToken(source, token);  // the "..."
  } else if (TokenIs(token, ":")) {
    // The list reader leaves the closing ")" or ">" unread, so the token held here is still ":"
    // until the next read below.
    record->words = ReadWordList(source);
    record->type = MarkerRestricted;
  } else if (TokenIs(token, "*")) {
    malformed = record->type != MarkerWild;
  }
  // List, restricted and wild markers have just used up their own part, so the closing token is
  // still to come. For regular and blank markers the token after the name is already the one to
  // check.
  if (record->type != MarkerRegular && record->type != MarkerBlank) ReadMarkerToken(source, token);
  if (TokenIs(token, ")")) ReadMarkerToken(source, token);
  if (!TokenIs(token, ">") || malformed) {
    MarkerMakeInert(record);
    PpError(ErrMarkerUnclosed, source->line, nullptr);
  }
  return guard.release();
}

PatternList* ReadWordList(SourceFile* source) {
  PatternListGuard guard(PatternListCreate(RuleDefine));
  char token[kCompilerTokenCapacity];
  while (ReadToken(source, token, sizeof token, ScanLineStart)) {
    if (TokenIs(token, ",")) {
      PatternListAppendCode(guard.held, ',');
    } else if (TokenIs(token, ")") || TokenIs(token, ">") || TokenIs(token, "\n")) {
      // Put back for ReadMatchMarker, which checks the closing token itself. "ON,OFF>" gives ON, a
      // comma and OFF, with ">" still to be read.
      SourcePushBack(source);
      break;
    } else {
      PatternListAppendText(guard.held, PAT_PARAM, token);
    }
  }
  return guard.release();
}

void SetClauseOwner(PatternList* clause, PatternNode* option) {
  if (clause == nullptr) return;
  // Nodes of deeper clauses are not touched; their links lead to their own option, which forms a
  // chain outwards level by level.
  for (PatternNode* node = clause->first; node != nullptr; node = node->next) node->clause = option;
}

void OrderOptionalClauses(PatternList* list) {
  if (list == nullptr) return;
  PatternNode* node = list->first;
  while (node != nullptr) {
    if (!IsOption(node) || !IsOption(node->next)) {
      node = node->next;
      continue;
    }
    PatternNode* last = node->next;
    while (IsOption(last->next)) last = last->next;
    // Going on from the run's new last clause steps over the moved clauses, which would otherwise
    // be taken for a run again.
    node = OrderRun(list, node, last)->next;
  }
}

// Relies on the clause links and the final order of the clauses, since both decide what follows a
// marker; run it only once the pattern is compiled and ordered.
int BuildStopLists(PatternList* list) {
  if (list == nullptr) return 0;
  for (PatternNode* node = list->first; node != nullptr; node = node->next) {
    std::uint16_t elementKind = ElementKindOf(node);
    if (elementKind == PAT_OPTION) {
      BuildStopLists(node->value.clause);
      continue;
    }
    if (elementKind != PAT_MARKER) continue;
    MarkerRecord* record = node->value.marker;
    if (!MarkerTypeOf(record->type).stopped) continue;
    if (record->stopList == nullptr) record->stopList = PatternListCreate(list->kind);
    // A clause can repeat, so its own first element may come right after a marker in it. In "<a>
    // [TO <b>] INTO <c>", <b> stops at TO from this line and at INTO from the next.
    if (node->clause != nullptr) PatternListAppendCopy(record->stopList, list->first);
    CollectFollowers(node, record->stopList, 1);
  }
  return 1;
}

void CollectFollowers(PatternNode* node, PatternList* stopList, int advance) {
  if (node == nullptr) return;
  // A node that ends its clause is followed by whatever follows the clause, so the walk climbs
  // until some level has a next node. Running out of levels means the pattern itself ends, as for
  // <c> in "[TO <b>] INTO <c>".
  if (advance != 0) {
    while (node != nullptr && node->next == nullptr) node = node->clause;
    if (node == nullptr) {
      PatternListAppendCode(stopList, 0);  // the end of the statement
      return;
    }
    node = node->next;
  }
  if (ElementKindOf(node) != PAT_OPTION) {
    PatternListAppendCopy(stopList, node);
    return;
  }
  PatternList* clause = node->value.clause;
  // Without advancing, the clause's first element is itself the candidate, and if that is another
  // optional clause it is opened in turn. An empty clause adds nothing of its own.
  if (clause->first != nullptr) CollectFollowers(clause->first, stopList, 0);
  // The clause may be absent: what follows it can follow too. This always
  // advances; without it a clause at the start of a clause would be met again.
  if (node->next != nullptr) CollectFollowers(node, stopList, 1);
}
