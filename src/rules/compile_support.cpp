// Pieces shared by the source-pattern, result-pattern and #define-body
// compilers.
#include "rules/compile_support.h"
#include "source/context.h"

#include "scan/text.h"

#include <cstring>

#include "scan/line_scanner.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "source/source_file.h"


bool ContinueAtLineEnd(SourceFile* source, PatternList* list, const char* previous, bool skipLeading) {
  if (!TokenIs(previous, ";")) return false;
  PatternListDropLast(list);
  if (skipLeading) SkipBlanksAndComments(source, ScanInline, 0);
  OutputKeepLine(gContext->output.current);
  return true;
}

int ReadEscapedChar(SourceFile* source) {
  if (SourcePeek(source) == '\n') return -1;
  return SourceNextChar(source);
}

void ReportOpenString(const SourceFile* source, const char* token) {
  if (token[0] != '"' && token[0] != '\'') return;
  const bool tookLineEnd = source->position != nullptr && source->position > source->buffer && source->position[-1] == '\n';
  PpError(ErrStringUnterminated, tookLineEnd ? source->line - 1 : source->line, nullptr);
}

PatternNode* AppendMarkerNode(PatternList* list, MarkerRecord* record) {
  PatternValue value;
  value.marker = record;
  PatternListAppend(list, PAT_MARKER, value);
  return list->last;
}

PatternNode* AppendOptionNode(PatternList* list, PatternList* clause) {
  PatternValue value;
  value.clause = clause;
  PatternListAppend(list, PAT_OPTION, value);
  return list->last;
}

void EnterClause(const SourceFile* source, int level) {
  if (level >= kMaxClauseDepth) PpFatalError(ErrClausesTooDeep, source->line, nullptr);
  ++gContext->side.optionalDepth;
}

void EndLevel(DefinitionState& state, int level) {
  state.ended = true;
  if (level > 0) {
    state.unclosed = true;
    if (gContext->side.optionalDepth > 0) --gContext->side.optionalDepth;
  }
}
