// #define and #undef: names with a replacement text, with or without a
// parameter list, kept as RuleDefine rules in the DefineTable.
#pragma once

struct SourceFile;

// #define, the read position just after the directive word. Reads the name
// (501, 506), a parameter list written directly after it (502 when its ")"
// is missing) and the value through the line end and its continuations, and
// stores the definition in the DefineTable under the name. A name already
// defined gets warning 110, and the new definition is tried first. Writes
// one line end for the definition's last line, and keeps one output line
// for every source line it took (the value compiler keeps the lines of
// continued lines and comments).
void DefineName(SourceFile* source);
// #undef: reads the name and switches off its newest definition; a name
// never defined is ignored. The line end stays in the source.
void UndefineName(SourceFile* source);
