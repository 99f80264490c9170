// The memory of expression extents: the one place that remembers how far an
// expression of the recognizer reaches in a text. It answers from three
// levels, the cheapest first:
// - the open text (ExtentMemoOpen), the statement that the rules of a pass
//   are tried on: what was measured at a place of it, with the same cut, is
//   given again by its place;
// - the texts looked up lately, by their form, length and beginning;
// - a tree of remembered parts: the extent of a text depends only on the
//   leading part of it that the recognizer looked at, so an extent found
//   once holds for every later text that begins with that same part (the
//   same statement tried by many rules, markers and stops, and a statement
//   that grows from pass to pass).
// Marker matching asks ExtentMemoMeasure; the recognizer's two entries ask
// ExtentMemoFind and tell ExtentMemoStore what they parsed, so any other
// caller of the recognizer gets its answers through them.
#pragma once
#include <cstddef>

#include "expr/expression.h"
#include "vrk_scope_guard.h"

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

// Forgets the remembered parts and recent texts; an open text's places are
// kept while it stays open, as the text does not change.
void ExtentMemoClear();

// Opens `text` (the statement that the rules of a pass are tried on) and
// gives it back: until it is closed, ExtentMemoMeasure remembers the extents
// it measures at places of it by their place, so that the attempts of many
// rules measure each place once. The text must not change while it is
// open. Opening a text closes the one open before; a text of
// kStatementCapacity characters or more is not opened (null), nor is null.
// A caller that knows the text's length gives it as `length` (it must be
// the text's own, up to its NUL); kExtentMemoUnmeasured has it measured.
inline constexpr std::size_t kExtentMemoUnmeasured = static_cast<std::size_t>(-1);
const char* ExtentMemoOpen(const char* text, std::size_t length = kExtentMemoUnmeasured);
// Closes the open text; its places are measured as any text again.
void ExtentMemoClose(const char* text);
// Keeps a text open until the scope ends, a stop included.
using ExtentMemoOpenGuard = ScopeGuard<const char, ExtentMemoClose>;
// The end (the NUL) of the open text when `text` lies in it, its end
// included; null when it lies outside or no text is open.
const char* ExtentMemoOpenEnd(const char* text);

// A cut of ExtentMemoMeasure that keeps the whole text.
inline constexpr std::size_t kExtentUncut = 0xFFFF;

// The length of the extent under `form` of `text` cut after `kept`
// characters (kExtentUncut: the whole text; a cut past kExpressionMaxText is
// taken there, as the recognizer looks no further), as the recognizer's
// entry of that form would give it; the extent is the leading part of the
// text. At a place of the open text an extent measured before with the same
// cut is not measured again, nor is a plain one that the cut keeps.
unsigned ExtentMemoMeasure(ExpressionForm form, const char* text, std::size_t kept);
