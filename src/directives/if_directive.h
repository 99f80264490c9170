// #if: a small expression language of operands, comparisons and the
// connectors .AND. and .OR., evaluated when the directive is read, opening
// a conditional level with its value.
#pragma once

struct SourceFile;
struct ConditionalStack;

// Reads the expression after the directive word and opens a level that is
// active when the expression is true and the text around it is active. A
// malformed expression is void: it opens no level and reports nothing, and
// what it has not read stays in the source. The line end stays.
void IfDirective(SourceFile* source, ConditionalStack* stack);
