// Temporary statement handling for the foundation: the statement's physical
// line is copied to the output behind its leading blanks. The line
// processor with the rule passes replaces this file.
#include "statements/line_processor.h"

#include "directives/conditional.h"
#include "scan/line_scanner.h"
#include "source/output.h"
#include "source/source_file.h"

void ProcessStatement(SourceFile* source, ConditionalStack* stack, int suppressOutput) {
  bool write = ConditionalStackCurrent(stack) != 0 && !suppressOutput;
  if (write) FlushPendingBlanks();
  int c;
  while ((c = SourcePeek(source)) >= 0 && c != '\n') {
    SourceNextChar(source);
    if (write) OutputPutChar(CurrentOutput, static_cast<char>(c));
  }
  PendingBlanks[0] = '\0';
}
