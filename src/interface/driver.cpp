// The driver loop over the logical lines of one source, and the predefined
// identifiers that every installation and compiler call defines.
#include "interface/driver.h"

#include <cstdio>
#include "directives/conditional.h"
#include "directives/directive.h"
#include "directives/if_directive.h"
#include "interface/version.h"
#include "rules/pattern.h"
#include "vrk_limits.h"
#include "scan/line_scanner.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "source/source_file.h"
#include "statements/line_processor.h"
#include "tables/symbol_table.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkpp_options.h"
#include "vrkpp/vrkpp.h"

namespace {

// Consumes the line end at the read position as one token.
void CopyEmptyLine(SourceFile* source) {
  OutputPutChar(CurrentOutput, '\n');
  PendingBlanks[0] = '\0';
  char token[kLineTokenCapacity];
  ReadToken(source, token, sizeof token, ScanLineStart);
}

int ExpandIfName(const char* name, char* out, std::uint32_t size) {
  return ApplyTokenRules(name, out, size, Tables.defineTable, 1);
}

int IsDefinedName(const char* name) { return SymbolTableIsDefined(Tables.defineTable, name); }

}  // namespace

void DriverConnectLayers() {
  SourceSetIncludeRunner(RunDriver);
  IfDirectiveSetNameExpander(ExpandIfName);
  IfDirectiveSetDefinedTest(IsDefinedName);
}

int RunDriver(SourceFile* source) {
  DriverConnectLayers();
  ConditionalStackGuard conditions;
  const int suppressOutput = OptionIsSet(OptNoStatementOutput);
  while (SkipBlanksAndComments(source, ScanLineStart, 1)) {
    cfeAbortIfSignalCatched();
    const char* before = source->position;
    int c = SourcePeek(source);
    if (c == '#')
      ProcessDirective(source, conditions.stack);
    else if (c == '\n')
      CopyEmptyLine(source);
    else
      ProcessStatement(source, conditions.stack, suppressOutput);
    // A handler that consumed nothing would hold the loop on one character.
    if (source->position == before) SourceNextChar(source);
  }
  if (conditions.stack->depth != 0) PpError(ErrConditionalOpen, source->line, CurrentFileName);
  return 1;
}

void DefinePredefinedIdentifiers() {
  char product[64];
  char number[32];
  std::snprintf(product, sizeof product, "\"Verkal (R) %d.%02d.%04d\"", kVersionMajor, kVersionMinor, kVersionBuild);
  std::snprintf(number, sizeof number, "%02d%02d%04d", kVersionMajor, kVersionMinor, kVersionBuild);
  const struct { const char* name; const char* value; } predefined[] = {
      {"__VERKAL2__", nullptr}, {"__VRK__", product}, {"VRKVER", number}, {"__WIN32__", nullptr}};
  for (const auto& p : predefined) DefineIdentifier(p.name, p.value, "<built-in>");
}

// The origin is the rule's before it is stored, so that the same
// identifier defined again by the same maker is recognised as the same rule.
void DefineIdentifier(const char* name, const char* value, const char* originFile) {
  if (name == nullptr || Tables.defineTable == nullptr) return;
  RuleGuard rule(RuleCreate(RuleDefine));
  RuleSetOrigin(rule.held, originFile, 0);
  rule.held->source = PatternListCreate(RuleDefine);
  rule.held->result = PatternListCreate(RuleDefine);
  PatternListAppendText(rule.held->source, PAT_STRING, name);
  if (value != nullptr) PatternListAppendText(rule.held->result, PAT_STRING, value);
  if (SymbolTableDefine(Tables.defineTable, rule.held->source->first, rule.held)) rule.release();
}
