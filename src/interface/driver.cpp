// The driver loop over the logical lines of one source, and the predefined
// identifiers that every installation and compiler call defines.
#include "interface/driver.h"
#include "source/context.h"

#include <cstdint>
#include <cstdio>
#include "directives/conditional.h"
#include "directives/directive.h"
#include "directives/if_directive.h"
#include "interface/version.h"
#include "rules/compile_support.h"
#include "rules/pattern.h"
#include "rules/rule_memory.h"
#include "vrk_limits.h"
#include "scan/line_scanner.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "source/source_file.h"
#include "statements/line_processor.h"
#include "statements/text_block.h"
#include "tables/definition_reuse.h"
#include "tables/symbol_table.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkpp_options.h"
#include "vrkpp/vrkpp.h"

namespace {

// Consumes the line end at the read position as one token. Reading it as a
// token reads it at last, after the skips before a token have read it and
// given it back; without the progress display, which counts each reading,
// that comes to reading it once.
VRK_COLD void ReadLineEndShown(SourceFile* source) {
  char token[kLineTokenCapacity];
  ReadToken(source, token, sizeof token, ScanLineStart);
}

void CopyEmptyLine(SourceFile* source) {
  OutputKeepLine(gContext->output.current);
  gContext->source.pendingBlanks[0] = '\0';
  if (ProgressShown()) [[unlikely]] {
    ReadLineEndShown(source);
    return;
  }
  SourceNextChar(source);
}

int ExpandIfName(const char* name, char* out, std::uint32_t size) {
  return ApplyTokenRules(name, out, size, Tables().defineTable, 1);
}

int IsDefinedName(const char* name) { return SymbolTableIsDefined(Tables().defineTable, name); }

// What the scanner and the line processor keep only for the file being
// read: a file starts without it and, ending (or stopped), leaves none to
// the file that included it or to the next call. A TEXT INTO statement
// that opened no block cannot open one in another file, since a block is
// read from the file that holds its statement.
struct FileScanScope {
  int textIntoPending = gContext->side.textIntoPending;
  const SourceFile* reading = gContext->source.readingSource;
  explicit FileScanScope(const SourceFile* source) {
    gContext->side.textIntoPending = 0;
    gContext->source.readingSource = source;
  }
  ~FileScanScope() {
    gContext->side.textIntoPending = textIntoPending;
    gContext->source.readingSource = reading;
    gContext->source.pendingBlanks[0] = '\0';  // blanks before a comment that the text ended in
  }
  FileScanScope(const FileScanScope&) = delete;
  FileScanScope& operator=(const FileScanScope&) = delete;
};

}  // namespace

void DriverConnectLayers() {
  SourceSetIncludeRunner(RunDriver);
  IfDirectiveSetNameExpander(ExpandIfName);
  IfDirectiveSetDefinedTest(IsDefinedName);
}

int RunDriver(SourceFile* source) {
  DriverConnectLayers();
  OutputLinesFollow(gContext->output.current, source->line);
  if (DefinitionRunReplay(source)) {
    OutputCheckInStep(gContext->output.current, source->line);
    return 1;
  }
  FileScanScope scan(source);
  ConditionalStackGuard conditions;
  DefinitionRunWatch recorder(source);
  const int suppressOutput = OptionIsSet(OptNoStatementOutput);
  while (SkipBlanksAndComments(source, ScanLineStart, 1)) {
    OutputCheckInStep(gContext->output.current, source->line);
    cfeAbortIfSignalCatched();
    ++recorder.polls;
    SourceReportNuls(source, source->line);
    const char* before = source->position;
    int c = SourcePeek(source);
    if (c == '#') {
      recorder.Directive([&] { ProcessDirective(source, conditions.stack); });
    } else if (c == '\n') {
      CopyEmptyLine(source);
    } else {
      recorder.Spoil();
      ProcessStatement(source, conditions.stack, suppressOutput);
    }
    // A handler that consumed nothing would hold the loop on one character.
    if (source->position == before) SourceNextChar(source);
  }
  OutputCheckInStep(gContext->output.current, source->line);
  SourceReportNuls(source, INT32_MAX);
  ProgressFileEnd(source->name, source->line);
  if (conditions.stack->depth != 0) PpError(ErrConditionalOpen, source->line, gContext->source.currentFileName);
  recorder.Finish(conditions.stack->depth == 0);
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
  if (name == nullptr || Tables().defineTable == nullptr) return;
  RuleMemoryScope memory(Tables().defineTable->memory);  // declared first: the rule goes first
  RuleGuard rule(RuleCreate(RuleDefine));
  RuleSetOrigin(rule.held, originFile, 0);
  rule.held->source = PatternListCreate(RuleDefine);
  rule.held->result = PatternListCreate(RuleDefine);
  PatternListAppendText(rule.held->source, PAT_STRING, name);
  if (value != nullptr) PatternListAppendText(rule.held->result, PAT_STRING, value);
  PatternListSeal(rule.held->result);
  DefinitionStore(Tables().defineTable, rule.held->source->first, rule, memory);
}
