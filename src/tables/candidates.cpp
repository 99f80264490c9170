// The candidates at a place of a text: the filters every key of a table is
// noted in as it is stored (the letters its texts begin with, the beginnings
// of its words, the word after it), and the walk over the entries that pass
// them, newest first.
#include "tables/candidates.h"

#include <cstring>

#include "rules/pattern.h"
#include "rules/token_compare.h"
#include "scan/lexicon.h"
#include "scan/text.h"
#include "scan/token_array.h"
#include "vrk_check.h"

namespace {

// Up to four folded characters of `text`, packed; the text's NUL ends them.
std::uint32_t PackFolded(const char* text, std::size_t count) {
  std::uint32_t packed = 0;
  for (std::size_t i = 0; i < count && text[i] != '\0'; ++i)
    packed |= static_cast<std::uint32_t>(LowerAscii(CharAt(text + i))) << (8 * i);
  return packed;
}

bool IsWordElement(const PatternNode* node) {
  return node != nullptr && (ElementKindOf(node) == PAT_STRING || ElementKindOf(node) == PAT_LIST) &&
         node->value.text != nullptr;
}

}  // namespace

void SymbolEntrySetSecondWord(SymbolEntry* entry, const Rule* rule) {
  entry->secondWord = entry->secondMask = 0;
  if (rule == nullptr || rule->source == nullptr || !IsWordElement(rule->source->first)) return;
  const PatternNode* second = rule->source->first->next;
  if (!IsWordElement(second) || second->minLength <= 0) return;
  const std::size_t count = second->minLength < 4 ? static_cast<std::size_t>(second->minLength) : 4;
  entry->secondWord = PackFolded(second->value.text, count);
  entry->secondMask = count == 4 ? 0xFFFFFFFFu : (1u << (8 * count)) - 1;
}

namespace {

std::uint32_t PrefixHash(const char* text, std::size_t count) {
  std::uint32_t h = static_cast<std::uint32_t>(count);
  for (std::size_t i = 0; i < count; ++i) h = h * 131u + static_cast<std::uint32_t>(LowerAscii(CharAt(text + i)));
  return (h * 2654435761u) >> 16;  // 16 bits: kKeyPrefixBits
}
static_assert(kKeyPrefixBits == 65536, "PrefixHash gives 16 bits");

// The hash of a word's folded characters, one more character `c` taken in
// (from 0): the token array's hash of a word.
std::uint32_t WordHashStep(std::uint32_t h, int c) {
  return FoldedWordHashStep(h, static_cast<std::uint32_t>(LowerAscii(c)));
}

// The bit of a word of `length` characters whose characters hashed to `h`.
std::uint32_t KeyWordBit(std::uint32_t h, std::size_t length) {
  return ((h ^ static_cast<std::uint32_t>(length) * 0x9E3779B9u) * 2654435761u) >> 16;  // 16 bits: kKeyWordBits
}
static_assert(kKeyWordBits == 65536, "KeyWordBit gives 16 bits");

void SetBit(std::uint32_t* bits, std::uint32_t n) { bits[n / 32] |= 1u << (n % 32); }
bool HasBit(const std::uint32_t* bits, std::uint32_t n) { return (bits[n / 32] & (1u << (n % 32))) != 0; }

// Notes the beginnings of a key word that a word of a line can be when the
// key matches it: the word is the key word's beginning of at least its
// minimum length, or one that a character other than a letter, a digit or
// "_" follows in the key word (its end included), which the comparison may
// go on to compare with the line's character after the word. A character
// key that is a letter or "_" matches any word that begins with it.
void KeyWordsAdd(SymbolKeyPrefixes* prefixes, const PatternNode* key, const char* text) {
  if (ElementKindOf(key) == PAT_CHAR) {
    const int initial = LowerAscii(CharAt(text));
    if (!IsIdentStart(initial)) return;
    prefixes->wordInitials[initial] = 1;
    if (IsLetter(initial)) prefixes->wordInitials[initial - ('a' - 'A')] = 1;
    return;
  }
  const std::size_t whole = std::strlen(text);
  std::size_t shortest = key->minLength > 0 ? static_cast<std::size_t>(key->minLength) : 1;
  if (shortest > whole) shortest = whole;
  std::uint32_t h = 0;
  for (std::size_t n = 1; n <= whole; ++n) {
    h = WordHashStep(h, CharAt(text + n - 1));
    if (n >= shortest || !IsIdentChar(CharAt(text + n))) SetBit(prefixes->words, KeyWordBit(h, n));
  }
}

// Notes a byte that folds to the first character of a key.
void BeginsAdd(SymbolKeyPrefixes* prefixes, unsigned c) {
  if (prefixes->begins[c] != 0) return;
  prefixes->begins[c] = 1;
  if (c == 0) prefixes->beginCount = kKeyBeginSetLength;  // a string cannot hold it
  if (prefixes->beginCount < kKeyBeginSetLength) prefixes->beginSet[prefixes->beginCount] = static_cast<char>(c);
  ++prefixes->beginCount;
}

}  // namespace

