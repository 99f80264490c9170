// The rule listing a host may ask for: every definition and rule in effect,
// one per line, with the file and line that defined it and its kind.
#pragma once
#include <cstdio>

struct Rule;

// The directive that makes a rule of this kind ("#command", "#define", ...).
const char* RuleKindName(unsigned kind);
// Writes "FILE:LINE" of the rule's definition ("<command line>" for a rule a
// host defined) into `out` (at most size - 1 characters and a NUL).
void RuleOriginText(const Rule* rule, char* out, std::size_t size);
// Lists the active entries of the define, translate and command tables, each
// in definition order: "FILE:LINE: #kind WORDS", WORDS being the literal
// words of the source pattern with "..." for each marker or clause.
void RuleListingWrite(std::FILE* out);
