// Identifier tables: definitions kept in definition order, with a search
// tree on the first word leading to the newest definition of a key. Keys are
// compared with the matcher's token comparisons. The candidates at a place
// of a text are found through tables/candidates.h; a definition read again
// is recognised, and every compiled rule stored, through
// tables/definition_reuse.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include "vrk_limits.h"
#include "source/context.h"

struct PatternNode;
struct Rule;
struct RuleMemory;
struct SymbolRuleSet;          // tables/definition_reuse.cpp
struct SymbolDefinitionCache;  // tables/definition_reuse.cpp

struct SymbolEntry {
  PatternNode* key;     // first node of the definition's source pattern
  Rule* data;           // owned
  std::int32_t active;  // 1 when made, 0 after #undef
  SymbolEntry* newer;
  SymbolEntry* older;
  // When the rule begins with two words: the first letters of its second
  // word that every text it matches shows there (up to four, case folded,
  // packed), and the mask of those letters; a mask of 0 tells nothing.
  std::uint32_t secondWord;
  std::uint32_t secondMask;
  // The entries of the same candidate bucket (first letters of key and of
  // second word), in definition order, which `order` numbers (newer, higher).
  SymbolEntry* newerInBucket;
  SymbolEntry* olderInBucket;
  std::uint32_t order;
  std::uint32_t bucket;  // the candidate bucket, noted while the entry is in it
  // The index node that holds the entry's key: the search for that key
  // always ends there, since the tree only grows at its leaves.
  std::uint32_t indexNode;
  bool fingerprinted;  // the rule is in the table's set by fingerprint
};

// An index node: key, newest entry for the key, and the node numbers to
// continue with on a positive and on a negative comparison (0: none).
struct SymbolIndexNode {
  PatternNode* key;
  SymbolEntry* value;
  std::uint32_t positive;
  std::uint32_t negative;
};

struct SymbolIndex {
  SymbolIndexNode* nodes;
  std::uint32_t root;
  std::uint32_t nextFree;
  std::uint32_t lastUsable;
  std::uint32_t capacity;
};

// Index searches remembered by their key text: a search depends only on the
// text and the index, so a slot holds while no definition has been stored
// since (its generation is the cache's). A search reads only the first
// token and as many characters as the longest key, so a text (a token, or
// a statement) is remembered by that much, or by all of it when it is
// shorter, when that is short enough.
struct SymbolLookupSlot {
  std::uint32_t generation;  // 0: never filled
  std::uint32_t length;
  char text[kLookupTextCapacity];
  SymbolEntry* entry;        // what the search found, null for nothing
};

struct SymbolLookupCache {
  std::uint32_t generation;  // raised by every change of the index
  std::uint32_t longestKey;  // the most characters a key comparison reads of its own key
  SymbolLookupSlot slots[kLookupCacheSlots];
};

// The letters every text a key matches begins with (up to three, case
// folded: a key's minimum length or fewer), hashed by their count and
// letters; `lengths` has bit k set when some key gives k letters, bit 0 when
// a key gives none (it may match anywhere).
struct SymbolKeyPrefixes {
  std::uint32_t bits[kKeyPrefixBits / 32];
  std::uint32_t lengths;
  unsigned char begins[256];         // 1 for a byte that folds to the first character of a key
  std::uint32_t singles[256 / 32];   // those of the keys that give one letter
  std::uint32_t pairs[65536 / 32];   // the first two letters of the keys that give more
  // The beginnings of the key words, hashed with their length (KeyWordBit);
  // and the letters (and "_") with which a character key makes every word
  // that begins with them a possible key.
  std::uint32_t words[kKeyWordBits / 32];
  unsigned char wordInitials[256];
  // The bytes `begins` holds, as a string while they are few enough (at
  // most kKeyBeginSetLength, none a NUL), and how many there are.
  char beginSet[kKeyBeginSetLength + 1];
  std::uint32_t beginCount;
};

struct SymbolTable {
  SymbolEntry* oldest;
  SymbolEntry* newest;
  SymbolIndex* index;
  SymbolRuleSet* rules;    // by fingerprint: the rules whose origin another rule shares
  SymbolRuleSet* origins;  // by origin key: the first rule of each origin
  SymbolLookupCache* lookups;
  SymbolKeyPrefixes* prefixes;
  SymbolEntry** newestByBucket;  // kCandidateBuckets chains
  std::uint32_t nextOrder;
  SymbolDefinitionCache* definitions;
  RuleMemory* memory;  // where the rules stored here are compiled (rules/rule_memory.h)
};

// The three tables of an installation, from its creation to its removal.
struct SymbolTables {
  SymbolTable* defineTable = nullptr;     // #define and DMM_defineIdent
  SymbolTable* translateTable = nullptr;  // #translate, #xtranslate
  SymbolTable* commandTable = nullptr;    // #command, #xcommand
};
// The tables of the context in use.
inline SymbolTables& Tables() { return ContextPartOf<SymbolTables>(PartSymbolTables); }

// Creates the three tables; false when one could not be made (those made
// stay, for TablesDestroy).
bool TablesCreate();
// Destroys the three tables that exist and leaves them null.
void TablesDestroy();

SymbolTable* SymbolTableCreate();
// Destroys every entry with its rule, the index, the rule memory and the
// table; sets *table to null, and forgets the remembered runs of definitions
// (tables/definition_reuse.h), which may name its entries. Null is ignored.
void SymbolTableDestroy(SymbolTable** table);
// Appends a definition keyed by `keyNode` as a new entry, the newest, its
// rule filed under `origin` (RuleOriginKey of `data`, which the caller has
// looked it up by); 1, or 0 for a null table or key. For the tables' own
// modules: every other caller stores through DefinitionStore or
// SymbolTableDefine (tables/definition_reuse.h), which recognise a rule the
// table holds.
int SymbolTableInsert(SymbolTable* table, PatternNode* keyNode, Rule* data, std::uint64_t origin);
// The newest definition whose key equals the word at `keyText`: sets
// `entry` (null when none) and returns its rule when active, else null.
Rule* SymbolTableFind(SymbolTable* table, const char* keyText, SymbolEntry*& entry);
// Makes a held entry the newest and active again, as SymbolTableDefine
// (tables/definition_reuse.h) does for a rule identical to the one it holds.
void SymbolTableRenew(SymbolTable* table, SymbolEntry* entry);
// The active flag of the entry the index finds for `keyText`, or 0.
int SymbolTableIsDefined(SymbolTable* table, const char* keyText);
// Switches off the entry the index finds; 1 when there was one.
int SymbolTableUndefine(SymbolTable* table, const char* keyText);

// The text a key node stands for: an operator's spelling, a single
// character, or the node's word. `single` holds a one-character text.
const char* SymbolKeyText(const PatternNode* key, char (&single)[2]);
// The candidate bucket of a key whose folded initial is `initial` and whose
// second word begins with `secondLetter` (0: its second word tells nothing):
// the low five bits of each letter (folded, so that every pair of letters
// or "_" has a bucket of its own; a digit or another character shares one).
inline std::uint32_t SymbolBucketOf(unsigned char initial, std::uint32_t secondLetter) {
  static_assert(kCandidateBuckets == 32 * 32, "five bits of each letter");
  return (static_cast<std::uint32_t>(initial) & 31u) << 5 | (secondLetter & 31u);
}
