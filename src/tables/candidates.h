// The candidates at a place of a text: "the entries of a table that may
// match here", with every filter behind them. A table notes each key it
// stores in the filters (the letters the texts it matches begin with, the
// beginnings of its words, the word after it); a search passes over the
// places and the entries that no key can match.
#pragma once
#include <cstddef>
#include <cstdint>
#include "tables/symbol_table.h"

// Notes the letters every text the key matches begins with (a character
// key its one character, an operator its first, a word its first letters
// up to its minimum length) and the beginnings of its key word.
void SymbolKeyPrefixesAdd(SymbolKeyPrefixes* prefixes, const PatternNode* key);
// Sets the entry's second word: when `rule` begins with two words and
// compares at least the first min(M, 4) letters of the second (M its
// minimum length), the letters every text it matches shows there.
void SymbolEntrySetSecondWord(SymbolEntry* entry, const Rule* rule);

// What a candidate search knows of the text a rule is to match at: the key
// text (a token, or the statement the key word begins) and the first
// letters of the word after the key, packed as SymbolEntry::secondWord.
struct SymbolProbe {
  const char* keyText;
  std::uint32_t secondWord;
};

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
// What a pass's token array found of a key token that is a word with no
// "&" in it: its length and its folded hash (FoldedWordHashStep).
struct SymbolKeyWord {
  std::uint32_t length;
  std::uint32_t hash;
};
// SymbolTableMayMatchAt for a text that begins with the word `word`.
bool SymbolTableMayMatchWord(const SymbolTable* table, const char* text, const SymbolKeyWord& word);
// The probe of a rule match at `text` (blanks, then the key token, then
// blanks, then the second word), with `keyText` as the key.
SymbolProbe SymbolProbeAt(const char* keyText, const char* text);
// The probe of a rule match whose key token ends at `keyEnd`.
SymbolProbe SymbolProbeAfterKey(const char* keyText, const char* keyEnd);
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
// SymbolCandidatesFirst for a key token that is the word `word`, as a
// pass's token array found it: the word is not measured again.
Rule* SymbolCandidatesFirstWord(SymbolCandidates& candidates, SymbolTable* table, const char* keyText,
                                const char* position, const SymbolKeyWord& word);
// The candidate after the one given last, null when none is left.
Rule* SymbolCandidatesNext(SymbolCandidates& candidates);
// `rule` (of `candidates.entry`) when its second word can stand at the
// probed place, else the next candidate that can; null when none is left.
Rule* SymbolCandidatesFrom(SymbolCandidates& candidates, Rule* rule);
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
