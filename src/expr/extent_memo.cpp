// The memory of extents. The open text keeps, per form and place, the cut
// measured there last and its extent. Below it, a tree of the remembered parts. Each form has a
// root node; an edge leads from a node over the next characters to the next
// node (eight characters to an edge for the first 64, then 64), and a part
// ends at the node its whole edges reach, in an entry for its last
// characters. Edges and endings are entries of one open-addressed table
// keyed by (node, characters, count): the characters themselves on the short
// edges, a hash of them on the long ones. Each node records which counts of
// last characters end parts there. A lookup follows the text edge by edge
// and tries only those counts; it stops where no edge goes on, so a text
// that begins unlike every remembered part costs little. The parts'
// characters are kept too, in one arena: a part found is checked against
// them, and a text of the same form, length and first 16 characters as one
// looked up lately is first checked against the part found for that one.
#include "expr/extent_memo.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "scan/lexicon.h"
#include "source/context.h"
#include "vrk_limits.h"

namespace {

constexpr unsigned kShortEdge = 8;   // characters on an edge among the first kShortReach
constexpr unsigned kShortReach = 64;
constexpr unsigned kLongEdge = 64;   // characters on an edge after them

// The characters on the edge that leaves a node at `at`.
unsigned EdgeLength(unsigned at) { return at < kShortReach ? kShortEdge : kLongEdge; }

struct MemoEntry {
  std::uint64_t piece;   // the characters (the first in the lowest byte, the rest zero), or their hash
  std::uint32_t node;    // the node it leaves from; 0: an unused entry
  std::uint32_t link;    // an edge (count 8): the node it leads to; an ending: its part in the arena
  std::uint16_t extent;  // an ending: the extent of its part
  std::uint16_t extentAtEnd;  // an ending: the extent of its part that took in the end
  std::uint16_t length;  // an ending: of its part
  std::uint8_t count;    // of the characters in `piece`
  std::uint8_t ends;     // an ending: bit 0 a part ends here, bit 1 one that took in the end
};

// The ending a lookup found lately for a text of this form, length and
// first characters (the key): a text asked about again, as the matcher does
// within a statement's attempts and for statements that repeat, is checked
// against that part alone. The key only chooses the part to check.
struct RecentText {
  std::uint64_t key;
  std::uint32_t entry;
  std::uint32_t clears;  // the count of clearings when it was noted
};

constexpr std::uint8_t kEndsOpen = 1;
constexpr std::uint8_t kEndsAtEnd = 2;

// What was measured at a place of the open text, in one form: the cut it
// was measured with (its length + 1, or kMeasuredWhole for the text to its
// end; 0 when nothing was) and the extent found, for the opening of the
// text that `opening` names (an entry of an earlier one measured nothing).
struct PlaceMeasure {
  std::uint16_t cut;
  std::uint16_t extent;
  std::uint16_t opening;
};
constexpr std::uint16_t kMeasuredWhole = kExtentUncut;
static_assert(kExpressionMaxText + 1 < kMeasuredWhole, "a cut's length + 1 differs from the mark of the whole text");
static_assert(kStatementCapacity <= 0xFFFF, "places and extents fit 16 bits");

// The text opened by ExtentMemoOpen, and the extents measured at its
// places. An extent depends only on the characters from its place to the
// end (or to the cut), which stay as they are while the text is open.
struct OpenText {
  const char* base;  // null when no text is open
  const char* end;   // its NUL
  PlaceMeasure measured[kExpressionForms][kStatementCapacity];
  std::uint16_t opening;  // counts the openings, so that they need not clear what was measured
};

struct ExtentMemory {
  MemoEntry entries[kExtentMemoEntries];
  unsigned entriesUsed;
  // Per node: bit c set when parts end there after c more characters.
  std::uint64_t endingCounts[kExtentMemoEntries + 2];
  unsigned nodesUsed;  // nodes 1 and 2 are the roots of the two forms
  char keys[kExtentMemoKeyBytes];  // the characters of the parts
  std::size_t keysUsed;
  std::uint32_t clears;  // clearings so far
  RecentText recent[kExtentMemoRecentTexts];
  OpenText open;
  char cutText[kExpressionWorkCapacity];  // a text cut before a stop: at most kExpressionMaxText characters
};
// The memo's part of the library's context.
ExtentMemory& MemoState() { return ContextPartOf<ExtentMemory>(PartExtentMemo); }

static_assert((kExtentMemoEntries & (kExtentMemoEntries - 1)) == 0, "the entry count is a power of two");
static_assert(kExpressionMaxText < 65536, "extents fit 16 bits");
static_assert(kLongEdge <= 64 && kShortReach % kShortEdge == 0, "the counts of a node fit its 64 bits");

unsigned RootOf(ExpressionForm form) { return form == ExpressionPlain ? 1u : 2u; }

unsigned EntryIndex(unsigned node, std::uint64_t piece, unsigned count) {
  const std::uint64_t mixed = (piece * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t{node} << 4 | count);
  return static_cast<unsigned>((mixed * 0xC2B2AE3D27D4EB4Full) >> 40) & (kExtentMemoEntries - 1);
}

// The entry of (node, piece, count), or null.
const MemoEntry* EntryFind(const ExtentMemory& m, unsigned node, std::uint64_t piece, unsigned count) {
  const MemoEntry* entries = m.entries;
  for (unsigned i = EntryIndex(node, piece, count);; i = (i + 1) & (kExtentMemoEntries - 1)) {
    const MemoEntry& e = entries[i];
    if (e.node == 0) return nullptr;
    if (e.node == node && e.piece == piece && e.count == count) return &e;
  }
}

// The entry of (node, piece, count), added when there is none.
MemoEntry& EntryFindOrAdd(ExtentMemory& m, unsigned node, std::uint64_t piece, unsigned count) {
  unsigned i = EntryIndex(node, piece, count);
  for (;; i = (i + 1) & (kExtentMemoEntries - 1)) {
    const MemoEntry& e = m.entries[i];
    if (e.node == 0) break;
    if (e.node == node && e.piece == piece && e.count == count) return m.entries[i];
  }
  MemoEntry& e = m.entries[i];
  e = MemoEntry{piece, node, 0, 0, 0, 0, static_cast<std::uint8_t>(count), 0};
  ++m.entriesUsed;
  return e;
}

// The `count` (at most 8) characters at `text`, as a piece.
std::uint64_t PieceAt(const char* text, unsigned count) {
  std::uint64_t piece = 0;
  if (count == kShortEdge) {
    std::memcpy(&piece, text, sizeof piece);  // edges are compared only with edges
    return piece;
  }
  for (unsigned i = 0; i < count; ++i) piece |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  return piece;
}

// The first `count` (below 8) characters of `piece`.
std::uint64_t PieceStart(std::uint64_t piece, unsigned count) {
  return piece & ((std::uint64_t{1} << (8 * count)) - 1);
}

std::uint64_t HashStep(std::uint64_t hash, char c) { return (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull; }
constexpr std::uint64_t kHashBasis = 14695981039346656037ull;

// The key of the `count` characters at `text` on an edge of `edge` characters.
std::uint64_t PieceKey(const char* text, unsigned count, unsigned edge) {
  if (edge == kShortEdge) return PieceAt(text, count);
  std::uint64_t hash = kHashBasis;
  for (unsigned i = 0; i < count; ++i) hash = HashStep(hash, text[i]);
  return hash;
}

// The extent of the part of ending `e` for a text whose part it is (that
// ends right after it when `endsThere`), or -1.
int EndingExtent(const MemoEntry& e, bool endsThere) {
  if (e.ends & kEndsOpen) return e.extent;
  if ((e.ends & kEndsAtEnd) && endsThere) return e.extentAtEnd;
  return -1;
}

// Whether the memory lacks room for a part of `length` characters.
bool Full(const ExtentMemory& m, unsigned length) {
  const unsigned pieces = (length < kShortReach ? length : kShortReach) / kShortEdge + length / kLongEdge + 1;
  return m.entriesUsed + pieces > kExtentMemoEntries / 2 || m.nodesUsed + pieces > kExtentMemoEntries ||
         m.keysUsed + length > kExtentMemoKeyBytes;
}

// Whether the part of ending `e` begins the text of `length` characters.
bool BeginsWithPart(const ExtentMemory& m, const MemoEntry& e, const char* text, unsigned length) {
  return e.length <= length && std::memcmp(m.keys + e.link, text, e.length) == 0;
}

// The ending at `node` of the part of `count` more characters (the text of
// `length` characters going on at `at`) when it holds for the text; or null.
const MemoEntry* EndingHolding(const ExtentMemory& m, unsigned node, std::uint64_t key, unsigned count, const char* text, unsigned at,
                               unsigned length) {
  const MemoEntry* e = EntryFind(m, node, key, count);
  if (e == nullptr || !BeginsWithPart(m, *e, text, length)) return nullptr;
  return EndingExtent(*e, at + count == length) >= 0 ? e : nullptr;
}

// The key of a recent text: its form, its length as far as the recognizer
// reads it and its first 16 characters (of a shorter text its first and
// last 8, or all).
std::uint64_t RecentKey(ExpressionForm form, const char* text, unsigned length) {
  std::uint64_t words[2] = {0, 0};
  if (length >= sizeof words[0]) {
    const unsigned second = length >= sizeof words ? sizeof words[0] : length - sizeof words[0];
    std::memcpy(&words[0], text, sizeof words[0]);
    std::memcpy(&words[1], text + second, sizeof words[1]);
  } else {
    words[0] = PieceAt(text, length);
  }
  const std::uint64_t mixed = (words[0] * 0x9E3779B97F4A7C15ull) ^ words[1] ^ (std::uint64_t{length} << 1) ^ form;
  return mixed * 0xC2B2AE3D27D4EB4Full;
}

// The top bits of a key, which its last multiplication mixed best.
RecentText& RecentOf(ExtentMemory& m, std::uint64_t key) {
  return m.recent[key >> (64 - std::countr_zero(kExtentMemoRecentTexts))];
}

// The extent noted for the text of `key` when its part still begins the
// text (of `length` characters as far as the recognizer reads); else -1.
int RecentExtent(ExtentMemory& m, std::uint64_t key, const char* text, unsigned length) {
  const RecentText& recent = RecentOf(m, key);
  if (recent.key != key || recent.clears != m.clears) return -1;
  const MemoEntry& e = m.entries[recent.entry];
  return BeginsWithPart(m, e, text, length) ? EndingExtent(e, e.length == length) : -1;
}

// The ending whose part begins the text (of `length` characters as far as
// the recognizer reads) and holds for it, or null: down the tree, a short
// edge at a time and then a long one.
const MemoEntry* EndingFind(const ExtentMemory& m, ExpressionForm form, const char* text, unsigned length) {
  unsigned node = RootOf(form);
  unsigned at = 0;
  for (; at < kShortReach; at += kShortEdge) {
    const unsigned rest = length - at;
    std::uint64_t counts = m.endingCounts[node];  // only counts below 8 here
    if (rest < kShortEdge) counts &= (2u << rest) - 1;
    const std::uint64_t piece = PieceAt(text + at, rest < kShortEdge ? rest : kShortEdge);
    for (unsigned c = 0; counts != 0; ++c, counts >>= 1) {
      if (!(counts & 1u)) continue;
      if (const MemoEntry* e = EndingHolding(m, node, PieceStart(piece, c), c, text, at, length)) return e;
    }
    if (rest < kShortEdge) return nullptr;
    const MemoEntry* edge = EntryFind(m, node, piece, kShortEdge);
    if (edge == nullptr || edge->link == 0) return nullptr;
    node = edge->link;
  }
  for (;; at += kLongEdge) {
    const unsigned rest = length - at;
    std::uint64_t counts = m.endingCounts[node];
    if (rest < kLongEdge) counts &= (std::uint64_t{2} << rest) - 1;
    std::uint64_t hash = kHashBasis;
    unsigned hashed = 0;
    for (; counts != 0; counts &= counts - 1) {
      const auto c = static_cast<unsigned>(std::countr_zero(counts));
      for (; hashed < c; ++hashed) hash = HashStep(hash, text[at + hashed]);
      if (const MemoEntry* e = EndingHolding(m, node, hash, c, text, at, length)) return e;
    }
    if (rest < kLongEdge) return nullptr;
    for (; hashed < kLongEdge; ++hashed) hash = HashStep(hash, text[at + hashed]);
    const MemoEntry* edge = EntryFind(m, node, hash, kLongEdge);
    if (edge == nullptr || edge->link == 0) return nullptr;
    node = edge->link;
  }
}

// What was measured at `place` of the open text in `form`.
PlaceMeasure& MeasuredAt(OpenText& o, ExpressionForm form, std::ptrdiff_t place) {
  PlaceMeasure& memo = o.measured[form][place];
  if (memo.opening != o.opening) memo = PlaceMeasure{0, 0, o.opening};
  return memo;
}

// Whether the plain extent of `text` cut after `kept` characters is the
// plain extent of the whole text, `memo`: the cut leaves the tokens before
// that extent's end as they are and only white space after them, none of
// which continues the expression.
bool CutKeepsPlainExtent(const PlaceMeasure* memo, const char* text, std::size_t kept) {
  if (memo->cut != kMeasuredWhole || memo->extent > kept) return false;
  for (std::size_t i = memo->extent; i < kept; ++i)
    if (!IsWhiteSpace(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

}  // namespace

int ExtentMemoFind(ExpressionForm form, const char* text, unsigned* extent) {
  ExtentMemory& m = MemoState();
  if (text == nullptr || extent == nullptr || m.entriesUsed == 0) return 0;
  // As far as the recognizer reads: a text at the limit ends there for it.
  const auto length = static_cast<unsigned>(strnlen(text, kExpressionMaxText));
  const std::uint64_t key = RecentKey(form, text, length);
  int found = RecentExtent(m, key, text, length);
  if (found < 0) {
    const MemoEntry* e = EndingFind(m, form, text, length);
    if (e == nullptr) return 0;
    RecentText& recent = RecentOf(m, key);
    recent = RecentText{key, static_cast<std::uint32_t>(e - m.entries), m.clears};
    found = EndingExtent(*e, e->length == length);
  }
  *extent = static_cast<unsigned>(found);
  return 1;
}

void ExtentMemoStore(ExpressionForm form, const char* text, unsigned examined, bool examinedEnd, unsigned extent) {
  ExtentMemory& m = MemoState();
  if (text == nullptr || examined > kExpressionMaxText || (extent & ~kExtentLimits) > examined) return;
  if (Full(m, examined) || m.nodesUsed == 0) ExtentMemoClear();
  unsigned node = RootOf(form);
  unsigned at = 0;
  for (unsigned edge = EdgeLength(at); examined - at >= edge; at += edge, edge = EdgeLength(at)) {
    MemoEntry& entry = EntryFindOrAdd(m, node, PieceKey(text + at, edge, edge), edge);
    if (entry.link == 0) entry.link = ++m.nodesUsed;
    node = entry.link;
  }
  const unsigned count = examined - at;
  MemoEntry& ending = EntryFindOrAdd(m, node, PieceKey(text + at, count, EdgeLength(at)), count);
  if (ending.ends == 0) {
    ending.link = static_cast<std::uint32_t>(m.keysUsed);
    ending.length = static_cast<std::uint16_t>(examined);
    std::memcpy(m.keys + m.keysUsed, text, examined);
    m.keysUsed += examined;
  } else if (ending.length != examined || std::memcmp(m.keys + ending.link, text, examined) != 0) {
    return;  // another part of the same hash holds the ending: this one is not remembered
  }
  if (examinedEnd) {
    ending.ends |= kEndsAtEnd;
    ending.extentAtEnd = static_cast<std::uint16_t>(extent);
  } else {
    ending.ends |= kEndsOpen;
    ending.extent = static_cast<std::uint16_t>(extent);
  }
  m.endingCounts[node] |= std::uint64_t{1} << count;
}

void ExtentMemoClear() {
  ExtentMemory& m = MemoState();
  if (m.entriesUsed != 0) std::memset(m.entries, 0, sizeof m.entries);
  if (m.nodesUsed != 0) std::memset(m.endingCounts, 0, (m.nodesUsed + 1) * sizeof m.endingCounts[0]);
  m.entriesUsed = 0;
  m.nodesUsed = 2;
  m.keysUsed = 0;
  ++m.clears;
}

const char* ExtentMemoOpen(const char* text, std::size_t length) {
  ExtentMemoClose(nullptr);
  if (text == nullptr) return nullptr;
  if (length == kExtentMemoUnmeasured)
    length = strnlen(text, kStatementCapacity);
  else
    VRK_CHECK(length == strnlen(text, length + 1), "an open text's length is the text's own");
  if (length >= kStatementCapacity) return nullptr;
  OpenText& o = MemoState().open;
  if (++o.opening == 0) {  // the count went round: what its earlier values measured is cleared
    for (PlaceMeasure* measured : o.measured) std::memset(measured, 0, kStatementCapacity * sizeof measured[0]);
    o.opening = 1;
  }
  o.base = text;
  o.end = text + length;
  return text;
}

void ExtentMemoClose(const char*) {
  OpenText& o = MemoState().open;
  o.base = o.end = nullptr;
}

const char* ExtentMemoOpenEnd(const char* text) {
  const OpenText& o = MemoState().open;
  return text >= o.base && text <= o.end ? o.end : nullptr;
}

unsigned ExtentMemoMeasure(ExpressionForm form, const char* text, std::size_t kept) {
  ExtentMemory& m = MemoState();
  if (kept != kExtentUncut && kept > kExpressionMaxText) kept = kExpressionMaxText;
  const std::uint16_t cut = kept == kExtentUncut ? kMeasuredWhole : static_cast<std::uint16_t>(kept + 1);
  OpenText& o = m.open;
  PlaceMeasure* memo = text >= o.base && text <= o.end ? &MeasuredAt(o, form, text - o.base) : nullptr;
  if (memo != nullptr && (memo->cut == cut || (form == ExpressionPlain && CutKeepsPlainExtent(memo, text, kept)))) {
    return memo->extent;
  }
  const char* measured = text;
  if (cut != kMeasuredWhole) {
    std::memcpy(m.cutText, text, kept);
    m.cutText[kept] = '\0';
    measured = m.cutText;
  }
  const unsigned length = ExpressionExtentLength(form, measured);
  if (memo != nullptr) {
    memo->cut = cut;
    memo->extent = static_cast<std::uint16_t>(length);
  }
  return length;
}
