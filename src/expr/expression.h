// The expression recognizer: how far an expression of the source language
// extends at the start of a text. Used by the matcher for match markers and
// #define parameters. Reports nothing and never stops processing.
#pragma once
#include <cstddef>

// Which recognizer entry measures an expression: the one numbering of the
// forms, used by the recognizer, its memory of extents and marker matching.
enum ExpressionForm : unsigned char {
  ExpressionPlain = 0,   // PlainExpressionExtent: the elements of list markers, the keyword walk
  ExpressionMarker = 1,  // MarkerExpressionExtent: regular markers and #define parameters
};
inline constexpr unsigned kExpressionForms = 2;

// The extent of the expression at the start of `text`: the text up to the
// first token that cannot continue an Expression begun by the tokens before
// it (or up to where the parse would nest deeper than the parser allows),
// without trailing white space. Only the first kExpressionMaxText characters
// are examined. Copies at most outSize - 1 characters of it into `out`, then
// a NUL (nothing when outSize is 0), and sets *outLen to the number copied.
// Returns 0, touching nothing, when text, out or outLen is null; else 1, even
// for an empty extent (no expression there).
int PlainExpressionExtent(const char* text, char* out, std::size_t outSize, unsigned* outLen);

// As PlainExpressionExtent, with two refinements for match markers: a stop
// on "(", "{", "[" or "<" swallows up to the first following ")", "}", "]"
// or ">" (no nesting, no quotes; at most to ";" or the end of the text), and
// a failed parse stopped by anything but "," gives the longest leading part
// of the text, cut one character at a time, that is a complete expression
// (empty when there is none).
int MarkerExpressionExtent(const char* text, char* out, std::size_t outSize, unsigned* outLen);

// The length of the extent of `text` under the entry of `form`, copied
// nowhere (0 for a null text).
unsigned ExpressionExtentLength(ExpressionForm form, const char* text);

// How many times since the process started an extent was decided by a
// limit of the recognizer, by a parse or by the memory of extents found
// (which remembers that it was): its nesting limit (a parse of the text or
// of a shortened one went deeper than kExpressionStackLimit), and the cut of
// a longer text at kExpressionMaxText characters when the parse reached it.
struct ExpressionLimits {
  unsigned depth = 0;
  unsigned length = 0;
};
ExpressionLimits ExpressionLimitsReached();
