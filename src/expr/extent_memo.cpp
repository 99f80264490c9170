// The memory of extents: an open-addressed table of the examined parts of
// texts (their bytes kept in one arena) with the extent found for each, and
// per form the part lengths in use, shortest first, so that a lookup hashes
// the text once from its start and probes only at those lengths. A text of
// the same form, length and beginning as one looked up lately is first
// checked against the part found for that one.
#include "expr/extent_memo.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "vrk_limits.h"

namespace {

constexpr std::uint64_t kHashBasis = 14695981039346656037ull;
constexpr std::uint64_t kHashPrime = 1099511628211ull;
constexpr unsigned kLengthWords = (kExpressionMaxText + 1 + 63) / 64;
constexpr unsigned kFilterBits = 1u << 16;

struct MemoSlot {
  std::uint64_t hash;       // of the part's bytes
  std::uint32_t keyOffset;  // where the part's bytes start in the arena
  std::uint16_t length;     // the part's length
  std::uint16_t extent;
  std::uint8_t form;
  std::uint8_t end;         // the part took in the end of its text
  std::uint8_t used;
};

// The part a lookup found lately for a text of this form, length and
// beginning (the key): a text asked about again, as the matcher does over
// and over within a statement's attempts and for statements that repeat,
// is checked against that part alone instead of walking the lengths in use.
// The key only chooses the part to check; the check is of the text itself.
struct RecentText {
  std::uint64_t key;
  std::uint32_t slot;
  std::uint32_t clears;  // the count of clearings when it was noted
};

struct ExtentMemory {
  MemoSlot slots[kExtentMemoSlots];
  unsigned slotsUsed;
  char keys[kExtentMemoKeyBytes];
  std::size_t keysUsed;
  std::uint64_t lengths[2][kLengthWords];  // bit n: a part of length n is remembered
  std::uint16_t sorted[2][kExpressionMaxText + 1];  // those lengths, shortest first
  unsigned lengthCount[2];
  std::uint64_t filter[kFilterBits / 64];
  std::uint32_t clears;  // clearings so far
  RecentText recent[kExtentMemoRecentTexts];
};
ExtentMemory gMemory;

static_assert((kExtentMemoSlots & (kExtentMemoSlots - 1)) == 0, "the slot count is a power of two");
static_assert((kExtentMemoRecentTexts & (kExtentMemoRecentTexts - 1)) == 0, "the recent count is a power of two");
static_assert(kExpressionMaxText < 65536, "part lengths fit 16 bits");

bool LengthUsed(ExtentForm form, unsigned n) { return (gMemory.lengths[form][n / 64] >> (n % 64)) & 1u; }

std::uint64_t Mixed(ExtentForm form, std::uint64_t hash, unsigned length, bool end) {
  return (hash ^ (std::uint64_t{length} << 2) ^ (std::uint64_t{form} << 1) ^ (end ? 1u : 0u)) * 0x9E3779B97F4A7C15ull;
}

unsigned SlotOf(std::uint64_t mixed) { return static_cast<unsigned>(mixed >> 40) & (kExtentMemoSlots - 1); }

// The bit of the filter that a remembered part sets: a lookup probes the
// table only where its bit is set.
unsigned FilterBit(std::uint64_t mixed) { return static_cast<unsigned>(mixed >> 8) & (kFilterBits - 1); }

bool FilterHas(std::uint64_t mixed) {
  unsigned bit = FilterBit(mixed);
  return (gMemory.filter[bit / 64] >> (bit % 64)) & 1u;
}

std::uint64_t HashStep(std::uint64_t hash, char c) { return (hash ^ static_cast<unsigned char>(c)) * kHashPrime; }

// The slot of the part of `length` characters of `text` whose hash and
// mixed hash are given, searched only once the filter has its bit.
// 0 when there is none, else the slot's index + 1.
unsigned SlotFind(ExtentForm form, const char* text, unsigned length, std::uint64_t hash, bool end,
                  std::uint64_t mixed) {
  for (unsigned i = SlotOf(mixed);; i = (i + 1) & (kExtentMemoSlots - 1)) {
    const MemoSlot& slot = gMemory.slots[i];
    if (!slot.used) return 0;
    if (slot.hash == hash && slot.length == length && slot.form == form && slot.end == end &&
        std::memcmp(gMemory.keys + slot.keyOffset, text, length) == 0) {
      return i + 1;
    }
  }
}

// Adds `length` to the form's lengths in use, kept shortest first.
void RememberLength(ExtentForm form, unsigned length) {
  gMemory.lengths[form][length / 64] |= std::uint64_t{1} << (length % 64);
  std::uint16_t* sorted = gMemory.sorted[form];
  unsigned i = gMemory.lengthCount[form]++;
  for (; i > 0 && sorted[i - 1] > length; --i) sorted[i] = sorted[i - 1];
  sorted[i] = static_cast<std::uint16_t>(length);
}

// Whether a text whose first `n` characters are known ends there as far as
// the recognizer is concerned: its end follows, or it reaches the limit.
bool EndsAt(const char* text, unsigned n) { return text[n] == '\0' || n == kExpressionMaxText; }

// The key of a recent text: its form, its length as far as the recognizer
// reads it and its first 16 characters.
std::uint64_t RecentKey(ExtentForm form, const char* text, std::size_t length) {
  std::uint64_t words[2] = {0, 0};
  if (length >= sizeof words) {
    std::memcpy(&words[0], text, sizeof words[0]);
    std::memcpy(&words[1], text + sizeof words[0], sizeof words[1]);
  } else {
    for (std::size_t i = 0; i < length; ++i) words[i / 8] |= std::uint64_t{static_cast<unsigned char>(text[i])} << (i % 8 * 8);
  }
  const std::uint64_t mixed = (words[0] * 0x9E3779B97F4A7C15ull) ^ words[1] ^ (std::uint64_t{length} << 1) ^ form;
  return mixed * 0xC2B2AE3D27D4EB4Full;
}

// The top bits of a key, which its last multiplication mixed best.
RecentText& RecentOf(std::uint64_t key) { return gMemory.recent[key >> (64 - std::countr_zero(kExtentMemoRecentTexts))]; }

// Whether the text of `length` characters begins with the part of `slot`,
// and ends there if the part took in the end.
bool BeginsWithPart(const char* text, std::size_t length, const MemoSlot& slot) {
  if (slot.length > length || std::memcmp(gMemory.keys + slot.keyOffset, text, slot.length) != 0) return false;
  return !slot.end || slot.length == length || slot.length == kExpressionMaxText;
}

// The slot noted for the text of `key` when it still holds for it; else null.
const MemoSlot* RecentSlot(std::uint64_t key, const char* text, std::size_t length) {
  const RecentText& recent = RecentOf(key);
  if (recent.key != key || recent.clears != gMemory.clears) return nullptr;
  const MemoSlot& slot = gMemory.slots[recent.slot];
  return BeginsWithPart(text, length, slot) ? &slot : nullptr;
}

void NoteRecent(std::uint64_t key, unsigned slot) {
  RecentText& recent = RecentOf(key);
  recent.key = key;
  recent.slot = slot;
  recent.clears = gMemory.clears;
}

// The lookup proper: the parts at each length in use, shortest first, in a
// text of `available` characters or more. 0 when there is none, else the
// slot's index + 1.
unsigned FindByLengths(ExtentForm form, const char* text, std::size_t available) {
  const unsigned count = gMemory.lengthCount[form];
  std::uint64_t hash = kHashBasis;
  unsigned n = 0;
  for (unsigned i = 0; i < count && gMemory.sorted[form][i] <= available; ++i) {
    for (const unsigned length = gMemory.sorted[form][i]; n < length; ++n) hash = HashStep(hash, text[n]);
    // The filter is tested here, without a call: most lengths fail it.
    const std::uint64_t mixed = Mixed(form, hash, n, false);
    unsigned found = FilterHas(mixed) ? SlotFind(form, text, n, hash, false, mixed) : 0;
    if (found == 0 && EndsAt(text, n)) {
      const std::uint64_t mixedEnd = Mixed(form, hash, n, true);
      if (FilterHas(mixedEnd)) found = SlotFind(form, text, n, hash, true, mixedEnd);
    }
    if (found != 0) return found;
  }
  return 0;
}

}  // namespace

