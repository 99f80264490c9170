// Directive dispatch: reads the word after "#", finds it in the directive
// table, skips directive lines in inactive regions, and runs the simple
// directives that read their operands straight from the source.
#include "directives/directive.h"
#include "source/context.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstring>
#include "directives/collect.h"
#include "directives/conditional.h"
#include "directives/conditional_directives.h"
#include "directives/define.h"
#include "directives/if_directive.h"
#include "directives/plugin.h"
#include "directives/rule_directive.h"
#include "platform/platform.h"
#include "rules/pattern.h"
#include "scan/line_scanner.h"
#include "scan/text.h"
#include "source/diagnostics.h"
#include "source/memory.h"
#include "source/output.h"
#include "source/source_file.h"
#include "vrk_limits.h"
#include "vrk_scope_guard.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkpp_options.h"
#include "vrkpp/vrkgen.h"

const DirectiveEntry DirectiveTable[] = {
#define VRK_DIRECTIVE_ENTRY(name, number, keyword) {name, keyword},
    VRK_DIRECTIVES(VRK_DIRECTIVE_ENTRY)
#undef VRK_DIRECTIVE_ENTRY
};
const int DirectiveTableRows = static_cast<int>(std::size(DirectiveTable));

namespace {

constexpr std::size_t kShortestPrefix = 4;  // a shorter word must be the whole keyword
constexpr int kRequiredFileFixType = 11;
constexpr char kPluginWord[] = "ppplugin";
constexpr std::size_t kPluginWordLength = sizeof kPluginWord - 1;
constexpr char kDefaultExtension[] = ".prg";
constexpr char kBeginDumpWord[] = "begindump";
constexpr char kEndDumpWord[] = "enddump";

// Consumes the rest of the line and its line end (or up to the end of the
// text), writing each character to the output unless `copy` is false.
void ConsumeRestOfLine(SourceFile* source, bool copy) {
  int c;
  while ((c = SourceNextChar(source)) >= 0 && c != '\n')
    if (copy) OutputPutChar(gContext->output.current, static_cast<char>(c));
}

// The line end of a directive that read its line from `mark` (the source
// then at `line`): a line kept for the line end read, or one that stands
// for none where the text ended first.
void EndDirectiveLine(const SourceFile* source, OutputMark mark, int line) {
  OutputEndLineOf(gContext->output.current, mark, source->line - line);
}

// ConsumeRestOfLine, then the line's line end.
void PassLine(SourceFile* source, bool copy) {
  const OutputMark mark = OutputMarkHere(gContext->output.current);
  const int line = source->line;
  ConsumeRestOfLine(source, copy);
  EndDirectiveLine(source, mark, line);
}

// The file name of an #include or #procreq operand: the token without its
// first and last character. 0 when it is longer than the name buffer
// holds; `name` then has its first 511 characters.
int NameFromOperand(const char* token, char* name) {
  std::size_t length = std::strlen(token);
  std::size_t inner = length >= 2 ? length - 2 : 0;
  std::size_t kept = std::min(inner, kDirectiveNameCapacity - 1);
  std::memcpy(name, token + (length > 0 ? 1 : 0), kept);
  name[kept] = '\0';
  return kept == inner;
}

// Reads the operand of #include or #procreq; 0 when there is none. A line
// end met instead stays for the driver, which writes the line's output line.
int ReadOperand(SourceFile* source, char* token) {
  UnreadLineEnd(source, token, ReadToken(source, token, kLineTokenCapacity, ScanLineStart));
  return token[0] != '\0';
}

// Reads the name of #include <name> after its "<": the characters up to the
// ">" on the same line, without the blanks around them. 1 with the name, or
// 0 with `*tooLong` set for a name longer than the buffer holds (its first
// characters kept). Without a ">" on the line, 0 and nothing consumed.
int ReadAngledName(SourceFile* source, char* name, bool* tooLong) {
  std::size_t n = 0;
  std::size_t consumed = 0;
  *tooLong = false;
  int c;
  while ((c = SourceNextChar(source)) >= 0 && c != '>' && c != '\n') {
    ++consumed;
    if (n == 0 && (c == ' ' || c == '\t')) continue;
    if (n + 1 < kDirectiveNameCapacity) {
      name[n++] = static_cast<char>(c);
    } else {
      *tooLong = true;
    }
  }
  if (c != '>') {
    if (c >= 0) ++consumed;
    for (; consumed > 0; --consumed) SourcePushBack(source);
    name[0] = '\0';
    return 0;
  }
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\t')) --n;
  name[n] = '\0';
  return !*tooLong;
}

void IncludeDirective(SourceFile* source) {
  char token[kLineTokenCapacity];
  if (!ReadOperand(source, token)) return;
  char name[kDirectiveNameCapacity];
  bool tooLong = false;
  if (std::strcmp(token, "<") == 0 && (ReadAngledName(source, name, &tooLong) || tooLong)) {
    if (tooLong || name[0] == '\0') {
      PpError(ErrIncludeNotFound, source->line, name);  // no file has such a name
      return;
    }
    SourceInclude(name, source->name, source->line, IncludeDirectoriesOnly);
    return;
  }
  if (!NameFromOperand(token, name)) {
    PpError(ErrIncludeNotFound, source->line, name);  // no file has such a name
    return;
  }
  SourceInclude(name, source->name, source->line);
}

// The directive's text and the next line's share one output line, as
// after a line marker: the text numbers the lines from there on, and the
// line count follows the source again.
void LineDirective(SourceFile* source) {
  OutputPutString(gContext->output.current, "#line");
  ConsumeRestOfLine(source, true);
  OutputLinesFollow(gContext->output.current, source->line);
}

void ErrorDirective(SourceFile* source) {
  const OutputMark mark = OutputMarkHere(gContext->output.current);
  const int line = source->line;
  char message[kErrorMessageCapacity];
  std::size_t n = 0;
  bool endedWithNewline = false;
  for (int c; (c = SourceNextChar(source)) >= 0;) {
    if (c == '\n') {
      endedWithNewline = true;
      break;
    }
    if (n + 1 < sizeof message) message[n++] = static_cast<char>(c);  // longer messages are cut
  }
  message[n] = '\0';
  EndDirectiveLine(source, mark, line);
  PpError(ErrUserError, source->line - (endedWithNewline ? 1 : 0), message);
}

void StdoutDirective(SourceFile* source) {
  const OutputMark mark = OutputMarkHere(gContext->output.current);
  const int line = source->line;
  ConsoleClearForMessages();
  int c = SourceNextChar(source);
  if (c >= 0 && c != ' ') SourcePushBack(source);
  while ((c = SourceNextChar(source)) >= 0 && c != '\n') std::printf("%c", c);
  std::printf("\n");
  EndDirectiveLine(source, mark, line);
  std::fflush(stdout);
}

// Appends ".prg" when the part after the last backslash has no full stop;
// 0 when the longer name would not fit.
int AddDefaultExtension(char* name) {
  const char* slash = std::strrchr(name, '\\');
  const char* base = slash != nullptr ? slash + 1 : name;
  if (std::strchr(base, '.') != nullptr) return 1;
  if (std::strlen(name) + std::strlen(kDefaultExtension) >= kDirectiveNameCapacity) return 0;
  std::strcat(name, kDefaultExtension);
  return 1;
}

int IsRequiredAlready(const struct FixList* list, const char* name) {
  for (const struct FixNode* node = list->first; node != nullptr; node = node->next)
    if (EqualsNoCase(node->name, name, std::strlen(name) + 1)) return 1;
  return 0;
}

void ProcreqDirective(SourceFile* source) {
  char token[kLineTokenCapacity];
  if (!ReadOperand(source, token)) return;
  char name[kDirectiveNameCapacity];
  const int fits = NameFromOperand(token, name);
  if (OptionIsSet(OptNoRequiredFiles)) return;
  if (RequiredFiles() == nullptr && (RequiredFiles() = FixList()) == nullptr) MemoryExhausted();
  // A name too long for the buffer names no file that could be opened. A
  // name without an exact match is found as #include finds it, with its
  // letter case ignored; the request keeps the name as written, which the
  // include resolves the same way.
  if (!fits || !AddDefaultExtension(name)) {
    PpWarning(WarnRequiredMissing, source->line, name);
    return;
  }
  if (!PlatformFileExists(name)) {
    char found[kPathCapacity];
    const int lookup = SourceFindIgnoringCase(name, found, sizeof found, source->line);
    if (lookup < 0) return;
    if (lookup == 0) {
      PpWarning(WarnRequiredMissing, source->line, name);
      return;
    }
  }
  if (IsRequiredAlready(RequiredFiles(), name)) return;
  struct FixNode* node = FixNode(kRequiredFileFixType, name, 0, 0);
  if (node == nullptr) MemoryExhausted();
  FixListAppend(RequiredFiles(), node);
}

const char* SkipBlanksAt(const char* p) {
  while (IsBlank(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Whether the text at `p`, after blanks, is `lowerWord` as a whole word in
// any letter case. Only looks, up to the text's NUL.
bool IsWordAt(const char* p, const char* lowerWord) {
  p = SkipBlanksAt(p);
  return StartsWithNoCase(p, lowerWord) && !IsIdentChar(static_cast<unsigned char>(p[std::strlen(lowerWord)]));
}

// Whether the line at `p` is a "#pragma ENDDUMP" line (the directive word
// in any of its accepted spellings). Only looks.
bool IsEndDumpLine(const char* p) {
  p = SkipBlanksAt(p);
  if (*p != '#') return false;
  p = SkipBlanksAt(p + 1);
  char word[sizeof "pragma"];
  std::size_t n = 0;
  while (n + 1 < sizeof word && IsIdentChar(static_cast<unsigned char>(p[n]))) {
    word[n] = p[n];
    ++n;
  }
  word[n] = '\0';
  return !IsIdentChar(static_cast<unsigned char>(p[n])) && LookupDirective(word) == DirPragma &&
         IsWordAt(p + n, kEndDumpWord);
}

// The lines of a C block, after its "#pragma BEGINDUMP" line (at `line`),
// are the compiler's and not the language's: each is copied unchanged with
// its line end (or, in an inactive region, leaves only its line end), up to
// the "#pragma ENDDUMP" line, which stays for the driver to run as a pragma.
// A block the source ends inside is warning 112 at the BEGINDUMP line: the
// rest of the source was the block.
void PassDumpBlock(SourceFile* source, bool copy, int line) {
  while (SourcePeek(source) >= 0) {
    if (IsEndDumpLine(source->position)) return;
    PassLine(source, copy);
  }
  PpWarning(WarnDumpBlockUnclosed, line, nullptr);
}

bool StartsDumpBlock(const SourceFile* source) { return IsWordAt(source->position, kBeginDumpWord); }

void PragmaDirective(SourceFile* source) {
  const OutputMark mark = OutputMarkHere(gContext->output.current);
  const char* p = SkipBlanksAt(source->position);  // looked at, not consumed
  const int line = source->line;
  const bool dump = StartsDumpBlock(source);
  if (StartsWithNoCase(p, kPluginWord)) {
    PluginDirective(p + kPluginWordLength, source);
    ConsumeRestOfLine(source, false);
  } else {
    OutputPutString(gContext->output.current, "#pragma");
    ConsumeRestOfLine(source, true);
  }
  EndDirectiveLine(source, mark, line);
  if (dump) PassDumpBlock(source, true, line);
}

void RequiredListFree(struct FixList* list) { FixListDelete(&list); }

// In an inactive region: the line and its continuations leave one empty
// output line each; block comments write their own line ends.
void SkipInactiveDirective(SourceFile* source) {
  const int first = source->line;
  const OutputMark before = OutputMarkHere(gContext->output.current);
  SkipDirectiveLine(source);
  OutputPadLines(gContext->output.current, before, static_cast<std::uint32_t>(source->line - first));
}

void RunActiveDirective(int number, SourceFile* source) {
  switch (number) {
    case DirInclude: IncludeDirective(source); break;
    case DirDefine: DefineName(source); break;
    case DirUndef: UndefineName(source); break;
    case DirTranslate: DefineRule(source, RuleTranslate); break;
    case DirCommand: DefineRule(source, RuleCommand); break;
    case DirXTranslate: DefineRule(source, RuleXTranslate); break;
    case DirXCommand: DefineRule(source, RuleXCommand); break;
    case DirLine: LineDirective(source); break;
    case DirProcreq: ProcreqDirective(source); break;
    case DirError: ErrorDirective(source); break;
    case DirStdout: StdoutDirective(source); break;
    case DirPragma: PragmaDirective(source); break;
    case DirCollect: CollectDirective(source); break;
    case DirPaste: PasteDirective(); break;
    case DirPushCollect: PushCollectDirective(source); break;
    case DirPopPaste: PopPasteDirective(); break;
    default: PpError(ErrUnknownDirective, source->line, nullptr); break;
  }
}

}  // namespace

int LookupDirective(const char* word) {
  std::size_t n = 0;
  while (word[n] != '\0' && !IsBlank(static_cast<unsigned char>(word[n]))) ++n;
  const std::size_t m = std::max(n, kShortestPrefix);
  for (const DirectiveEntry& entry : DirectiveTable)
    if (EqualsNoCase(word, entry.keyword, m)) return entry.number;
  return DirNone;
}

void ProcessDirective(SourceFile* source, ConditionalStack* stack) {
  // The blanks gathered before the "#" belong to the directive's line; they
  // are not written, and the next statement line stands behind its own.
  gContext->source.pendingBlanks[0] = '\0';
  SourceNextChar(source);  // the "#"
  char word[kLineTokenCapacity];
  // A line end read as the word (a lone "#"), or taken by a string left open,
  // stays: the line keeps its output line and is the line reported.
  UnreadLineEnd(source, word, ReadToken(source, word, sizeof word, ScanLineStart));
  const int number = LookupDirective(word);
  switch (number) {
    case DirIfdef: IfdefDirective(source, stack, 1); return;
    case DirIfndef: IfdefDirective(source, stack, 0); return;
    case DirElse: ElseDirective(source, stack); return;
    case DirEndif: EndifDirective(source, stack); return;
    case DirIf: IfDirective(source, stack); return;
    default: break;
  }
  if (ConditionalStackCurrent(stack) == 0) {
    if (number == DirPragma && StartsDumpBlock(source)) {  // the C block is skipped whole
      const int line = source->line;
      PassLine(source, false);
      PassDumpBlock(source, false, line);
      return;
    }
    SkipInactiveDirective(source);
    return;
  }
  RunActiveDirective(number, source);
}

void SkipDirectiveLine(SourceFile* source) {
  char token[kLineTokenCapacity];
  char previous = '\0';  // the first character of the token before
  // A token reader that finds nothing (the end of the text, a NUL, or a
  // string left open at the line end, whose line end it consumed) ends it.
  while (ReadToken(source, token, sizeof token, ScanLineStart)) {
    if (token[0] == '\n' && previous != ';') return;
    previous = token[0];
  }
}

void RunDirectiveText(const char* text, int line) {
  SourceGuard source(SourceCreateForText(text, line));
  ConditionalStackGuard stack;
  const OutputMark before = OutputMarkHere(gContext->output.current);
  ProcessDirective(source.held, stack.stack);
  // The directive stands inside a statement line, whose line end the driver
  // keeps: the line ends it keeps for its own line would put the output out
  // of step with the source.
  OutputDropLineEndsSince(gContext->output.current, before);
  if (!ConditionalStackIsEmpty(stack.stack)) PpError(ErrConditionalOpen, source.held->line, source.held->name);
}

void ProcessRequiredFiles() {
  // The list leaves RequiredFiles first, so that a stop while a file is read
  // still frees it.
  ScopeGuard<struct FixList, RequiredListFree> owned(RequiredFiles());
  RequiredFiles() = nullptr;
  if (owned.held == nullptr || OptionIsSet(OptNoRequiredFiles)) return;
  for (const struct FixNode* node = owned.held->first; node != nullptr; node = node->next)
    SourceInclude(node->name, gContext->source.currentFileName, gContext->source.currentLine);
}
