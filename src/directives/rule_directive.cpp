// #translate, #xtranslate, #command and #xcommand: the source pattern up to
// "=>", its stop lists, the result pattern bound to its markers, and the
// table the rule goes to, chosen by its kind.
#include "directives/rule_directive.h"

#include <cstring>
#include "vrkpp/vrkgen.h"
#include "rules/pattern.h"
#include "rules/result_compiler.h"
#include "rules/source_compiler.h"
#include "scan/line_scanner.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "source/source_file.h"
#include "tables/symbol_table.h"
#include "vrk_limits.h"

namespace {

// Reads the "=>" between the two patterns (510 when it is not there) and
// the blanks after it; the result pattern starts at the next character.
void ReadArrow(SourceFile* source) {
  char token[kLineTokenCapacity];
  ReadToken(source, token, sizeof token, ScanInline);
  if (std::strcmp(token, "=") != 0 || SourcePeek(source) != '>') PpError(ErrArrowMissing, source->line, nullptr);
  SourceNextChar(source);  // the ">", or whatever stands in its place
  while (SourcePeek(source) == ' ' || SourcePeek(source) == '\t') SourceNextChar(source);
}

bool IsLiteralElement(const PatternNode* node) {
  const std::uint16_t kind = ElementKindOf(node);
  return kind == PAT_CHAR || kind == PAT_STRING || kind == PAT_LIST || kind == PAT_TEXT;
}

SymbolTable* TableForKind(unsigned short kind) {
  return kind == RuleCommand || kind == RuleXCommand ? Tables.commandTable : Tables.translateTable;
}

}  // namespace

void DefineRule(SourceFile* source, unsigned short kind) {
  const int firstLine = source->line;
  const std::uint32_t outputBefore = OutputSize(CurrentOutput);
  RuleGuard rule(RuleCreate(kind));
  RuleSetOrigin(rule.held, source->name, firstLine);
  rule.held->source = CompileSourcePattern(source, kind);
  BuildStopLists(rule.held->source);
  ReadArrow(source);
  rule.held->result = CompileResultPattern(source, rule.held->source, kind);
  PatternNode* first = rule.held->source->first;
  if (first != nullptr && IsLiteralElement(first) && SymbolTableDefine(TableForKind(kind), first, rule.held))
    rule.release();
  // One empty output line for every source line the definition took: also
  // when it stored nothing, and when a missing "=>" took the next line for
  // its result.
  OutputPadNewlines(CurrentOutput, outputBefore, source->line - firstLine);
}
