// The memory of extents: an open-addressed table of the examined parts of
// texts (their bytes kept in one arena) with the extent found for each, and
// per form the part lengths in use, shortest first, so that a lookup hashes
// the text once from its start and probes only at those lengths. A text
// asked about again at the same address, with nothing stored in between, is
// first checked against the part found for it last time.
#include "expr/extent_memo.h"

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

// A text a lookup found a part for, the slot of that part, and the count of
// stores then: while nothing has been stored since, the lookup of a text
// that still begins with that part (and still ends there, if it took in the
// end) walks the same lengths to the same slot, so it is given at once.
struct RecentText {
  const char* text;
  std::uint32_t slot;
  std::uint32_t stores;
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
  std::uint32_t stores;  // stores and clearings so far
  RecentText recent[2][kExtentMemoRecentTexts];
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

RecentText& RecentOf(ExtentForm form, const char* text) {
  const auto address = reinterpret_cast<std::uintptr_t>(text);
  return gMemory.recent[form][(address ^ (address >> 8)) & (kExtentMemoRecentTexts - 1)];
}

// Whether `text` begins with the part of `slot` (a NUL in the text differs
// from every byte of a part), and ends there if the part took in the end.
bool BeginsWithPart(const char* text, const MemoSlot& slot) {
  return std::strncmp(gMemory.keys + slot.keyOffset, text, slot.length) == 0 && (!slot.end || EndsAt(text, slot.length));
}

// The slot found lately for `text` when it still holds for it; else null.
const MemoSlot* RecentSlot(ExtentForm form, const char* text) {
  const RecentText& recent = RecentOf(form, text);
  if (recent.text != text || recent.stores != gMemory.stores) return nullptr;
  const MemoSlot& slot = gMemory.slots[recent.slot];
  return BeginsWithPart(text, slot) ? &slot : nullptr;
}

// Gives the extent of slot `found` (its index + 1) and notes it for `text`.
int Found(ExtentForm form, const char* text, unsigned found, unsigned* extent) {
  RecentText& recent = RecentOf(form, text);
  recent.text = text;
  recent.slot = found - 1;
  recent.stores = gMemory.stores;
  *extent = gMemory.slots[found - 1].extent;
  return 1;
}

// The lookup proper: the parts at each length in use, shortest first.
int FindByLengths(ExtentForm form, const char* text, unsigned* extent) {
  const unsigned count = gMemory.lengthCount[form];
  if (count == 0) return 0;
  const std::size_t available = strnlen(text, gMemory.sorted[form][count - 1]);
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
    if (found != 0) return Found(form, text, found, extent);
  }
  return 0;
}

}  // namespace

int ExtentMemoFind(ExtentForm form, const char* text, unsigned* extent) {
  if (text == nullptr || extent == nullptr || gMemory.slotsUsed == 0) return 0;
  if (const MemoSlot* slot = RecentSlot(form, text)) {
    *extent = slot->extent;
    return 1;
  }
  return FindByLengths(form, text, extent);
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
  ++gMemory.stores;
  if (!LengthUsed(form, examined)) RememberLength(form, examined);
}

void ExtentMemoClear() {
  if (gMemory.slotsUsed != 0) std::memset(gMemory.slots, 0, sizeof gMemory.slots);
  gMemory.slotsUsed = 0;
  gMemory.keysUsed = 0;
  std::memset(gMemory.lengths, 0, sizeof gMemory.lengths);
  std::memset(gMemory.filter, 0, sizeof gMemory.filter);
  gMemory.lengthCount[0] = gMemory.lengthCount[1] = 0;
  ++gMemory.stores;
}
