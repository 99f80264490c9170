// Marker matching: how much of a statement text a match marker or a #define
// parameter takes, and what it records. Expressions are measured by the
// expression recognizer; the stop list keeps a marker from running into an
// element that can follow it. Uses process-wide scratch buffers, so it is not
// reentrant.
#pragma once
#include <cstdint>

#include "expr/expression.h"

struct MarkerRecord;
struct MatchRecord;
struct PatternList;
struct PatternNode;

// How many characters a restricted marker compares (L = the token length at
// the text, W = the list word).
enum RestrictedVariant : int {
  RestrictedAbbreviating = 0,  // L when L >= 4, else the length of W
  RestrictedExact = 1,         // the larger of L and the length of W
};

// Matches the marker `record` of source node `node` at *position, which
// advances past what the marker took, in trial mode too. In capture mode the
// values are appended to the match record `taken` (none when it is null).
// Regular and restricted markers can fail; list, wild and blank-delimited
// markers always succeed; an inert marker takes nothing and succeeds.
bool MatchMarker(const MarkerRecord* record, const PatternNode* node, const char** position, int mode,
                 MatchRecord* taken);

// Matches #define parameter `node` at *position: the expression there (no
// stop list), possibly empty, appended to `taken` when it is not null in
// either mode. Always true.
bool MatchDefineParam(const PatternNode* node, const char** position, MatchRecord* taken);

// The expression at the start of `text`, cut before the nearest element of
// `stopList` that occurs in it. False when the text holds
// kStatementCapacity characters or more, or when a stop element stands at its
// very start. On true, the expression is the first *length characters of
// `text` (possibly none), and *recognized is `text`.
bool LimitedExpression(const PatternList* stopList, const char* text, ExpressionForm form, const char** recognized,
                       unsigned* length);

// Where stop element `element` first occurs in `text`, or null: characters
// by their first occurrence ("," ")" "}" never), operators by FindWord,
// keywords only where an expression of the text begins, restricted markers by
// their words; other markers never.
const char* FindStopElement(const char* text, const PatternNode* element);

// The first occurrence of `word` in `text`, case ignored; null when there is
// none or when it lies inside a string literal (later ones are not looked at).
const char* FindWord(const char* text, const char* word);

// True when `position` lies inside a quoted literal of `text`: after its
// opening quote and before its closing one (to the end when unclosed).
bool InsideStringLiteral(const char* text, const char* position);

// Matches the restricted word list `words` at `position`. On true, *captured
// is the matched alternative's words as written in the list with the text's
// white space between them (in a scratch buffer valid until the next match)
// and *consumed the characters taken. Matched words and white space beyond
// kMatchTokenCapacity - 1 characters are fatal error 523.
bool MatchRestricted(const PatternList* words, const char* position, RestrictedVariant variant,
                     const char** captured, unsigned* consumed);
