// The result-pattern and #define-body compilers: the shared level loop in
// keep-blanks mode with the hooks of a result pattern, and the result
// markers; a #define body knows no markers and no clauses.
#include "rules/result_compiler.h"

#include <cstring>

#include "rules/compile_support.h"
#include "rules/pattern.h"
#include "rules/source_compiler.h"
#include "scan/line_scanner.h"
#include "scan/text.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "source/source_file.h"

namespace {

// After "#": true when a marker "#<name>" begins here, its "<" read.
bool DumbMarkerFollows(SourceFile* source) {
  if (SourcePeek(source) != '<') return false;
  SourceNextChar(source);
  if (SourcePeek(source) == '=' || SourcePeek(source) == '>') {
    SourcePushBack(source);  // "#<=" and "#<>" are characters
    return false;
  }
  return true;
}

// The hooks of the shared level loop for a result pattern (result markers,
// clauses, escapes) and for a #define body, which knows none of them: its
// "<", "#", "[", "]" and backslashes are ordinary tokens.
struct ResultCompile {
  SourceFile* source;
  const PatternList* sourcePattern;  // result patterns: the markers to bind to
  const PatternList* nameList;       // #define bodies: the parameters
  std::uint16_t kind;
  bool defineBody;
  DefinitionState state;
  bool clauses = !defineBody;
  static constexpr int scanMode = ScanKeepBlanks;
  static constexpr bool skipLeading = true;
  static constexpr bool openStringIsError = true;

  void AppendResultMarker(PatternList* list) {
    PatternNode* node = AppendMarkerNode(list, ReadResultMarker(source));
    node->link = FindSourceMarker(sourcePattern, node->value.marker);
    if (node->link == nullptr) PpError(ErrUnboundMarker, source->line, nullptr);
  }

  LevelStep Token(PatternList* list, const char* token) {
    switch (token[0]) {
      case '<':
        if (defineBody || SourcePeek(source) == '=' || SourcePeek(source) == '>') return LevelStep::Ordinary;
        AppendResultMarker(list);
        return LevelStep::Element;
      case '#':
        if (defineBody || !DumbMarkerFollows(source)) return LevelStep::Ordinary;
        AppendResultMarker(list);
        return LevelStep::Element;
      case ';':
        SourceSkipBlanks(source, ScanInline, 0);
        return LevelStep::Ordinary;
      default:
        return LevelStep::Ordinary;
    }
  }

  void AppendOrdinary(PatternList* list, const char* token) {
    if (defineBody && token[0] == '\\') {
      PatternListAppendText(list, PAT_STRING, "\\");  // kept as a text of its own
    } else if (defineBody && IsIdentifier(token)) {
      PatternNode* parameter = FindParameter(nameList, token);
      PatternListAppendText(list, parameter != nullptr ? PAT_PARAM : PAT_TEXT, token);
      list->last->link = parameter;
    } else if (std::strlen(token) >= 2) {
      PatternListAppendText(list, PAT_STRING, token);
    } else {
      PatternListAppendCode(list, static_cast<unsigned char>(token[0]));
    }
  }
  void ClauseCompiled(PatternNode*) {}
  void LevelCompiled(PatternList*) {}
};

// The compiled list, sealed: it is only read from now on.
PatternList* Compile(ResultCompile& c) {
  PatternList* list = CompileDefinition(c.source->line, c.state, [&] { return CompilePatternLevel(c, 0); });
  PatternListSeal(list);
  return list;
}

// Reads the closing token of a form and reports 509 when it is none of
// `closers` (one-character tokens).
void ExpectCloser(SourceFile* source, const char* closers) {
  char token[kCompilerTokenCapacity];
  ReadMarkerToken(source, token);
  if (token[0] == '\0' || token[1] != '\0' || std::strchr(closers, token[0]) == nullptr) {
    PpError(ErrMarkerUnclosed, source->line, nullptr);
  }
}

// Reads the name and the closing characters of the form opened by `opener`.
void ReadResultForm(SourceFile* source, MarkerRecord* record, int opener) {
  ReadMarkerName(source, record->name);
  switch (opener) {
    case '"': {
      record->type = ResultNormal;
      SkipBlanksAndComments(source, ScanInline, 0);
      int closer = SourceNextChar(source);
      if (closer == '\n') SourcePushBack(source);  // the line end still ends the definition
      if (closer != '"') PpError(ErrMarkerUnclosed, source->line, nullptr);
      break;
    }
    case '(':
      record->type = ResultSmart;
      ExpectCloser(source, ")");
      break;
    case '[':
    case '{':
      record->type = ResultBlockify;
      ExpectCloser(source, "]}");
      break;
    default:
      record->type = ResultLogify;
      ExpectCloser(source, ".");
      break;
  }
}

}  // namespace

PatternList* CompileResultPattern(SourceFile* source, const PatternList* sourcePattern, std::uint16_t kind) {
  if (source == nullptr) return nullptr;
  ResultCompile c{source, sourcePattern, nullptr, kind, false, {}};
  return Compile(c);
}

MarkerRecord* ReadResultMarker(SourceFile* source) {
  MarkerGuard guard(MarkerCreate(ResultRegular));
  MarkerRecord* record = guard.held;
  if (source->position - source->buffer >= 2 && source->position[-2] == '#') record->type = ResultDumb;
  int opener = SourcePeek(source);
  // A NUL is none of the openers (strchr would find the string's own end).
  if (record->type == ResultDumb || opener <= 0 || std::strchr("\"([{.", opener) == nullptr) {
    ReadMarkerName(source, record->name);
  } else {
    SourceNextChar(source);
    ReadResultForm(source, record, opener);
  }
  char token[kCompilerTokenCapacity];
  ReadMarkerToken(source, token);
  if (!TokenIs(token, ">")) {
    MarkerMakeInert(record);
    PpError(ErrMarkerUnclosed, source->line, nullptr);
  }
  return guard.release();
}

PatternNode* FindSourceMarker(const PatternList* sourcePattern, const MarkerRecord* record) {
  if (sourcePattern == nullptr || record == nullptr) return nullptr;
  for (PatternNode* node = sourcePattern->first; node != nullptr; node = node->next) {
    if (ElementKindOf(node) == PAT_MARKER) {
      // Most names differ in their first letter, which is told before a call.
      const char* name = node->value.marker->name;
      if (name[0] == record->name[0] && std::strcmp(name, record->name) == 0) return node;
    } else if (ElementKindOf(node) == PAT_OPTION) {
      PatternNode* found = FindSourceMarker(node->value.clause, record);
      if (found != nullptr) return found;
    }
  }
  return nullptr;
}

PatternList* CompileDefineBody(SourceFile* source, const PatternList* nameList) {
  if (source == nullptr) return nullptr;
  SkipBlanksAndComments(source, ScanInline, 0);
  ResultCompile c{source, nullptr, nameList, RuleDefine, true, {}};
  return Compile(c);
}

PatternNode* FindParameter(const PatternList* nameList, const char* name) {
  if (nameList == nullptr || name == nullptr) return nullptr;
  for (PatternNode* node = nameList->first; node != nullptr; node = node->next) {
    if (ElementKindOf(node) == PAT_PARAM && std::strcmp(node->value.text, name) == 0) return node;
  }
  return nullptr;
}
