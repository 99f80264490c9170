// The rule definition directives #translate, #xtranslate, #command and
// #xcommand: a source pattern, "=>", and a result pattern, compiled and
// stored under the pattern's first word.
#pragma once

struct SourceFile;

// Reads the definition after the directive word, continuation lines and
// line end included, as a rule of `kind` (RuleKind). A missing "=>" is
// error 510, and one character is taken in its place. Rules of kinds 2 and 4
// go to the CommandTable, 0 and 1 to the TranslateTable; a rule whose pattern
// is empty or begins with a marker or an optional clause is not stored.
// Writes one newline for the definition's last line, none when the source
// pattern is empty.
void DefineRule(SourceFile* source, unsigned short kind);
