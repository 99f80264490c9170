// The memory of extents: an open-addressed table of the examined parts of
// texts (their bytes kept in one arena) with the extent found for each, and
// per form the part lengths in use, shortest first, so that a lookup hashes
// the text once from its start and probes only at those lengths.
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

struct ExtentMemory {
  MemoSlot slots[kExtentMemoSlots];
  unsigned slotsUsed;
  char keys[kExtentMemoKeyBytes];
  std::size_t keysUsed;
  std::uint64_t lengths[2][kLengthWords];  // bit n: a part of length n is remembered
  std::uint16_t sorted[2][kExpressionMaxText + 1];  // those lengths, shortest first
  unsigned lengthCount[2];
  std::uint64_t filter[kFilterBits / 64];
};
ExtentMemory gMemory;

static_assert((kExtentMemoSlots & (kExtentMemoSlots - 1)) == 0, "the slot count is a power of two");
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
bool SlotFind(ExtentForm form, const char* text, unsigned length, std::uint64_t hash, bool end, std::uint64_t mixed,
              unsigned* extent) {
  for (unsigned i = SlotOf(mixed);; i = (i + 1) & (kExtentMemoSlots - 1)) {
    const MemoSlot& slot = gMemory.slots[i];
    if (!slot.used) return false;
    if (slot.hash == hash && slot.length == length && slot.form == form && slot.end == end &&
        std::memcmp(gMemory.keys + slot.keyOffset, text, length) == 0) {
      *extent = slot.extent;
      return true;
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

}  // namespace

int ExtentMemoFind(ExtentForm form, const char* text, unsigned* extent) {
  if (text == nullptr || extent == nullptr || gMemory.slotsUsed == 0) return 0;
  const unsigned count = gMemory.lengthCount[form];
  if (count == 0) return 0;
  const std::size_t available = strnlen(text, gMemory.sorted[form][count - 1]);
  std::uint64_t hash = kHashBasis;
  unsigned n = 0;
  for (unsigned i = 0; i < count && gMemory.sorted[form][i] <= available; ++i) {
    for (const unsigned length = gMemory.sorted[form][i]; n < length; ++n) hash = HashStep(hash, text[n]);
    // The filter is tested here, without a call: most lengths fail it.
    const std::uint64_t mixed = Mixed(form, hash, n, false);
    if (FilterHas(mixed) && SlotFind(form, text, n, hash, false, mixed, extent)) return 1;
    if (!EndsAt(text, n)) continue;
    const std::uint64_t mixedEnd = Mixed(form, hash, n, true);
    if (FilterHas(mixedEnd) && SlotFind(form, text, n, hash, true, mixedEnd, extent)) return 1;
  }
  return 0;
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
}
