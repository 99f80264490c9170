// #ifdef, #ifndef, #else and #endif on the ConditionalStack. A level can be
// active only inside an active text, so the state in force alone tells
// whether a line counts.
#include "directives/conditional_directives.h"

#include "directives/conditional.h"
#include "scan/line_scanner.h"
#include "scan/text.h"
#include "source/diagnostics.h"
#include "source/source_file.h"
#include "tables/symbol_table.h"
#include "vrk_limits.h"

void IfdefDirective(SourceFile* source, ConditionalStack* stack, int sense) {
  const bool active = ConditionalStackCurrent(stack) != 0 && ConditionalStackEnclosing(stack) != 0;
  char name[kConditionalNameCapacity + 1];
  ReadIdentifier(source, name, kConditionalNameCapacity);
  int value = 0;
  if (active) value = (SymbolTableIsDefined(Tables().defineTable, name) != 0) == (sense != 0) ? 1 : 0;
  ConditionalStackPush(stack, value, source->line);
}

void ElseDirective(SourceFile*, ConditionalStack* stack) {
  if (ConditionalStackEnclosing(stack) != 0) ConditionalStackToggle(stack);
}

void EndifDirective(SourceFile* source, ConditionalStack* stack) {
  if (!ConditionalStackPop(stack)) PpError(ErrEndifWithoutIf, source->line, nullptr);
  SkipLineComment(source);
}