void SymbolKeyPrefixesAdd(SymbolKeyPrefixes* prefixes, const PatternNode* key) {
  char single[2];
  const char* text = SymbolKeyText(key, single);
  KeyWordsAdd(prefixes, key, text);
  std::size_t count = 1;
  if (ElementKindOf(key) != PAT_CHAR) {
    count = key->minLength > 0 ? static_cast<std::size_t>(key->minLength) : 0;
    if (count > kKeyPrefixMaxLength) count = kKeyPrefixMaxLength;
    if (std::strlen(text) < count) count = 0;
  }
  prefixes->lengths |= 1u << count;
  if (count == 0) return;
  const unsigned initial = static_cast<unsigned>(LowerAscii(CharAt(text)));
  BeginsAdd(prefixes, initial);
  if (initial >= 'a' && initial <= 'z') BeginsAdd(prefixes, initial - ('a' - 'A'));
  if (count == 1) {
    prefixes->singles[initial / 32] |= 1u << (initial % 32);
  } else {
    const unsigned pair = initial << 8 | static_cast<unsigned>(LowerAscii(CharAt(text + 1)));
    prefixes->pairs[pair / 32] |= 1u << (pair % 32);
  }
  const std::uint32_t h = PrefixHash(text, count);
  prefixes->bits[h / 32] |= 1u << (h % 32);
}

namespace {

// The first entry of a bucket older than `from` (the newest for null).
SymbolEntry* BucketOlderThan(const SymbolTable* table, std::uint32_t bucket, const SymbolEntry* from) {
  if (from == nullptr) return table->newestByBucket[bucket];
  if (from->bucket == bucket) return from->olderInBucket;
  SymbolEntry* e = table->newestByBucket[bucket];
  while (e != nullptr && e->order >= from->order) e = e->olderInBucket;
  return e;
}

// A key may begin at text + i, which begins no word, by its first letters.
bool KeyMayBeginAt(const SymbolKeyPrefixes* prefixes, const char* text, std::size_t i, std::size_t length) {
  const unsigned initial = static_cast<unsigned>(LowerAscii(CharAt(text + i)));
  if (HasBit(prefixes->singles, initial)) return true;
  if (i + 1 >= length) return false;
  if (!HasBit(prefixes->pairs, initial << 8 | static_cast<unsigned>(LowerAscii(CharAt(text + i + 1))))) return false;
  for (std::size_t count = 2; count <= kKeyPrefixMaxLength && i + count <= length; ++count) {
    if ((prefixes->lengths & (1u << count)) == 0) continue;
    if (HasBit(prefixes->bits, PrefixHash(text + i, count))) return true;
  }
  return false;
}

// Whether a key word may be found for the run of identifier characters
// that begins at text + i with a letter or "_"; moves i past the run. No
// token begins inside the run (whatever token holds its first character
// holds all of it), and a key word matches the word it may be only when
// the word is one of the beginnings KeyWordsAdd notes.
bool KeyWordMayBeAt(const SymbolKeyPrefixes* prefixes, const char* text, std::size_t& i, std::size_t length) {
  const int c = CharAt(text + i);
  const std::size_t start = i;
  std::uint32_t h = FoldedWordHashStep(0, FoldedIdentChar(c));
  ++i;
  for (unsigned f; i < length && (f = FoldedIdentChar(CharAt(text + i))) != 0; ++i) h = FoldedWordHashStep(h, f);
  return prefixes->wordInitials[c] != 0 || HasBit(prefixes->words, KeyWordBit(h, i - start));
}

// A letter or "_" before text + i, where an identifier character stands:
// no token begins there.
bool InsideWord(const char* text, std::size_t i) {
  return i > 0 && IsIdentStart(CharAt(text + i - 1)) && IsIdentChar(CharAt(text + i));
}

// At a place where a byte that keys begin with stands: true when a key may
// begin there; otherwise moves i past what it examined.
bool KeyMayBeAtBeginning(const SymbolKeyPrefixes* prefixes, const char* text, std::size_t& i, std::size_t length) {
  if (!IsIdentStart(CharAt(text + i))) {
    if (KeyMayBeginAt(prefixes, text, i, length)) return true;
    ++i;
    return false;
  }
  if (InsideWord(text, i)) {
    ++i;
    return false;
  }
  return KeyWordMayBeAt(prefixes, text, i, length);
}

}  // namespace

