// #if: a small expression language of operands, comparisons and the
// connectors .AND. and .OR., evaluated when the directive is read, opening
// a conditional level with its value.
#pragma once
#include <cstdint>

struct SourceFile;
struct ConditionalStack;

// The value a name takes in an expression: writes into `out` (capacity
// `size`) the name rewritten by its definition, and returns 1 when it was
// defined. Statement processing owns that rewrite and hands it in.
using IfNameExpander = int (*)(const char* name, char* out, std::uint32_t size);
// Makes `expand` the rewrite of names; without one every name counts as 0.
void IfDirectiveSetNameExpander(IfNameExpander expand);
// Whether `name` is a defined identifier, for the operand defined(NAME).
using IfNameTest = int (*)(const char* name);
// Makes `isDefined` the test of defined(NAME); without one it is 0.
void IfDirectiveSetDefinedTest(IfNameTest isDefined);

// Reads the expression after the directive word and opens a level that is
// active when the expression is true and the text around it is active. A
// malformed expression is void: it opens no level, and what it has not read
// stays in the source; warning 119 at the directive's line names the token
// where it stopped being understood. The line end stays.
void IfDirective(SourceFile* source, ConditionalStack* stack);
