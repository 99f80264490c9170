// Stand-ins for the directives that are not built yet: each consumes its
// line as the finished directive will (so output lines keep step with the
// source), and does nothing else. One function per directive family; each
// goes when its family is built.
#pragma once

struct SourceFile;
struct ConditionalStack;

// #if: skips the expression up to the line end (left for the driver) and
// opens a level that is never active, so that #else and #endif pair up.
void PendingIfDirective(SourceFile* source, ConditionalStack* stack);