std::size_t SymbolTableFirstKeyPlace(const SymbolTable* table, const char* text, std::size_t length) {
  if (table == nullptr || text == nullptr) return length;  // no table holds no key
  const SymbolKeyPrefixes* prefixes = table->prefixes;
  if ((prefixes->lengths & 1u) != 0) return 0;
  if (prefixes->lengths == 0) return length;  // no key at all
  // The places where keys begin, found by a string search for the bytes
  // they begin with when those are few, else one by one.
  const bool bySet = prefixes->beginCount <= kKeyBeginSetLength;
  for (std::size_t i = 0;;) {
    if (bySet) {
      i += std::strcspn(text + i, prefixes->beginSet);
    } else {
      while (i < length && prefixes->begins[CharAt(text + i)] == 0) ++i;
    }
    if (i >= length) return length;
    const std::size_t place = i;
    if (KeyMayBeAtBeginning(prefixes, text, i, length)) return place;
  }
}

bool SymbolTableMayHoldKeyAt(const SymbolTable* table, const char* text) {
  if (table == nullptr || text == nullptr) return false;
  const SymbolKeyPrefixes* prefixes = table->prefixes;
  if ((prefixes->lengths & 1u) != 0) return true;
  return prefixes->begins[CharAt(text)] != 0;
}

namespace {

// Whether the table's key words leave the text at `text` to be judged by
// its first word (false: a key may match it whatever that word is).
bool JudgedByWord(const SymbolKeyPrefixes* prefixes, const char* text) {
  const int c = CharAt(text);
  return (prefixes->lengths & 1u) == 0 && IsIdentStart(c) && prefixes->wordInitials[c] == 0;
}

}  // namespace

bool SymbolTableMayMatchAt(const SymbolTable* table, const char* text) {
  if (!SymbolTableMayHoldKeyAt(table, text)) return false;
  const SymbolKeyPrefixes* prefixes = table->prefixes;
  if (!JudgedByWord(prefixes, text)) return true;
  // The word, up to the first other character (the NUL at the latest).
  std::uint32_t h = 0;
  std::size_t n = 0;
  for (unsigned f; (f = FoldedIdentChar(CharAt(text + n))) != 0; ++n) h = FoldedWordHashStep(h, f);
  return HasBit(prefixes->words, KeyWordBit(h, n));
}

bool SymbolTableMayMatchWord(const SymbolTable* table, const char* text, const SymbolKeyWord& word) {
  if (!SymbolTableMayHoldKeyAt(table, text)) return false;
  const SymbolKeyPrefixes* prefixes = table->prefixes;
  return !JudgedByWord(prefixes, text) || HasBit(prefixes->words, KeyWordBit(word.hash, word.length));
}

