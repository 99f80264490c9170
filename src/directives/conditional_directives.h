// The conditional directives #ifdef, #ifndef, #else and #endif, run on the
// ConditionalStack of the driver run (or of a directive text) whatever the
// state in force, since they keep track of the nesting.
#pragma once

struct SourceFile;
struct ConditionalStack;

// #ifdef (`sense` 1) and #ifndef (0): reads the name (errors 501, 506) and
// opens a level, active only when the text around it is active and the
// name is defined (#ifdef) or not (#ifndef). The line end stays.
void IfdefDirective(SourceFile* source, ConditionalStack* stack, int sense);
// #else: switches the innermost level when the text around it is active;
// without an open level it does nothing. Nothing more is read.
void ElseDirective(SourceFile* source, ConditionalStack* stack);
// #endif: closes the innermost level (error 504 when none is open) and
// skips the rest of the line, leaving its line end.
void EndifDirective(SourceFile* source, ConditionalStack* stack);
