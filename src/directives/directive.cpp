// Temporary directive handling for the foundation: "#include" is followed,
// every other directive line is consumed with one newline written. The
// dispatcher with the directive table replaces this file.
#include "directives/directive.h"

#include <cstring>
#include "interface/library_state.h"
#include "source/output.h"
#include "source/source_file.h"
#include "vrkcfe.h"
#include "vrkgen.h"

namespace {

void SkipToLineEnd(SourceFile* source) {
  int c;
  while ((c = SourceNextChar(source)) >= 0 && c != '\n') {
  }
}

void SkipSpaces(SourceFile* source) {
  while (SourcePeek(source) == ' ' || SourcePeek(source) == '\t') SourceNextChar(source);
}

// Reads `word` (letters only) after the "#".
void ReadWord(SourceFile* source, char* word, std::size_t size) {
  std::size_t n = 0;
  int c;
  while ((c = SourcePeek(source)) >= 0 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) {
    SourceNextChar(source);
    if (n + 1 < size) word[n++] = static_cast<char>(c);
  }
  word[n] = '\0';
}

void IncludeQuoted(SourceFile* source) {
  SkipSpaces(source);
  int quote = SourceNextChar(source);
  char name[kDirectiveNameCapacity];
  std::size_t n = 0;
  int c;
  while ((c = SourcePeek(source)) >= 0 && c != quote && c != '\n') {
    SourceNextChar(source);
    if (n + 1 < sizeof name) name[n++] = static_cast<char>(c);
  }
  if (c == quote) SourceNextChar(source);
  name[n] = '\0';
  SourceInclude(name, source->name, source->line);
}

}  // namespace

void ProcessDirective(SourceFile* source, ConditionalStack*) {
  SourceNextChar(source);
  SkipSpaces(source);
  char word[kLineTokenCapacity];
  ReadWord(source, word, sizeof word);
  if (std::strlen(word) >= 4 && strncasecmp(word, "include", std::strlen(word)) == 0) {
    IncludeQuoted(source);
    return;  // the line end stays for the driver
  }
  SkipToLineEnd(source);
  OutputPutChar(CurrentOutput, '\n');
}

int LookupDirective(const char*) { return 0; }

void SkipDirectiveLine(SourceFile* source) { SkipToLineEnd(source); }

void RunDirectiveText(const char*, int) {}

void ProcessRequiredFiles() {
  constexpr int kOptionNoRequired = 9;
  if (Library.requiredFiles == nullptr) return;
  if (!OptionIsSet(kOptionNoRequired)) {
    for (struct FixNode* node = Library.requiredFiles->first; node != nullptr; node = node->next)
      SourceInclude(node->name, CurrentFileName, CurrentLine);
  }
  FixListDelete(&Library.requiredFiles);
}
