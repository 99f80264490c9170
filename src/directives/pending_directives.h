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
// #collect and #pushcollect: consume the rest of the line and its line
// end, writing nothing. #paste and #poppaste: nothing. #pragma PPPLUGIN
// (`number` 16, `text` the text after the word "PPPLUGIN"): nothing; the
// pragma consumes the line itself.
void PendingPluginCollectDirective(int number, SourceFile* source, const char* text);
