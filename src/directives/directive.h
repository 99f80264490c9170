// Directive dispatch: "#" lines, the directive table, inactive regions,
// and the simple directives (#include, #line, #error, #stdout, #procreq,
// plain #pragma).
#pragma once
#include <cstdint>

struct SourceFile;
struct ConditionalStack;

// Directive numbers; 0 names no directive. Not in table order: "xtranslate"
// (10) stands before "command" (9).
enum DirectiveNumber : std::int32_t {
  DirNone = 0,
  DirInclude = 1,
  DirIfdef = 2,
  DirIfndef = 3,
  DirElse = 4,
  DirEndif = 5,
  DirDefine = 6,
  DirUndef = 7,
  DirTranslate = 8,
  DirCommand = 9,
  DirXTranslate = 10,
  DirXCommand = 11,
  DirLine = 12,
  DirProcreq = 13,
  DirError = 14,
  DirStdout = 15,
  DirPragma = 16,
  DirIf = 17,
  DirCollect = 18,
  DirPaste = 19,
  DirPushCollect = 20,
  DirPopPaste = 21,
};

struct DirectiveEntry {
  std::int32_t number;
  const char* keyword;  // lower case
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
extern struct FixList* RequiredFiles;
// Includes, in order, the files that #procreq requested during the running
// call (unless OptNoRequiredFiles is set), then deletes the list.
void ProcessRequiredFiles();
