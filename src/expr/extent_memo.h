// Remembered extents of the expression recognizer. The extent of a text
// depends only on the leading part of it that the recognizer looked at, so
// an extent found once is given again, without parsing, for every later
// text that begins with that same part: the matcher asks again and again
// about texts that share their beginning (the same statement tried by many
// rules, markers and stops, and a statement that grows from pass to pass).
// Both recognizer entries use it; any other caller of the recognizer gets
// its answers through them and needs nothing of its own.
#pragma once

// Which recognizer entry measures an expression: the one numbering of the
// forms, used by the recognizer, its memory and marker matching alike.
enum ExpressionForm : unsigned char {
  ExpressionPlain = 0,   // PlainExpressionExtent: the elements of list markers, the keyword walk
  ExpressionMarker = 1,  // MarkerExpressionExtent: regular markers and #define parameters
};
inline constexpr unsigned kExpressionForms = 2;

// An extent decided by one of the recognizer's limits is remembered with
// its bit set, and found with it (extents are far shorter): the nesting
// limit, or the cut of a longer text at kExpressionMaxText characters.
inline constexpr unsigned kExtentDepthLimited = 0x8000;
inline constexpr unsigned kExtentLengthLimited = 0x4000;
inline constexpr unsigned kExtentLimits = kExtentDepthLimited | kExtentLengthLimited;

// The remembered extent of `text` under `form`: 1 with `*extent` set (the
// extent's length, trailing white space already dropped, at most the
// length of the text) when some remembered part begins `text` and, if that
// part took in the end of its text, `text` ends there too; 0 otherwise.
int ExtentMemoFind(ExpressionForm form, const char* text, unsigned* extent);

// Remembers that under `form` the extent of every text that begins with the
// first `examined` characters of `text` is `extent` characters long (extent
// <= examined). With `examinedEnd`, the recognizer also looked at the end of
// the text, so the extent holds only for texts that end right after those
// characters, or that go on past kExpressionMaxText when `examined` is that
// limit. When the memory is full it forgets everything first. A part past
// the first 64 characters whose place is taken by another one of the same
// hash is not remembered.
void ExtentMemoStore(ExpressionForm form, const char* text, unsigned examined, bool examinedEnd, unsigned extent);

// Forgets every remembered extent.
void ExtentMemoClear();
