// What the pattern compilers share: the token loop of one nesting level,
// the end of a definition met inside open clauses, the ";" continuation of a
// definition, appending markers and clauses, and the run of one whole
// definition.
#pragma once
#include <cstring>
#include <utility>
#include "source/context.h"
#include "rules/pattern.h"
#include "scan/line_scanner.h"
#include "source/diagnostics.h"
#include "source/source_file.h"
#include "vrk_limits.h"

struct SourceFile;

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
// After ReadToken found no token: when `token` is a string left open (it
// took the rest of the line, the line end included), error 525 at the
// string's line, as in a statement.
void ReportOpenString(const SourceFile* source, const char* token);
// Appends a PAT_MARKER owning `record`; returns the node.
PatternNode* AppendMarkerNode(PatternList* list, MarkerRecord* record);
// Appends a PAT_OPTION owning `clause`; returns the node.
PatternNode* AppendOptionNode(PatternList* list, PatternList* clause);
// At a "[" on `level`: OptionalDepth raised for the clause it opens, or
// fatal error 518 when that clause would be deeper than kMaxClauseDepth.
void EnterClause(const SourceFile* source, int level);
// Notes that the token loop of `level` ended other than at its "]": the
// definition has ended, and a clause level is closed (OptionalDepth lowered).
void EndLevel(DefinitionState& state, int level);

// What a compiler's token hook made of one token.
enum class LevelStep {
  Ordinary,  // an ordinary token: the compiler's AppendOrdinary appends it
  Element,   // the hook appended an element of its own (marker, operator)
  Stop,      // the definition ends before this token ("=>", left unread)
};

// The token loop of one nesting level, shared by the pattern compilers: the
// whole pattern at level 0, an optional clause above, at most
// kMaxClauseDepth levels (a deeper "[" is fatal error 518). The loop handles what
// every pattern shares: a line end (the end of the definition, or a ";"
// continuation), and, where the compiler has them (`clauses`), backslash
// escapes, "[" opening a clause of the next level and "]" closing this one.
// Every other token goes to the compiler's hooks:
//   LevelStep Token(PatternList*, const char* token): markers, operators;
//   void AppendOrdinary(PatternList*, const char* token);
//   void ClauseCompiled(PatternNode* option): after a clause is appended;
//   void LevelCompiled(PatternList*): after a level ends other than at "]".
// The compiler also holds `source`, `kind`, `state`, `scanMode` (of
// ReadToken), `skipLeading` (of ContinueAtLineEnd), `clauses` and
// `openStringIsError` (a string left open at the line end is error 525).
template <typename Compiler>
PatternList* CompilePatternLevel(Compiler& c, int level) {
  PatternListGuard guard(PatternListCreate(c.kind));
  PatternList* list = guard.held;
  // The token read and the one before it ("" after an element), in two
  // buffers that change places instead of being copied.
  char buffers[2][kCompilerTokenCapacity];
  char* token = buffers[0];
  char* previous = buffers[1];
  previous[0] = '\0';
  bool stop = false;
  while (!stop && ReadToken(c.source, token, kCompilerTokenCapacity, c.scanMode)) {
    LevelStep step;
    if (token[0] == '\n') {
      stop = !ContinueAtLineEnd(c.source, list, previous, c.skipLeading);
      std::swap(previous, token);
      continue;
    } else if (c.clauses && token[0] == '\\') {
      int escaped = ReadEscapedChar(c.source);
      if (escaped >= 0) PatternListAppendCode(list, static_cast<std::uintptr_t>(escaped));
      step = LevelStep::Element;
    } else if (c.clauses && token[0] == '[') {
      EnterClause(c.source, level);
      c.ClauseCompiled(AppendOptionNode(list, CompilePatternLevel(c, level + 1)));
      stop = c.state.ended;
      step = LevelStep::Element;
    } else if (c.clauses && token[0] == ']' && gContext->side.optionalDepth > 0) {
      --gContext->side.optionalDepth;
      return guard.release();  // this clause is closed
    } else {
      step = c.Token(list, token);
    }
    if (step == LevelStep::Ordinary) {
      c.AppendOrdinary(list, token);
      std::swap(previous, token);
    } else if (step == LevelStep::Element) {
      previous[0] = '\0';
    } else {
      stop = true;
    }
  }
  if (!stop && c.openStringIsError) ReportOpenString(c.source, token);  // the text ended, or a string did not
  EndLevel(c.state, level);  // the definition has ended here, not at a "]"
  c.LevelCompiled(list);
  return guard.release();
}

// Runs the outermost level of a definition that began on `line`: reports a
// clause left open once (509), and puts OptionalDepth back when a stop
// unwinds through it.
template <typename CompileTop>
PatternList* CompileDefinition(int line, const DefinitionState& state, CompileTop&& compileTop) {
  int depth = gContext->side.optionalDepth;
  try {
    PatternListGuard guard(compileTop());
    if (state.unclosed) PpError(ErrMarkerUnclosed, line, nullptr);
    return guard.release();
  } catch (const FatalStop&) {
    gContext->side.optionalDepth = depth;
    throw;
  }
}
