// Whether two compiled rules are the same rule: the same kind, the same
// origin (file and line, as a trace or a listing names it) and, node by
// node, the same source and result patterns (element kinds, minimum
// lengths, characters, words, markers with their names, word lists and
// clauses, and the links of result markers). Two such rules match every
// text alike, write the same results and are named alike, so a table may
// keep one of them.
#pragma once
#include <cstdint>

struct Rule;

// A hash of what RulesIdentical compares: identical rules have equal
// fingerprints.
std::uint64_t RuleFingerprint(const Rule* rule);
// A hash of a rule's kind and origin alone: identical rules have equal
// origin keys, and it costs little next to a fingerprint.
std::uint64_t RuleOriginKey(const Rule* rule);
// True when the two rules are the same rule; false when either is null.
bool RulesIdentical(const Rule* a, const Rule* b);
