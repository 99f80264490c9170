// #translate, #xtranslate, #command and #xcommand: the source pattern up to
// "=>", its stop lists, the result pattern bound to its markers, and the
// table the rule goes to, chosen by its kind.
#include "directives/rule_directive.h"
#include "source/context.h"

#include <cstring>
#include "vrkpp/vrkgen.h"
#include "rules/pattern.h"
#include "rules/compile_support.h"
#include "rules/result_compiler.h"
#include "rules/rule_memory.h"
#include "rules/source_compiler.h"
#include "scan/lexicon.h"
#include "scan/line_scanner.h"
#include "scan/text.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "source/source_file.h"
#include "tables/definition_reuse.h"
#include "tables/symbol_table.h"
#include "vrk_limits.h"

namespace {

// Reads the "=>" between the two patterns and the blanks after it; the
// result pattern starts at the next character. A missing "=>" is 510 at the
// directive's first line `line`: the source pattern may have read its
// line end already, and the next line stands where "=>" belongs.
void ReadArrow(SourceFile* source, int line) {
  char token[kLineTokenCapacity];
  ReadToken(source, token, sizeof token, ScanInline);
  if (std::strcmp(token, "=") != 0 || SourcePeek(source) != '>') PpError(ErrArrowMissing, line, nullptr);
  SourceNextChar(source);  // the ">", or whatever stands in its place
  while (SourcePeek(source) == ' ' || SourcePeek(source) == '\t') SourceNextChar(source);
}

bool IsLiteralElement(const PatternNode* node) {
  const std::uint16_t kind = ElementKindOf(node);
  return kind == PAT_CHAR || kind == PAT_STRING || kind == PAT_LIST || kind == PAT_TEXT;
}

// The text of a word element, or null.
const char* WordText(const PatternNode* node) {
  if (node == nullptr) return nullptr;
  const std::uint16_t kind = ElementKindOf(node);
  if (kind != PAT_STRING && kind != PAT_TEXT) return nullptr;
  return IsIdentifier(node->value.text) ? node->value.text : nullptr;
}

// A #command or #translate, whose keywords match by abbreviation, whose
// result begins with a shorter abbreviation (four letters or more) of its
// own first keyword ("#command ALERTBOX <x> => Alert(<x>)"): the result
// matches the rule again, which then rewrites its own result until a limit
// stops it. Warning 118 at the definition shows the trap before it fires.
void WarnIfResultAbbreviatesKeyword(const Rule* rule, int line) {
  if (rule->kind != RuleCommand && rule->kind != RuleTranslate) return;
  const char* keyword = WordText(rule->source->first);
  const char* word = WordText(rule->result != nullptr ? rule->result->first : nullptr);
  if (keyword == nullptr || word == nullptr) return;
  const std::size_t length = std::strlen(word);
  if (length >= 4 && length < std::strlen(keyword) && EqualsNoCase(word, keyword, length)) {
    PpWarning(WarnResultAbbreviatesKeyword, line, word);
  }
}

SymbolTable* TableForKind(unsigned short kind) {
  return kind == RuleCommand || kind == RuleXCommand ? Tables().commandTable : Tables().translateTable;
}

// Compiles the rule definition at the read position and stores it in
// `table`: the entry made newest, or null when nothing was stored.
SymbolEntry* CompileRule(SourceFile* source, unsigned short kind, SymbolTable* table) {
  const int firstLine = source->line;
  RuleMemoryScope memory(table != nullptr ? table->memory : nullptr);  // declared first: the rule goes first
  RuleGuard rule(RuleCreate(kind));
  RuleSetOrigin(rule.held, source->name, firstLine);
  rule.held->source = CompileSourcePattern(source, kind);
  BuildStopLists(rule.held->source);
  ReadArrow(source, firstLine);
  rule.held->result = CompileResultPattern(source, rule.held->source, kind);
  WarnIfResultAbbreviatesKeyword(rule.held, firstLine);
  PatternNode* first = rule.held->source->first;
  if (first == nullptr || !IsLiteralElement(first)) return nullptr;
  return DefinitionStore(table, first, rule, memory);
}

}  // namespace

void DefineRule(SourceFile* source, unsigned short kind) {
  const int firstLine = source->line;
  const OutputMark before = OutputMarkHere(gContext->output.current);
  SymbolTable* table = TableForKind(kind);
  DefinitionReading reading;
  if (!DefinitionReadAgain(reading, source, table, kind))
    DefinitionReadingEnd(reading, source, CompileRule(source, kind, table));
  // One empty output line for every source line the definition took: also
  // when it stored nothing, and when a missing "=>" took the next line for
  // its result.
  OutputPadLines(gContext->output.current, before, static_cast<std::uint32_t>(source->line - firstLine));
}
