// Stand-ins for the directive families not built yet. Each consumes what
// the finished directive consumes and writes the newlines it writes, so the
// output keeps step with the source; none defines or changes anything.
#include "directives/pending_directives.h"

#include "directives/conditional.h"
#include "directives/directive.h"
#include "scan/line_scanner.h"
#include "source/source_file.h"

namespace {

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

void PendingPluginCollectDirective(int number, SourceFile* source, const char*) {
  if (number == DirCollect || number == DirPushCollect) ConsumeLine(source);
}
