// Temporary statement handling: the statement is read as a logical line
// (comments cut, continuations joined, one statement of several on a line)
// and written behind its leading blanks. The line processor with the rule
// passes replaces this file.
#include "statements/line_processor.h"

#include "directives/conditional.h"
#include "scan/line_scanner.h"
#include "source/output.h"
#include "source/source_file.h"
#include "vrk_limits.h"

namespace {

char StatementLine[kStatementCapacity];  // the statement being processed

}  // namespace

void ProcessStatement(SourceFile* source, ConditionalStack* stack, int suppressOutput) {
  if (!ReadLogicalLine(source, StatementLine, sizeof StatementLine)) return;
  if (ConditionalStackCurrent(stack) == 0 || suppressOutput) return;
  FlushPendingBlanks();
  OutputPutString(CurrentOutput, StatementLine);
}
