// A readable dump of compiled patterns and rules, one line per node:
// element kind, rule kind, minimum length and value; clause bodies, word
// lists and stop lists indented below their node. The tests read patterns
// and rules through it.
#pragma once

struct PatternList;
struct Rule;

// Receives the dump piece by piece; the pieces joined are the text.
using PatternDumpWriter = void (*)(void* context, const char* text);

// Dumps `list` ("(none)" for null), each line indented by `indent` blanks.
void PatternDump(const PatternList* list, int indent, PatternDumpWriter write, void* context);
// Dumps a rule: a "RULE kind" line, then "source:" and "result:" with their
// patterns indented by two.
void RuleDump(const Rule* rule, PatternDumpWriter write, void* context);
