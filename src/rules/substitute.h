// Result substitution: writes a rule's result pattern with the values its
// match markers took (read from the match record of the match), or a
// #define body with its arguments, at the end of the caller's output text.
#pragma once
#include <cstdint>

struct MatchRecord;
struct PatternList;
struct PatternNode;

// Appends `pattern` written with the values in `record` (null: none were
// taken) to `output`, charging
// every character to `room` (fatal error 523 when it would not leave room for
// the NUL). False when a result marker outside the optional clauses is
// unlinked or a regular one has an empty value, or a parameter reference is
// unlinked; the output and the room are then as they were on entry. A nested
// optional result clause reports error 513 and is left out.
bool SubstituteResult(const PatternList* pattern, MatchRecord* record, char* output, std::uint32_t& room);
// SubstituteResult with the output's NUL at `end`, as the caller knows it;
// on true `end` moves to the new NUL, on false it stays.
bool SubstituteResultAt(const PatternList* pattern, MatchRecord* record, char* output, char*& end,
                        std::uint32_t& room);

// Writes the parameter reference `node` of a #define body: the entries its
// parameter took in `record`, separated by ",". False when it is unlinked.
bool WriteParameter(const PatternNode* node, const MatchRecord* record, char* output, std::uint32_t& room);
