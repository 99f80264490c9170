// Identifier tables: every definition in definition order, newest last, and
// a search tree over the first words kept in one array of numbered nodes
// (node 0 is "no node") that grows 512 nodes at a time and is never
// rebalanced.
#include "tables/symbol_table.h"

#include <cstring>
#include <initializer_list>

#include "rules/matcher.h"
#include "rules/pattern.h"
#include "rules/rule_identity.h"
#include "rules/rule_memory.h"
#include "rules/token_compare.h"
#include "scan/lexicon.h"
#include "scan/text.h"
#include "source/memory.h"
#include "source/source_file.h"
#include "tables/definition_runs.h"
#include "vrkpp/vrkerr.h"
#include "vrk_check.h"
#include "vrk_list.h"
#include "vrk_scope_guard.h"

namespace {

// The first nodes are cleared as they are taken (node 0 at once), so that
// the memory of the nodes a table never takes is not touched.
SymbolIndex* IndexCreate() {
  ScopeGuard<void, ndbgfree> block(MemoryAllocZeroed(1, sizeof(SymbolIndex)));
  auto* index = static_cast<SymbolIndex*>(block.held);
  index->nodes = static_cast<SymbolIndexNode*>(MemoryAlloc(kIndexGrowth * sizeof(SymbolIndexNode)));
  block.release();
  index->nodes[0] = SymbolIndexNode{};
  index->capacity = kIndexGrowth;
  index->lastUsable = kIndexGrowth - 1;
  index->nextFree = 1;
  return index;
}

// Makes sure a free node is there, growing the array when it is used up;
// out of memory, the index stays as it was.
void IndexReserveNode(SymbolIndex* index) {
  if (index->nextFree <= index->lastUsable) return;
  std::uint32_t capacity = index->capacity + kIndexGrowth;
  index->nodes = static_cast<SymbolIndexNode*>(
      MemoryResize(index->nodes, static_cast<unsigned>(capacity * sizeof(SymbolIndexNode))));
  std::memset(index->nodes + index->capacity, 0, kIndexGrowth * sizeof(SymbolIndexNode));
  index->capacity = capacity;
  index->lastUsable = capacity - 1;
}

// Hands out the next free node number, growing the array when it is used up.
std::uint32_t IndexTakeNode(SymbolIndex* index) {
  IndexReserveNode(index);
  index->nodes[index->nextFree] = SymbolIndexNode{};
  return index->nextFree++;
}

// The node number whose key compares equal to `text`, or 0.
std::uint32_t IndexSearch(const SymbolIndex* index, const char* text) {
  std::uint32_t number = index->root;
  while (number != 0) {
    const SymbolIndexNode& node = index->nodes[number];
    int order = TokenCompare(node.key, text);
    if (order == 0) return number;
    number = order > 0 ? node.positive : node.negative;
  }
  return 0;
}

// Makes `entry` the value of the node whose key equals `text`, adding the
// node when there is none; the node's number.
std::uint32_t IndexInsert(SymbolIndex* index, PatternNode* key, const char* text, SymbolEntry* entry) {
  std::uint32_t parent = 0;
  bool positive = false;
  for (std::uint32_t number = index->root; number != 0;) {
    SymbolIndexNode& node = index->nodes[number];
    int order = TokenCompare(node.key, text);
    if (order == 0) {
      node.value = entry;
      return number;
    }
    parent = number;
    positive = order > 0;
    number = positive ? node.positive : node.negative;
  }
  std::uint32_t number = IndexTakeNode(index);  // may move the array
  index->nodes[number].key = key;
  index->nodes[number].value = entry;
  if (parent == 0) {
    index->root = number;
  } else if (positive) {
    index->nodes[parent].positive = number;
  } else {
    index->nodes[parent].negative = number;
  }
  return number;
}

// The text a key node stands for: an operator's spelling, a single
// character, or the node's word. `single` holds a one-character text.
const char* KeyText(const PatternNode* key, char (&single)[2]) {
  if (ElementKindOf(key) == PAT_CHAR) {
    const char* spelling = OperatorSpelling(key->value.code);
    if (spelling != nullptr) return spelling;
    single[0] = static_cast<char>(key->value.code & 0xFF);
    single[1] = '\0';
    return single;
  }
  if (ElementKindOf(key) == PAT_MARKER || ElementKindOf(key) == PAT_OPTION) return "";
  return key->value.text != nullptr ? key->value.text : "";
}

SymbolEntry* SearchEntry(const SymbolTable* table, const char* keyText) {
  std::uint32_t number = IndexSearch(table->index, keyText);
  return number != 0 ? table->index->nodes[number].value : nullptr;
}

// How much of a text a search reads at most: the first token and the
// character that ends it, a key's length (a whole-word comparison goes as
// far as the key), and the five characters of a dotted word.
std::size_t SearchedLength(const SymbolLookupCache* cache, const char* text) {
  std::size_t read = static_cast<std::size_t>(TokenLength(text)) + 1;
  if (read < cache->longestKey + 1) read = cache->longestKey + 1;
  return read < 6 ? 6 : read;
}

// The index search, answered from the cache when the same text was searched
// since the index last changed. A search depends only on the characters it
// reads, so a text is remembered by those (all of a shorter text).
SymbolEntry* FindEntry(const SymbolTable* table, const char* keyText) {
  SymbolLookupCache* cache = table->lookups;
  const std::size_t read = SearchedLength(cache, keyText);
  std::uint32_t hash = 2166136261u;
  std::size_t length = 0;
  for (; length < read && keyText[length] != '\0'; ++length) {
    hash ^= static_cast<unsigned char>(keyText[length]);
    hash *= 16777619u;
  }
  if (length >= kLookupTextCapacity) return SearchEntry(table, keyText);
  SymbolLookupSlot& slot = cache->slots[hash & (kLookupCacheSlots - 1)];
  if (slot.generation == cache->generation && slot.length == length && std::memcmp(slot.text, keyText, length) == 0)
    return slot.entry;
  slot.entry = SearchEntry(table, keyText);
  slot.generation = cache->generation;
  slot.length = static_cast<std::uint32_t>(length);
  std::memcpy(slot.text, keyText, length);
  return slot.entry;
}

// Every remembered search is void once a definition is stored.
void LookupsForget(SymbolTable* table, const PatternNode* key) {
  ++table->lookups->generation;
  char single[2];
  std::size_t read = std::strlen(KeyText(key, single));
  if (key->minLength > 0 && static_cast<std::size_t>(key->minLength) > read) read = static_cast<std::size_t>(key->minLength);
  if (read > table->lookups->longestKey) table->lookups->longestKey = static_cast<std::uint32_t>(read);
}

SymbolRuleSet* RuleSetCreate() {
  ScopeGuard<void, ndbgfree> block(MemoryAllocZeroed(1, sizeof(SymbolRuleSet)));
  auto* set = static_cast<SymbolRuleSet*>(block.held);
  set->slots = static_cast<SymbolRuleSlot*>(MemoryAllocZeroed(kRuleSetInitialSlots, sizeof(SymbolRuleSlot)));
  set->capacity = kRuleSetInitialSlots;
  block.release();
  return set;
}

void RuleSetPlace(SymbolRuleSet* set, std::uint64_t fingerprint, SymbolEntry* entry) {
  std::uint32_t i = static_cast<std::uint32_t>(fingerprint) & (set->capacity - 1);
  while (set->slots[i].entry != nullptr) i = (i + 1) & (set->capacity - 1);
  set->slots[i] = {fingerprint, entry};
  ++set->used;
}

// Doubles the slots before they are half used. Out of memory, the set stays
// as it was.
void RuleSetGrowFor(SymbolRuleSet* set, std::uint32_t used) {
  if (used * 2 < set->capacity) return;
  auto* slots = static_cast<SymbolRuleSlot*>(MemoryAllocZeroed(set->capacity * 2, sizeof(SymbolRuleSlot)));
  SymbolRuleSlot* old = set->slots;
  const std::uint32_t oldCapacity = set->capacity;
  set->slots = slots;
  set->capacity = oldCapacity * 2;
  set->used = 0;
  for (std::uint32_t i = 0; i < oldCapacity; ++i)
    if (old[i].entry != nullptr) RuleSetPlace(set, old[i].fingerprint, old[i].entry);
  ndbgfree(old);
}

// Files `entry` under `fingerprint`: room is made first, so that a stop
// leaves the set without it.
void RuleSetPut(SymbolRuleSet* set, std::uint64_t fingerprint, SymbolEntry* entry) {
  RuleSetGrowFor(set, set->used + 1);
  RuleSetPlace(set, fingerprint, entry);
}

// The entry holding a rule identical to `rule`, or null.
SymbolEntry* RuleSetFind(const SymbolRuleSet* set, std::uint64_t fingerprint, const Rule* rule) {
  for (std::uint32_t i = static_cast<std::uint32_t>(fingerprint) & (set->capacity - 1); set->slots[i].entry != nullptr;
       i = (i + 1) & (set->capacity - 1)) {
    const SymbolRuleSlot& slot = set->slots[i];
    if (slot.fingerprint == fingerprint && RulesIdentical(slot.entry->data, rule)) return slot.entry;
  }
  return nullptr;
}

// The first entry stored whose rule has this origin key, or null.
SymbolEntry* RuleSetFirst(const SymbolRuleSet* set, std::uint64_t key) {
  for (std::uint32_t i = static_cast<std::uint32_t>(key) & (set->capacity - 1); set->slots[i].entry != nullptr;
       i = (i + 1) & (set->capacity - 1))
    if (set->slots[i].fingerprint == key) return set->slots[i].entry;
  return nullptr;
}

void Fingerprint(SymbolTable* table, SymbolEntry* entry) {
  RuleSetPut(table->rules, RuleFingerprint(entry->data), entry);
  entry->fingerprinted = true;
}

// Files a new entry's rule. Only a rule of the same origin (kind, file and
// line) can be identical to it, so the first rule of an origin is filed by
// its origin alone, and fingerprinted only when another rule of that origin
// comes: most rules (each line of a header) are never fingerprinted.
void RuleSetAdd(SymbolTable* table, SymbolEntry* entry) {
  const std::uint64_t origin = RuleOriginKey(entry->data);
  if (RuleSetFirst(table->origins, origin) == nullptr)
    RuleSetPut(table->origins, origin, entry);
  else
    Fingerprint(table, entry);
}

// The entry holding a rule identical to `rule`, or null. Every rule of the
// rule's origin key is fingerprinted by then.
SymbolEntry* HeldIdentical(SymbolTable* table, const Rule* rule) {
  SymbolEntry* first = RuleSetFirst(table->origins, RuleOriginKey(rule));
  if (first == nullptr) return nullptr;
  if (!first->fingerprinted) Fingerprint(table, first);
  return RuleSetFind(table->rules, RuleFingerprint(rule), rule);
}

// The folded first character of the texts a key can match: a word's first
// letter, an operator's first character, a character folded.
unsigned char KeyInitial(const PatternNode* key) {
  char single[2];
  return static_cast<unsigned char>(LowerAscii(CharAt(KeyText(key, single))));
}

unsigned char TextInitial(const char* text) { return static_cast<unsigned char>(LowerAscii(CharAt(text))); }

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

// A second word that a match compares (a word whose comparison covers at
// least its first min(M, 4) letters, M its minimum length) after a first
// word: the letters every matched text shows there.
void EntrySetSecondWord(SymbolEntry* entry, const Rule* rule) {
  entry->secondWord = entry->secondMask = 0;
  if (rule == nullptr || rule->source == nullptr || !IsWordElement(rule->source->first)) return;
  const PatternNode* second = rule->source->first->next;
  if (!IsWordElement(second) || second->minLength <= 0) return;
  const std::size_t count = second->minLength < 4 ? static_cast<std::size_t>(second->minLength) : 4;
  entry->secondWord = PackFolded(second->value.text, count);
  entry->secondMask = count == 4 ? 0xFFFFFFFFu : (1u << (8 * count)) - 1;
}

std::uint32_t PrefixHash(const char* text, std::size_t count) {
  std::uint32_t h = static_cast<std::uint32_t>(count);
  for (std::size_t i = 0; i < count; ++i) h = h * 131u + static_cast<std::uint32_t>(LowerAscii(CharAt(text + i)));
  return (h * 2654435761u) >> 16;  // 16 bits: kKeyPrefixBits
}
static_assert(kKeyPrefixBits == 65536, "PrefixHash gives 16 bits");

// The hash of a word's folded characters, one more character `c` taken in
// (from 0).
std::uint32_t WordHashStep(std::uint32_t h, int c) { return h * 131u + static_cast<std::uint32_t>(LowerAscii(c)); }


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

// Notes the letters every text the key matches begins with: a character
// key its one character (an operator its first), a word its first letters
// up to its minimum length.
void PrefixesAdd(SymbolKeyPrefixes* prefixes, const PatternNode* key) {
  char single[2];
  const char* text = KeyText(key, single);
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

// Unlinks `entry` from a chain of entries, newest first at `newest`, linked
// through the two members given.
template <SymbolEntry* SymbolEntry::*Newer, SymbolEntry* SymbolEntry::*Older>
void ListUnlink(SymbolEntry*& newest, SymbolEntry* entry) {
  if (entry->*Newer != nullptr)
    (entry->*Newer)->*Older = entry->*Older;
  else
    newest = entry->*Older;
  if (entry->*Older != nullptr) (entry->*Older)->*Newer = entry->*Newer;
  entry->*Newer = entry->*Older = nullptr;
}

// Makes `entry` the newest of a chain.
template <SymbolEntry* SymbolEntry::*Newer, SymbolEntry* SymbolEntry::*Older>
void ListAppend(SymbolEntry*& newest, SymbolEntry* entry) {
  entry->*Older = newest;
  if (newest != nullptr) newest->*Newer = entry;
  newest = entry;
}

// The low five bits of each letter (folded, so that every pair of letters
// or "_" has a bucket of its own; a digit or another character shares one).
std::uint32_t BucketOf(unsigned char initial, std::uint32_t secondLetter) {
  static_assert(kCandidateBuckets == 32 * 32, "five bits of each letter");
  return (static_cast<std::uint32_t>(initial) & 31u) << 5 | (secondLetter & 31u);
}

// An entry's bucket: its key's initial and the first letter of its second
// word, or 0 when its second word tells nothing.
std::uint32_t EntryBucket(const SymbolEntry* entry) {
  return BucketOf(KeyInitial(entry->key), entry->secondMask != 0 ? entry->secondWord & 0xFFu : 0u);
}

void BucketUnlink(SymbolTable* table, SymbolEntry* entry) {
  ListUnlink<&SymbolEntry::newerInBucket, &SymbolEntry::olderInBucket>(table->newestByBucket[entry->bucket], entry);
}

void BucketAppend(SymbolTable* table, SymbolEntry* entry) {
  entry->order = ++table->nextOrder;
  entry->bucket = EntryBucket(entry);
  ListAppend<&SymbolEntry::newerInBucket, &SymbolEntry::olderInBucket>(table->newestByBucket[entry->bucket], entry);
}

// The first entry of a bucket older than `from` (the newest for null).
SymbolEntry* BucketOlderThan(const SymbolTable* table, std::uint32_t bucket, const SymbolEntry* from) {
  if (from == nullptr) return table->newestByBucket[bucket];
  if (from->bucket == bucket) return from->olderInBucket;
  SymbolEntry* e = table->newestByBucket[bucket];
  while (e != nullptr && e->order >= from->order) e = e->olderInBucket;
  return e;
}

void EntryUnlink(SymbolTable* table, SymbolEntry* entry) {
  BucketUnlink(table, entry);
  (entry->newer != nullptr ? entry->newer->older : table->newest) = entry->older;
  (entry->older != nullptr ? entry->older->newer : table->oldest) = entry->newer;
  entry->newer = nullptr;
  entry->older = nullptr;
}

void EntryAppend(SymbolTable* table, SymbolEntry* entry) {
  BucketAppend(table, entry);
  LinkAppend(table->oldest, table->newest, entry, &SymbolEntry::older, &SymbolEntry::newer);
}

std::uint64_t DefinitionHash(const char* text, std::size_t length, unsigned kind, const char* originFile,
                             int originLine) {
  std::uint64_t h = HashMixBytes(14695981039346656037ull ^ kind, text, length);
  h = HashMixBytes(h ^ 0xFF, originFile != nullptr ? originFile : "", originFile != nullptr ? std::strlen(originFile) : 0);
  h ^= static_cast<std::uint32_t>(originLine);
  return h * 1099511628211ull;
}

// The slot of the text under `hash`: the one holding it, or the free slot
// where it goes.
SymbolDefinitionSlot* DefinitionSlot(SymbolDefinitionCache* cache, std::uint64_t hash, const char* text,
                                     std::size_t length) {
  std::uint32_t i = static_cast<std::uint32_t>(hash) & (cache->capacity - 1);
  for (;; i = (i + 1) & (cache->capacity - 1)) {
    SymbolDefinitionSlot& slot = cache->slots[i];
    if (slot.text == nullptr) return &slot;
    if (slot.hash == hash && slot.length == length && std::memcmp(slot.text, text, length) == 0) return &slot;
  }
}

// Makes the first slots, or doubles them; a table that never remembers a
// definition (one that holds only predefined identifiers) never has any.
void DefinitionsGrow(SymbolDefinitionCache* cache) {
  SymbolDefinitionSlot* old = cache->slots;
  const std::uint32_t oldCapacity = cache->capacity;
  const std::uint32_t capacity = oldCapacity == 0 ? kDefinitionCacheInitialSlots : oldCapacity * 2;
  // Out of memory, the cache stays as it was.
  cache->slots = static_cast<SymbolDefinitionSlot*>(MemoryAllocZeroed(capacity, sizeof(SymbolDefinitionSlot)));
  cache->capacity = capacity;
  for (std::uint32_t i = 0; i < oldCapacity; ++i) {
    if (old[i].text == nullptr) continue;
    *DefinitionSlot(cache, old[i].hash, old[i].text, old[i].length) = old[i];
  }
  ndbgfree(old);
}

void DefinitionsDestroy(SymbolDefinitionCache* cache) {
  if (cache == nullptr) return;
  for (std::uint32_t i = 0; i < cache->capacity; ++i) ndbgfree(cache->slots[i].text);
  ndbgfree(cache->slots);
  ndbgfree(cache);
}

// The zero-filled arrays of a table in one block, in this order: the
// bucket chains, the key prefixes and the lookups (which installation does
// not touch). So large a block is given fresh from the system, which zero-fills it itself
// page by page as it is first touched, so that a table touches only the
// parts of them it uses.
struct TableArrays {
  SymbolEntry* newestByBucket[kCandidateBuckets];
  SymbolKeyPrefixes prefixes;
  SymbolLookupCache lookups;
};

void TableArraysCreate(SymbolTable* table) {
  auto* arrays = static_cast<TableArrays*>(MemoryAllocZeroed(1, sizeof(TableArrays)));
  table->newestByBucket = arrays->newestByBucket;  // the block's start, which frees it
  table->lookups = &arrays->lookups;
  table->prefixes = &arrays->prefixes;
}

}  // namespace

// Out of memory, what was made of the table is freed again.
SymbolTable* SymbolTableCreate() {
  SymbolTable* table = static_cast<SymbolTable*>(MemoryAllocZeroed(1, sizeof(SymbolTable)));
  try {
    table->index = IndexCreate();
    table->rules = RuleSetCreate();
    table->memory = RuleMemoryCreate();
    table->origins = RuleSetCreate();
    TableArraysCreate(table);
    table->lookups->generation = 1;
    table->definitions = static_cast<SymbolDefinitionCache*>(MemoryAllocZeroed(1, sizeof(SymbolDefinitionCache)));
  } catch (...) {
    SymbolTableDestroy(&table);
    throw;
  }
  return table;
}

void SymbolTableDestroy(SymbolTable** table) {
  if (table == nullptr || *table == nullptr) return;
  SymbolEntry* entry = (*table)->oldest;
  while (entry != nullptr) {
    SymbolEntry* newer = entry->newer;
    RuleDestroy(entry->data);
    ndbgfree(entry);
    entry = newer;
  }
  SymbolIndex* index = (*table)->index;
  if (index != nullptr) {
    ndbgfree(index->nodes);
    ndbgfree(index);
  }
  ndbgfree((*table)->newestByBucket);  // with the other arrays of its block
  DefinitionsDestroy((*table)->definitions);
  for (SymbolRuleSet* set : {(*table)->rules, (*table)->origins}) {
    if (set == nullptr) continue;
    ndbgfree(set->slots);
    ndbgfree(set);
  }
  RuleMemoryDestroy((*table)->memory);  // the rules compiled there are gone
  ndbgfree(*table);
  *table = nullptr;
  DefinitionRunsForget();  // a run may name the entries just freed
}

namespace {

// Appends a definition keyed by `keyNode` as a new entry, the newest. What
// can run out of memory comes first (the entry, the index's node, the
// filing of the rule): a stop leaves the table as it was, and the rule the
// caller's.
void SymbolTableInsert(SymbolTable* table, PatternNode* keyNode, Rule* data) {
  ScopeGuard<void, ndbgfree> block(MemoryAllocZeroed(1, sizeof(SymbolEntry)));
  auto* entry = static_cast<SymbolEntry*>(block.held);
  entry->key = keyNode;
  entry->data = data;
  entry->active = 1;
  IndexReserveNode(table->index);
  if (data != nullptr) RuleSetAdd(table, entry);
  block.release();
  EntrySetSecondWord(entry, data);
  EntryAppend(table, entry);
  PrefixesAdd(table->prefixes, keyNode);
  char single[2];
  entry->indexNode = IndexInsert(table->index, keyNode, KeyText(keyNode, single), entry);
  LookupsForget(table, keyNode);
}

}  // namespace

int SymbolTableDefine(SymbolTable* table, PatternNode* keyNode, Rule* data) {
  if (table == nullptr || keyNode == nullptr) return 0;
  SymbolEntry* held = data != nullptr ? HeldIdentical(table, data) : nullptr;
  if (held == nullptr) {
    SymbolTableInsert(table, keyNode, data);
    return 1;
  }
  RuleDestroy(data);
  SymbolTableRenew(table, held);
  return 1;
}

void SymbolTableRenew(SymbolTable* table, SymbolEntry* entry) {
  if (table == nullptr || entry == nullptr) return;
  EntryUnlink(table, entry);
  EntryAppend(table, entry);
  entry->active = 1;
  // Where inserting the key again would lead. The remembered searches give
  // what the index gives, so they hold unless its value changes; the key
  // was measured for them when it was inserted.
  SymbolIndexNode& node = table->index->nodes[entry->indexNode];
  if (node.value != entry) ++table->lookups->generation;
  node.value = entry;
}

void SymbolTableRemember(SymbolTable* table, const char* text, std::size_t length, SymbolEntry* entry,
                         std::uint32_t read, std::int32_t lines, std::uint32_t newlines) {
  if (table == nullptr || text == nullptr || entry == nullptr || entry->data == nullptr) return;
  SymbolDefinitionCache* cache = table->definitions;
  if (cache->capacity == 0) DefinitionsGrow(cache);
  const std::uint64_t hash = DefinitionHash(text, length, entry->data->kind, entry->data->originFile,
                                            entry->data->originLine);
  SymbolDefinitionSlot* slot = DefinitionSlot(cache, hash, text, length);
  if (slot->text == nullptr) {
    slot->text = static_cast<char*>(MemoryAlloc(static_cast<unsigned>(length + 1)));
    std::memcpy(slot->text, text, length);
    slot->text[length] = '\0';
    slot->length = static_cast<std::uint32_t>(length);
    slot->hash = hash;
    ++cache->used;
  }
  slot->entry = entry;
  slot->read = read;
  slot->lines = lines;
  slot->newlines = newlines;
  if (cache->used * 2 >= cache->capacity) DefinitionsGrow(cache);
}

const SymbolDefinitionSlot* SymbolTableRecall(SymbolTable* table, const char* text, std::size_t length,
                                              unsigned kind, const char* originFile, int originLine) {
  if (table == nullptr || text == nullptr || table->definitions->capacity == 0) return nullptr;
  const std::uint64_t hash = DefinitionHash(text, length, kind, originFile, originLine);
  const SymbolDefinitionSlot* slot = DefinitionSlot(table->definitions, hash, text, length);
  if (slot->text == nullptr) return nullptr;
  const Rule* rule = slot->entry->data;
  const bool sameOrigin = (rule->originFile == nullptr) == (originFile == nullptr) &&
                          (originFile == nullptr || std::strcmp(rule->originFile, originFile) == 0);
  if (rule->kind == kind && rule->originLine == originLine && sameOrigin) return slot;
  return nullptr;
}

Rule* SymbolTableFind(SymbolTable* table, const char* keyText, SymbolEntry*& entry) {
  entry = nullptr;
  if (table == nullptr || keyText == nullptr) return nullptr;
  entry = FindEntry(table, keyText);
  return entry != nullptr && entry->active != 0 ? entry->data : nullptr;
}

namespace {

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
  std::uint32_t h = FoldedIdentChar(c);  // WordHashStep from 0
  ++i;
  for (unsigned f; i < length && (f = FoldedIdentChar(CharAt(text + i))) != 0; ++i) h = h * 131u + f;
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

bool SymbolTableMayMatchAt(const SymbolTable* table, const char* text) {
  if (!SymbolTableMayHoldKeyAt(table, text)) return false;
  const SymbolKeyPrefixes* prefixes = table->prefixes;
  const int c = CharAt(text);
  if ((prefixes->lengths & 1u) != 0 || !IsIdentStart(c) || prefixes->wordInitials[c] != 0) return true;
  // The word, up to the first other character (the NUL at the latest).
  std::uint32_t h = 0;
  std::size_t n = 0;
  for (unsigned f; (f = FoldedIdentChar(CharAt(text + n))) != 0; ++n) h = h * 131u + f;  // WordHashStep
  return HasBit(prefixes->words, KeyWordBit(h, n));
}

SymbolProbe SymbolProbeAt(const char* keyText, const char* text) {
  SymbolProbe probe{keyText, 0};
  if (text == nullptr) return probe;
  const char* p = text;
  while (IsBlank(CharAt(p))) ++p;
  if (*p == '\0') return probe;
  p += TokenLength(p);
  while (IsBlank(CharAt(p))) ++p;
  probe.secondWord = PackFolded(p, 4);
  return probe;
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
  const unsigned char initial = TextInitial(probe.keyText);
  const std::uint32_t plain = BucketOf(initial, 0);
  const std::uint32_t second = probe.secondWord & 0xFFu;
  const std::uint32_t worded = BucketOf(initial, second);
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

int SymbolTableIsDefined(SymbolTable* table, const char* keyText) {
  if (table == nullptr || keyText == nullptr) return 0;
  SymbolEntry* entry = FindEntry(table, keyText);
  return entry != nullptr ? entry->active : 0;
}

int SymbolTableUndefine(SymbolTable* table, const char* keyText) {
  if (table == nullptr || keyText == nullptr) return 0;
  SymbolEntry* entry = FindEntry(table, keyText);
  if (entry == nullptr) return 0;
  entry->active = 0;
  return 1;
}

bool TablesCreate() {
  Tables().defineTable = SymbolTableCreate();
  Tables().translateTable = SymbolTableCreate();
  Tables().commandTable = SymbolTableCreate();
  return Tables().defineTable != nullptr && Tables().translateTable != nullptr && Tables().commandTable != nullptr;
}

void TablesDestroy() {
  SymbolTableDestroy(&Tables().commandTable);
  SymbolTableDestroy(&Tables().translateTable);
  SymbolTableDestroy(&Tables().defineTable);
  MatcherRelease();  // the storage of what the rules' matches took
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
