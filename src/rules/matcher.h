// The matcher: walks a compiled source pattern over the characters of a
// statement text, compares keywords and characters, takes optional clauses in
// any order and any number of times, and records what each match marker took
// in a match record (rules/match_record.h). The compiled pattern is only
// read.
#pragma once
#include <cstdint>

struct MatchRecord;
struct PatternList;
struct PatternNode;

// Capture mode records the markers' values in the match record; trial mode
// records nothing for them (#define parameters record in both). A null
// record records nothing in either mode.
enum MatchMode : int {
  MatchTrial = 0,
  MatchCapture = 1,
};

// Matches the pattern that begins with `node` at *position. On true,
// *position is just past the last character matched (blanks after it are not
// consumed); on false it is unchanged. The text need not be used up. False
// for a null node, a null position reference or a null position. What the
// markers took is appended to `record` (begun by the caller for this
// statement); a clause given up is rolled back, what a failed match took
// before it failed is left.
bool MatchRule(const PatternNode* node, const char** position, int mode, MatchRecord* record);

// The run of adjacent optional clauses that begins with `option`, taken pass
// by pass from `position`: each pass takes the first clause that matches and
// consumes a character. Gives the verdict, the node to go on with (*next) and
// the position reached (*reached), the same in either mode. Capture mode
// records the clauses taken in `record` (a caller that gives the run up on a
// false verdict rolls them back, see MatchRecordRollback).
bool MatchOptionalRun(const PatternNode* option, const char* position, int mode, const PatternNode** next,
                      const char** reached, MatchRecord* record);

// Whether the one element `node` can begin at `position` (blanks skipped):
// true for no node and for clauses and parameters; a marker is tried in
// trial mode.
bool LookAhead(const PatternNode* node, const char* position);

// The character-element table of the walk: the number of characters the
// PAT_CHAR `element` matches at `text` (":=" 2, logical literals 3, ".and."
// and ".not." 5, ".or." 4, a character 1 with ASCII case folded), or 0 on a
// mismatch. A plain "." does not match where a logical literal or operator
// begins.
int CharacterElementLength(const PatternNode* element, const char* text);

// The matcher's own record, which the line processor begins for each
// attempt of a rule and hands to MatchRule and then to substitution; its
// storage is kept from one attempt to the next.
MatchRecord* MatcherRecord();
// Frees the storage of the matcher's record (when the tables go).
void MatcherRelease();
