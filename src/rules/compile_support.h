// What the pattern compilers share: the end of a definition met inside open
// clauses, the ";" continuation of a definition, appending markers and
// clauses, and the run of one whole definition.
#pragma once
#include "rules/pattern.h"
#include "source/diagnostics.h"

struct SourceFile;

// Nesting count of optional clauses while a pattern is compiled, shared by
// the source- and result-pattern compilers; both installations set it to 0.
extern int OptionalDepth;

// How a definition ended, shared by all its nesting levels.
struct DefinitionState {
  bool ended = false;     // line end, "=>" or end of text: every open level stops
  bool unclosed = false;  // a clause was still open then
};

// At a line end whose previous token is ";": drops that ";" element, skips
// the blanks and comments that open the next line when `skipLeading`, writes
// one line end to the current output, and returns true. Otherwise false.
bool ContinueAtLineEnd(SourceFile* source, PatternList* list, const char* previous, bool skipLeading);
// After a backslash: the character it escapes, read raw, or -1 when there
// is none. A line end is not escaped: it stays unread, so that it still ends
// the definition and no line end becomes an element of a pattern.
int ReadEscapedChar(SourceFile* source);
// Appends a PAT_MARKER owning `record`; returns the node.
PatternNode* AppendMarkerNode(PatternList* list, MarkerRecord* record);
// Appends a PAT_OPTION owning `clause`; returns the node.
PatternNode* AppendOptionNode(PatternList* list, PatternList* clause);
// Notes that the token loop of `level` ended other than at its "]": the
// definition has ended, and a clause level is closed (OptionalDepth lowered).
void EndLevel(DefinitionState& state, int level);

// Runs the outermost level of a definition that began on `line`: reports a
// clause left open once (509), and puts OptionalDepth back when a stop
// unwinds through it.
template <typename CompileTop>
PatternList* CompileDefinition(int line, const DefinitionState& state, CompileTop&& compileTop) {
  int depth = OptionalDepth;
  try {
    PatternListGuard guard(compileTop());
    if (state.unclosed) PpError(ErrMarkerUnclosed, line, nullptr);
    return guard.release();
  } catch (const FatalStop&) {
    OptionalDepth = depth;
    throw;
  }
}
