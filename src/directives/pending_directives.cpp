// Stand-ins for the directive families not built yet. Each consumes what
// the finished directive consumes and writes the newlines it writes, so the
// output keeps step with the source; none defines or changes anything.
#include "directives/pending_directives.h"

#include "directives/conditional.h"
#include "scan/line_scanner.h"

void PendingIfDirective(SourceFile* source, ConditionalStack* stack) {
  SkipLineComment(source);
  ConditionalStackPush(stack, 0);
}
