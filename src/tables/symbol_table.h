// Identifier tables: definitions kept in definition order, with a search
// tree on the first word leading to the newest definition of a key. Keys are
// compared with the matcher's token comparisons.
#pragma once
#include <cstddef>
#include <cstdint>
#include "vrk_limits.h"
#include "source/context.h"

struct PatternNode;
struct Rule;
struct RuleMemory;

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

// The rules of a table by fingerprint, to recognise a rule defined again;
// and the first rule of each origin by its origin key (the same slots).
struct SymbolRuleSlot {
  std::uint64_t fingerprint;
  SymbolEntry* entry;  // null: a free slot
};

struct SymbolRuleSet {
  SymbolRuleSlot* slots;
  std::uint32_t capacity;  // a power of two
  std::uint32_t used;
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

// Definitions remembered by a key that names the text they were compiled
// from, with the entry that holds the rule and how far the compilers read.
struct SymbolDefinitionSlot {
  std::uint64_t hash;
  char* text;  // owned key; null: a free slot
  SymbolEntry* entry;
  std::uint32_t length;
  std::uint32_t read;   // characters the compilers consumed
  std::int32_t lines;   // line ends among them
  std::uint32_t newlines;  // line ends the compilers wrote to the output
};

struct SymbolDefinitionCache {
  SymbolDefinitionSlot* slots;  // null until the first definition is remembered
  std::uint32_t capacity;  // a power of two, 0 while there are no slots
  std::uint32_t used;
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

// What a candidate search knows of the text a rule is to match at: the key
// text (a token, or the statement the key word begins) and the first
// letters of the word after the key, packed as SymbolEntry::secondWord.
struct SymbolProbe {
  const char* keyText;
  std::uint32_t secondWord;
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
// (tables/definition_runs.h), which may name its entries. Null is ignored.
void SymbolTableDestroy(SymbolTable** table);
// Appends a definition keyed by `keyNode` as the newest entry, except that
// a rule identical to one the table holds (the same header read again
// before the next source) is recognised: the new copy is freed, and the held entry
// becomes the newest and active again. Every lookup then gives what a new
// entry would: an older identical copy is only reached after the newer one
// has failed on the same text. 1, or 0 for a null table or key; the table
// owns `data` in both cases.
int SymbolTableDefine(SymbolTable* table, PatternNode* keyNode, Rule* data);
// The newest definition whose key equals the word at `keyText`: sets
// `entry` (null when none) and returns its rule when active, else null.
Rule* SymbolTableFind(SymbolTable* table, const char* keyText, SymbolEntry*& entry);
// The first place in the first `length` characters of `text` (a
// NUL-terminated statement line, split as the token passes split it) at
// which a token that begins there may be matched by a rule of the table: a
// key begins at a place where a token may begin, or a word there is a
// beginning of a key word that its comparison accepts. `length` when there
// is none (also for a null table or text): no token that begins before it
// can be matched.
std::size_t SymbolTableFirstKeyPlace(const SymbolTable* table, const char* text, std::size_t length);
// False when no key of the table can match a text that begins as `text`
// does (no key begins with its first character, case folded); true when
// one may.
bool SymbolTableMayHoldKeyAt(const SymbolTable* table, const char* text);
// False also when the text begins with a word that is no beginning of a
// key word that its comparison accepts: no rule of the table can match a
// text that begins so.
bool SymbolTableMayMatchAt(const SymbolTable* table, const char* text);
// The probe of a rule match at `text` (blanks, then the key token, then
// blanks, then the second word), with `keyText` as the key.
SymbolProbe SymbolProbeAt(const char* keyText, const char* text);
// An upper bound on the characters from `text` that SymbolProbeAt reads.
std::size_t SymbolProbeReach(const char* text);
// False when the entry's rule cannot match the probed text because its
// second word cannot stand there; true when it may.
bool SymbolEntryMayMatch(const SymbolEntry* entry, const SymbolProbe& probe);
// The next older definition (from `entry`, or the newest when null) whose
// key matches the probe's key, active or not, passing over the entries
// whose rules cannot match the probed text: the next candidate that could
// match; sets `entry`, null when none.
Rule* SymbolTableNextCandidate(SymbolTable* table, const SymbolProbe& probe, SymbolEntry*& entry);
// The rules that may match at one place of a text: the candidates of one
// key, newest first, with every filter of the table behind them (the key
// places of the text, the key itself, the word after it). The line
// processor tries them in this order; it needs no other call of the table.
struct SymbolCandidates {
  SymbolTable* table;
  SymbolEntry* entry;  // the entry of the candidate given last
  SymbolProbe probe;
};
// The first candidate of `table` for the key token that begins `keyText`
// (the token itself, or the statement it begins) matched at `position`
// (where the token stands in the text); null when there is none: the
// text's places hold no key, the newest definition of the key is not
// active, or no definition's second word can stand there.
// `candidates` is set when a candidate is given. Inline: most places of a
// text hold no key, and that is found first.
inline Rule* SymbolCandidatesFirst(SymbolCandidates& candidates, SymbolTable* table, const char* keyText,
                                   const char* position);
// The candidate after the one given last, null when none is left.
Rule* SymbolCandidatesNext(SymbolCandidates& candidates);
// `rule` (of `candidates.entry`) when its second word can stand at the
// probed place, else the next candidate that can; null when none is left.
Rule* SymbolCandidatesFrom(SymbolCandidates& candidates, Rule* rule);
// Makes a held entry the newest and active again, as SymbolTableDefine does
// for a rule identical to the one it holds.
void SymbolTableRenew(SymbolTable* table, SymbolEntry* entry);
// Remembers that compiling the definition that `key` names (its `length`
// bytes: which text, and where in it) stored the rule of `entry`, reading
// `read` characters with `lines` line ends and writing `newlines` of them.
void SymbolTableRemember(SymbolTable* table, const char* key, std::size_t length, SymbolEntry* entry,
                         std::uint32_t read, std::int32_t lines, std::uint32_t newlines);
// The slot remembered for `key`, when its rule has the kind and origin given
// (so compiling that text again would give that same rule); else null.
const SymbolDefinitionSlot* SymbolTableRecall(SymbolTable* table, const char* key, std::size_t length, unsigned kind,
                                              const char* originFile, int originLine);
// The active flag of the entry the index finds for `keyText`, or 0.
int SymbolTableIsDefined(SymbolTable* table, const char* keyText);
// Switches off the entry the index finds; 1 when there was one.
int SymbolTableUndefine(SymbolTable* table, const char* keyText);

inline Rule* SymbolCandidatesFirst(SymbolCandidates& candidates, SymbolTable* table, const char* keyText,
                                   const char* position) {
  if (!SymbolTableMayMatchAt(table, keyText)) return nullptr;
  candidates.table = table;
  candidates.entry = nullptr;
  Rule* rule = SymbolTableFind(table, keyText, candidates.entry);
  if (rule == nullptr) return nullptr;
  candidates.probe = SymbolProbeAt(keyText, position);
  return SymbolCandidatesFrom(candidates, rule);
}