int ExtentMemoFind(ExtentForm form, const char* text, unsigned* extent) {
  if (text == nullptr || extent == nullptr || gMemory.slotsUsed == 0) return 0;
  const std::size_t length = strnlen(text, kExpressionMaxText);
  const std::uint64_t key = RecentKey(form, text, length);
  if (const MemoSlot* slot = RecentSlot(key, text, length)) {
    *extent = slot->extent;
    return 1;
  }
  const unsigned found = FindByLengths(form, text, length);
  if (found == 0) return 0;
  NoteRecent(key, found - 1);
  *extent = gMemory.slots[found - 1].extent;
  return 1;
}

void ExtentMemoStore(ExtentForm form, const char* text, unsigned examined, bool examinedEnd, unsigned extent) {
  if (text == nullptr || examined > kExpressionMaxText || extent > examined) return;
  if (gMemory.slotsUsed + 1 > kExtentMemoSlots / 2 || gMemory.keysUsed + examined > kExtentMemoKeyBytes)
    ExtentMemoClear();
  std::uint64_t hash = kHashBasis;
  for (unsigned n = 0; n < examined; ++n) hash = HashStep(hash, text[n]);
  const std::uint64_t mixed = Mixed(form, hash, examined, examinedEnd);
  unsigned bit = FilterBit(mixed);
  gMemory.filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
  unsigned i = SlotOf(mixed);
  while (gMemory.slots[i].used) i = (i + 1) & (kExtentMemoSlots - 1);
  MemoSlot& slot = gMemory.slots[i];
  slot.hash = hash;
  slot.keyOffset = static_cast<std::uint32_t>(gMemory.keysUsed);
  slot.length = static_cast<std::uint16_t>(examined);
  slot.extent = static_cast<std::uint16_t>(extent);
  slot.form = form;
  slot.end = examinedEnd ? 1 : 0;
  slot.used = 1;
  std::memcpy(gMemory.keys + gMemory.keysUsed, text, examined);
  gMemory.keysUsed += examined;
  ++gMemory.slotsUsed;
  if (!LengthUsed(form, examined)) RememberLength(form, examined);
}

void ExtentMemoClear() {
  if (gMemory.slotsUsed != 0) std::memset(gMemory.slots, 0, sizeof gMemory.slots);
  gMemory.slotsUsed = 0;
  gMemory.keysUsed = 0;
  std::memset(gMemory.lengths, 0, sizeof gMemory.lengths);
  std::memset(gMemory.filter, 0, sizeof gMemory.filter);
  gMemory.lengthCount[0] = gMemory.lengthCount[1] = 0;
  ++gMemory.clears;
}
