// The matcher: walks a compiled source pattern over the characters of a
// statement text, compares keywords and characters, takes optional clauses in
// any order and any number of times, and records what each match marker took
// in the CaptureList held in its node's slot.
#pragma once
#include <cstddef>
#include <cstdint>

struct PatternList;
struct PatternNode;

// Capture mode records values in the CaptureLists; trial mode records nothing
// (except #define parameters, which record in both).
enum MatchMode : int {
  MatchTrial = 0,
  MatchCapture = 1,
};

// Matches the pattern that begins with `node` at *position. On true,
// *position is just past the last character matched (blanks after it are not
// consumed); on false it is unchanged. The text need not be used up. False
// for a null node, a null position reference or a null position.
bool MatchRule(PatternNode* node, const char** position, int mode);

// The run of adjacent optional clauses that begins with `option`, taken pass
// by pass from `position`: each pass takes the first clause that matches and
// consumes a character. Gives the verdict, the node to go on with (*next) and
// the position reached (*reached), the same in either mode. Trial mode
// records nothing; capture mode records the clauses taken (a caller that
// gives the run up on a false verdict rolls them back, see CaptureRollback).
bool MatchOptionalRun(PatternNode* option, const char* position, int mode, PatternNode** next,
                      const char** reached);

// Whether the one element `node` can begin at `position` (blanks skipped):
// true for no node and for clauses and parameters; a marker is tried in
// trial mode.
bool LookAhead(PatternNode* node, const char* position);

// How far the walks made since MatchReachStart(text) read into `text`:
// every element compared, every blank skipped and every end tested widens
// the reach; a marker, a #define parameter or the look-ahead of a marker
// may read the whole rest of the text, and makes it unbounded. A caller
// that knows an attempt read nothing beyond a place may take its verdict
// for any text that begins as this one does up to there. Tracking is off
// until MatchReachStart and after MatchReachStop.
void MatchReachStart(const char* text);
// Ends the tracking: the number of characters of the text that the walks
// may have read from its start, or SIZE_MAX when that is unbounded.
std::size_t MatchReachStop();

// The character-element table of the walk: the number of characters the
// PAT_CHAR `element` matches at `text` (":=" 2, logical literals 3, ".and."
// and ".not." 5, ".or." 4, a character 1 with ASCII case folded), or 0 on a
// mismatch. A plain "." does not match where a logical literal or operator
// begins.
int CharacterElementLength(const PatternNode* element, const char* text);

// The CaptureList of a source node, created empty with the node's rule kind
// when the node has none yet.
PatternList* CaptureListFor(PatternNode* node);
// The number of repetitions in `captures`: a plain entry counts 1, a
// bracketed list group 1 when it holds an entry and 0 when empty; null 0.
int CaptureCount(const PatternList* captures);
// A repetition of a list marker is a group: a PAT_LIST entry, the values of
// one element, and the PAT_LIST entry that closes it. True for such an entry.
bool IsCaptureGroupEntry(const PatternNode* entry);
// The entry that closes the group opened by `opening`, or null when the list
// ends first.
PatternNode* CaptureGroupClose(const PatternNode* opening);
// The entry where repetition `index` (from 0) begins, stepping over plain
// entries and whole bracketed groups; the last entry when they run out; null
// for a null or empty list.
PatternNode* CaptureAt(const PatternList* captures, int index);
