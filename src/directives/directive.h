// Directive dispatch: "#" lines, the directive table, inactive regions,
// and the simple directives (#include, #line, #error, #stdout, #procreq,
// plain #pragma).
#pragma once

struct SourceFile;
struct ConditionalStack;

// Runs the directive at the read position (on the "#").
void ProcessDirective(SourceFile* source, ConditionalStack* stack);
// The directive number of `word` (whole keyword or a prefix of at least 4
// characters, any case), or 0.
int LookupDirective(const char* word);
// Consumes the rest of a directive line, continuation lines included.
void SkipDirectiveLine(SourceFile* source);
// Runs the directive held in `text` (starting with "#"), reporting at `line`.
void RunDirectiveText(const char* text, int line);
// Processes the #procreq requests of the running call, then forgets them.
void ProcessRequiredFiles();
