// Directive dispatch: "#" lines, the directive table, inactive regions,
// and the simple directives (#include, #line, #error, #stdout, #procreq,
// plain #pragma).
#pragma once
#include <cstdint>
#include "vrk_limits.h"
#include "source/context.h"

struct SourceFile;
struct ConditionalStack;

// Every directive in lookup order, which is not the order of the numbers:
// "xtranslate" (10) is tried before "command" (9). Name, number, keyword
// (lower case); a directive is this row and its case in the dispatch.
#define VRK_DIRECTIVES(X)                                                                       \
  X(DirInclude, 1, "include") X(DirIfdef, 2, "ifdef") X(DirIfndef, 3, "ifndef")                 \
  X(DirElse, 4, "else") X(DirEndif, 5, "endif") X(DirDefine, 6, "define") X(DirUndef, 7, "undef") \
  X(DirTranslate, 8, "translate") X(DirXTranslate, 10, "xtranslate") X(DirCommand, 9, "command") \
  X(DirXCommand, 11, "xcommand") X(DirLine, 12, "line") X(DirProcreq, 13, "procreq")            \
  X(DirError, 14, "error") X(DirStdout, 15, "stdout") X(DirPragma, 16, "pragma") X(DirIf, 17, "if") \
  X(DirCollect, 18, "collect") X(DirPaste, 19, "paste") X(DirPushCollect, 20, "pushcollect")    \
  X(DirPopPaste, 21, "poppaste")

// Directive numbers; 0 names no directive.
enum DirectiveNumber : std::int32_t {
  DirNone = 0,
#define VRK_DIRECTIVE_NAME(name, number, keyword) name = number,
  VRK_DIRECTIVES(VRK_DIRECTIVE_NAME)
#undef VRK_DIRECTIVE_NAME
};

struct DirectiveEntry {
  std::int32_t number;
  char keyword[kDirectiveWordCapacity];  // lower case; held in the row, so that the table needs no relocation and stays read-only
};
// The directive words in lookup order, and their count.
extern const DirectiveEntry DirectiveTable[];
extern const int DirectiveTableRows;

// Runs the directive at the read position (on the "#"). On return the
// directive, and for some directives its line end, have been consumed.
void ProcessDirective(SourceFile* source, ConditionalStack* stack);
// The directive number of `word` (the whole keyword, or a prefix of at
// least 4 characters, in any letter case), or 0. The word ends at its first
// NUL, blank or tab.
int LookupDirective(const char* word);
// Consumes the rest of a directive line, continuation lines (after a ";"
// token) included, up to and including its line end.
void SkipDirectiveLine(SourceFile* source);
// Runs the directive held in `text` (starting with "#") in a conditional
// state of its own, reporting at `line`; error 505 when a block it opened
// is left open.
void RunDirectiveText(const char* text, int line);
// The files #procreq requested during the running call, in order; null
// until the first request. Owned here; deleted by ProcessRequiredFiles.
inline struct FixList*& RequiredFiles() { return ContextPartOf<struct FixList*>(PartDirective); }
// Includes, in order, the files that #procreq requested during the running
// call (unless OptNoRequiredFiles is set), then deletes the list.
void ProcessRequiredFiles();