SymbolProbe SymbolProbeAt(const char* keyText, const char* text) {
  if (text == nullptr) return SymbolProbe{keyText, 0};
  const char* p = text;
  while (IsBlank(CharAt(p))) ++p;
  if (*p == '\0') return SymbolProbe{keyText, 0};
  return SymbolProbeAfterKey(keyText, p + TokenLength(p));
}

SymbolProbe SymbolProbeAfterKey(const char* keyText, const char* keyEnd) {
  const char* p = keyEnd;
  while (IsBlank(CharAt(p))) ++p;
  return SymbolProbe{keyText, PackFolded(p, 4)};
}

std::size_t SymbolProbeReach(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (IsBlank(CharAt(p))) ++p;
  if (*p == '\0') return static_cast<std::size_t>(p - text) + 1;
  // TokenLength reads the key's identifier run and the character after it,
  // or a dotted word of five characters at most; then the blanks are
  // walked, and four characters packed.
  const std::size_t key = static_cast<std::size_t>(p - text);
  p += TokenLength(p);
  while (IsBlank(CharAt(p))) ++p;
  const std::size_t walked = static_cast<std::size_t>(p - text) + 4;
  return (walked > key + 6 ? walked : key + 6) + 1;
}

bool SymbolEntryMayMatch(const SymbolEntry* entry, const SymbolProbe& probe) {
  return (probe.secondWord & entry->secondMask) == entry->secondWord;
}

Rule* SymbolTableNextCandidate(SymbolTable* table, const SymbolProbe& probe, SymbolEntry*& entry) {
  if (table == nullptr || probe.keyText == nullptr) {
    entry = nullptr;
    return nullptr;
  }
  // Only two buckets can hold a candidate: the entries whose second word
  // tells nothing, and those whose second word begins as the text's does.
  // Their chains are walked together, newest first.
  const unsigned char initial = static_cast<unsigned char>(LowerAscii(CharAt(probe.keyText)));
  const std::uint32_t plain = SymbolBucketOf(initial, 0);
  const std::uint32_t second = probe.secondWord & 0xFFu;
  const std::uint32_t worded = SymbolBucketOf(initial, second);
  SymbolEntry* a = BucketOlderThan(table, plain, entry);
  SymbolEntry* b = second != 0 && worded != plain ? BucketOlderThan(table, worded, entry) : nullptr;
  for (;;) {
    SymbolEntry*& next = b == nullptr || (a != nullptr && a->order > b->order) ? a : b;
    if (next == nullptr) break;
    if (SymbolEntryMayMatch(next, probe) && TokenMatches(next->key, probe.keyText)) {
      entry = next;
      return entry->data;
    }
    next = next->olderInBucket;
  }
  entry = nullptr;
  return nullptr;
}

Rule* SymbolCandidatesFirstWord(SymbolCandidates& candidates, SymbolTable* table, const char* keyText,
                                const char* position, const SymbolKeyWord& word) {
  if (!SymbolTableMayMatchWord(table, keyText, word)) return nullptr;
  candidates.table = table;
  candidates.entry = nullptr;
  Rule* rule = SymbolTableFind(table, keyText, candidates.entry);
  if (rule == nullptr) return nullptr;
  candidates.probe = SymbolProbeAfterKey(keyText, position + word.length);
  return SymbolCandidatesFrom(candidates, rule);
}

Rule* SymbolCandidatesFrom(SymbolCandidates& c, Rule* rule) {
  while (rule != nullptr && !SymbolEntryMayMatch(c.entry, c.probe))
    rule = SymbolTableNextCandidate(c.table, c.probe, c.entry);
  return rule;
}

Rule* SymbolCandidatesNext(SymbolCandidates& candidates) {
  const SymbolEntry* given = candidates.entry;
  Rule* rule =
      SymbolCandidatesFrom(candidates, SymbolTableNextCandidate(candidates.table, candidates.probe, candidates.entry));
  VRK_CHECK(rule == nullptr || (given != nullptr && candidates.entry != nullptr &&
                                candidates.entry->order < given->order && candidates.entry->data == rule),
            "the candidates of a place come newest first, each the rule of its entry");
  return rule;
}
