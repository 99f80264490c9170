// The comparisons of one pattern element with the text at a position: the
// yes-or-no test used by the matcher and the tables' candidate walk, and the
// three-way order used by the tables' search tree.
#pragma once

#include <cstdint>

struct PatternNode;

// True when the keyword, list or character element matches the token at
// `text` under the element's rule kind (abbreviation, case); false for any
// other element, a null element or a null text.
bool TokenMatches(const PatternNode* element, const char* text);
// The same comparisons as a three-way result, element against text:
// negative when the element orders first, 0 when equal. -1 for an element
// kind or rule kind that has no comparison, and for null arguments.
int TokenCompare(const PatternNode* element, const char* text);
// The spelling of an operator code (":=", ".t.", ".f.", ".and.", ".or.",
// ".not."), or null for a plain character code.
const char* OperatorSpelling(std::uintptr_t code);
