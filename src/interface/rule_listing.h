// The rule listing a host may ask for: every definition and rule in effect,
// one per line, with the file and line that defined it and its kind.
#pragma once
#include <cstdio>
#include <string>

// Lists the active entries of the define, translate and command tables, each
// in definition order: "FILE:LINE: #kind WORDS", WORDS being the literal
// words of the source pattern with "..." for each marker or clause.
void RuleListingWrite(std::FILE* out);

struct PatternList;
// The literal words of a source pattern, blank-separated, "..." for a
// marker or an optional clause (one "..." for several in a row).
std::string RuleListingWords(const PatternList* list);
