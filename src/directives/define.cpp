// #define and #undef. A definition is a RuleDefine rule: the name pattern
// (the name, and for a parameter list "(", the parameters with "," between
// them, and ")") and the compiled value, keyed in the DefineTable by name.
#include "directives/define.h"
#include "source/context.h"

#include "rules/pattern.h"
#include "rules/result_compiler.h"
#include "rules/rule_memory.h"
#include "rules/source_compiler.h"
#include "scan/text.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "source/source_file.h"
#include "tables/definition_reuse.h"
#include "vrk_limits.h"

namespace {

// Moves every node of `from`, in order, to the end of `to`; `from` is left
// empty.
void PatternListMoveNodes(PatternList* to, PatternList* from) {
  if (from->first == nullptr) return;
  from->first->prev = to->last;
  if (to->last != nullptr)
    to->last->next = from->first;
  else
    to->first = from->first;
  to->last = from->last;
  from->first = nullptr;
  from->last = nullptr;
}

// The parameter list, its "(" next: appends "(", the parameters and ")" to
// the name pattern. Whatever stands in place of a missing ")" is consumed,
// unless it is the line end.
void ReadParameterList(SourceFile* source, PatternList* names) {
  SourceNextChar(source);
  PatternListAppendCode(names, '(');
  PatternListGuard parameters(ReadWordList(source));
  const int closer = SourcePeek(source);
  if (closer != ')') PpError(ErrParamListOpen, source->line, nullptr);
  // A line end in place of ")" still ends the definition: the value is empty
  // rather than the next line.
  if (closer != '\n') SourceNextChar(source);
  PatternListMoveNodes(names, parameters.held);
  PatternListAppendCode(names, ')');
}

}  // namespace

void DefineName(SourceFile* source) {
  const int firstLine = source->line;
  const OutputMark before = OutputMarkHere(gContext->output.current);
  RuleMemoryScope memory(Tables().defineTable != nullptr ? Tables().defineTable->memory : nullptr);  // the rule goes first
  RuleGuard rule(RuleCreate(RuleDefine));
  RuleSetOrigin(rule.held, source->name, source->line);
  PatternList* names = PatternListCreate(RuleDefine);
  rule.held->source = names;  // the rule owns the name pattern from here on
  char name[kDefineNameLength + 1];
  ReadIdentifier(source, name, kDefineNameLength);
  if (SymbolTableIsDefined(Tables().defineTable, name)) {
    ConsoleClearForMessages();  // even when NOERROR then drops the warning
    PpWarning(WarnRedefined, source->line, name);
  }
  PatternListAppendText(names, PAT_STRING, name);
  if (SourcePeek(source) == '(') ReadParameterList(source, names);
  rule.held->result = CompileDefineBody(source, names);
  DefinitionStore(Tables().defineTable, names->first, rule, memory);
  // The value compiler kept the lines of continued lines and comments; the
  // definition's own line end is written after them, also where the end of
  // the text took its place. A line end that no one kept (a string left
  // open in the parameter list takes it) still leaves its output line.
  const int lines = source->line - firstLine;
  OutputEndLineOf(gContext->output.current, before, lines);
  if (lines > 0) OutputPadLines(gContext->output.current, before, static_cast<std::uint32_t>(lines));
}

void UndefineName(SourceFile* source) {
  char name[kDefineNameLength + 1];
  ReadIdentifier(source, name, kDefineNameLength);
  SymbolTableUndefine(Tables().defineTable, name);
}
