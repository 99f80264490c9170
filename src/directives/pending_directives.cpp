// Stand-ins for the directive families not built yet. Each consumes what
// the finished directive consumes and writes the newlines it writes, so the
// output keeps step with the source; none defines or changes anything.
#include "directives/pending_directives.h"

#include "directives/conditional.h"
#include "directives/directive.h"
#include "scan/line_scanner.h"
#include "scan/text.h"
#include "source/output.h"
#include "source/source_file.h"
#include "vrk_limits.h"

namespace {

// Consumes a definition (line end and continuation lines included) and
// writes a newline for each of its lines, as the definition directives do:
// one per line end consumed, and one for a last line that ends the text.
void ConsumeDefinition(SourceFile* source) {
  const int first = source->line;
  SkipDirectiveLine(source);
  int lines = source->line - first;
  if (source->position == source->buffer || source->position[-1] != '\n') ++lines;
  for (int i = 0; i < lines; ++i) OutputPutChar(CurrentOutput, '\n');
}

void ConsumeLine(SourceFile* source) {
  int c;
  while ((c = SourceNextChar(source)) >= 0 && c != '\n') {
  }
}

}  // namespace

void PendingIfDirective(SourceFile* source, ConditionalStack* stack) {
  SkipLineComment(source);
  ConditionalStackPush(stack, 0);
}

void PendingDefineDirective(int number, SourceFile* source) {
  if (number == DirDefine) {
    ConsumeDefinition(source);
    return;
  }
  char name[kConditionalNameCapacity + 1];
  ReadIdentifier(source, name, kConditionalNameCapacity);
}

void PendingPluginCollectDirective(int number, SourceFile* source, const char*) {
  if (number == DirCollect || number == DirPushCollect) ConsumeLine(source);
}

void PendingRuleDirective(SourceFile* source, unsigned short) { ConsumeDefinition(source); }
