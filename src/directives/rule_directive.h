// The rule definition directives #translate, #xtranslate, #command and
// #xcommand: a source pattern, "=>", and a result pattern, compiled and
// stored under the pattern's first word.
#pragma once

struct SourceFile;

// Reads the definition after the directive word, continuation lines and
// line end included, as a rule of `kind` (RuleKind). A missing "=>" is
// error 510, and one character is taken in its place. #command and
// #xcommand rules go to the CommandTable, #translate and #xtranslate rules to
// the TranslateTable; a rule whose pattern is empty or begins with a marker
// or an optional clause is not stored. The output gets one line end for
// every source line the definition took, those the compilers wrote
// included, whether or not the rule was stored.
void DefineRule(SourceFile* source, unsigned short kind);
