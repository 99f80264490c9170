// Identifier tables: every definition in definition order, newest last, a
// search tree over the first words kept in one array of numbered nodes
// (node 0 is "no node") that grows 512 nodes at a time and is never
// rebalanced, the searches remembered, and the candidate buckets.
#include "tables/symbol_table.h"

#include <cstring>

#include "rules/matcher.h"
#include "rules/pattern.h"
#include "rules/rule_memory.h"
#include "rules/token_compare.h"
#include "scan/lexicon.h"
#include "scan/text.h"
#include "source/memory.h"
#include "tables/candidates.h"
#include "tables/definition_reuse.h"
#include "vrkpp/vrkerr.h"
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

}  // namespace

const char* SymbolKeyText(const PatternNode* key, char (&single)[2]) {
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

namespace {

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
  std::size_t read = std::strlen(SymbolKeyText(key, single));
  if (key->minLength > 0 && static_cast<std::size_t>(key->minLength) > read) read = static_cast<std::size_t>(key->minLength);
  if (read > table->lookups->longestKey) table->lookups->longestKey = static_cast<std::uint32_t>(read);
}

// The folded first character of the texts a key can match: a word's first
// letter, an operator's first character, a character folded.
unsigned char KeyInitial(const PatternNode* key) {
  char single[2];
  return static_cast<unsigned char>(LowerAscii(CharAt(SymbolKeyText(key, single))));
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

// An entry's bucket: its key's initial and the first letter of its second
// word, or 0 when its second word tells nothing.
std::uint32_t EntryBucket(const SymbolEntry* entry) {
  return SymbolBucketOf(KeyInitial(entry->key), entry->secondMask != 0 ? entry->secondWord & 0xFFu : 0u);
}

void BucketUnlink(SymbolTable* table, SymbolEntry* entry) {
  ListUnlink<&SymbolEntry::newerInBucket, &SymbolEntry::olderInBucket>(table->newestByBucket[entry->bucket], entry);
}

void BucketAppend(SymbolTable* table, SymbolEntry* entry) {
  entry->order = ++table->nextOrder;
  entry->bucket = EntryBucket(entry);
  ListAppend<&SymbolEntry::newerInBucket, &SymbolEntry::olderInBucket>(table->newestByBucket[entry->bucket], entry);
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
    DefinitionReuseCreate(table);
    table->memory = RuleMemoryCreate();
    TableArraysCreate(table);
    table->lookups->generation = 1;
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
  DefinitionReuseDestroy(*table);
  RuleMemoryDestroy((*table)->memory);  // the rules compiled there are gone
  ndbgfree(*table);
  *table = nullptr;
  DefinitionRunsForget();  // a run may name the entries just freed
}

// Appends a definition keyed by `keyNode` as a new entry, the newest. What
// can run out of memory comes first (the entry, the index's node, the
// filing of the rule): a stop leaves the table as it was, and the rule the
// caller's.
int SymbolTableInsert(SymbolTable* table, PatternNode* keyNode, Rule* data, std::uint64_t origin) {
  if (table == nullptr || keyNode == nullptr) return 0;
  ScopeGuard<void, ndbgfree> block(MemoryAllocZeroed(1, sizeof(SymbolEntry)));
  auto* entry = static_cast<SymbolEntry*>(block.held);
  entry->key = keyNode;
  entry->data = data;
  entry->active = 1;
  IndexReserveNode(table->index);
  if (data != nullptr) DefinitionReuseFile(table, entry, origin);
  block.release();
  SymbolEntrySetSecondWord(entry, data);
  EntryAppend(table, entry);
  SymbolKeyPrefixesAdd(table->prefixes, keyNode);
  char single[2];
  entry->indexNode = IndexInsert(table->index, keyNode, SymbolKeyText(keyNode, single), entry);
  LookupsForget(table, keyNode);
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

Rule* SymbolTableFind(SymbolTable* table, const char* keyText, SymbolEntry*& entry) {
  entry = nullptr;
  if (table == nullptr || keyText == nullptr) return nullptr;
  entry = FindEntry(table, keyText);
  return entry != nullptr && entry->active != 0 ? entry->data : nullptr;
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
