// The compiled form of rules and definitions: doubly linked lists of
// pattern nodes, marker records, and the operations that build, copy,
// clear and destroy them.
#pragma once
#include <cstddef>
#include <cstdint>
#include "scan/lexicon.h"
#include "vrk_limits.h"
#include "vrk_scope_guard.h"

// Rule kinds; every list and node carries one.
enum RuleKind : std::uint16_t {
  RuleXTranslate = 0,
  RuleTranslate = 1,
  RuleXCommand = 2,
  RuleCommand = 4,
  RuleDefine = 8,  // #define and every word list
};

// Element kinds, kept in the high byte of a node's kind word.
enum ElementKind : std::uint16_t {
  PAT_CHAR = 0x100,
  PAT_STRING = 0x200,
  PAT_LIST = 0x300,
  PAT_TEXT = 0x400,
  PAT_PARAM = 0x800,
  PAT_MARKER = 0x1000,
  PAT_OPTION = 0x1100,
};
inline constexpr std::uint16_t kElementKindMask = 0xFF00;
inline constexpr std::uint16_t kRuleKindMask = 0x00FF;

// Operator codes of PAT_CHAR nodes (other PAT_CHAR values are characters;
// 0 in a stop list stands for the end of the statement).
// Each is the lexicon's operator (spelling and dotted forms) plus a base.
inline constexpr std::uintptr_t kOperatorCodeBase = 0x101;
enum OperatorCode : std::uintptr_t {
  OpAssign = kOperatorCodeBase + LexAssign,  // ":=" (0x101)
  OpTrue = kOperatorCodeBase + LexTrue,      // ".t." / ".y." (0x102)
  OpFalse = kOperatorCodeBase + LexFalse,    // ".f." / ".n." (0x103)
  OpAnd = kOperatorCodeBase + LexAnd,        // 0x104
  OpOr = kOperatorCodeBase + LexOr,          // 0x105
  OpNot = kOperatorCodeBase + LexNot,        // 0x106
};
static_assert(OpAssign == 0x101 && OpNot == 0x106, "operator codes are fixed by the rule data model");
// The lexicon's operator that `code` stands for, or -1 for a character.
inline int LexOperatorOfCode(std::uintptr_t code) {
  return code >= OpAssign && code <= OpNot ? static_cast<int>(code - kOperatorCodeBase) : -1;
}

enum MarkerType : std::uint8_t {
  MarkerInert = 0,       // a marker reported as malformed: matches nothing, writes nothing
  MarkerRegular = 1,     // <name>, <(name)>
  MarkerList = 2,        // <name,...>
  MarkerRestricted = 3,  // <name: word, word>
  MarkerWild = 4,        // <*name*>
  MarkerBlank = 5,       // <#name>
  ResultRegular = 6,     // <name>
  ResultDumb = 7,        // #<name>
  ResultNormal = 8,      // <"name">
  ResultSmart = 9,       // <(name)>
  ResultBlockify = 10,   // <{name}>, <[name]>
  ResultLogify = 11,     // <.name.>
};

// What each marker type is, one row per type in MarkerType order. A new
// type is a row here and its case in the matcher (match markers) or in
// substitution (result markers).
struct MarkerTypeProperties {
  const char* dumpName;  // the word of the pattern dump
  bool result;           // a result marker: linked to a match marker, writes its values
  bool stopped;          // a match marker whose text ends where a stop list matches
  const char* absent;    // what a result marker writes for a match marker that took nothing
};
inline constexpr MarkerTypeProperties kMarkerTypes[] = {
    {"inert", false, false, ""},      {"regular", false, true, ""},  {"list", false, true, ""},
    {"restricted", false, true, ""},  {"wild", false, false, ""},    {"blank", false, false, ""},
    {"result", true, false, ""},      {"dumb", true, false, "\"\""}, {"normal", true, false, ""},
    {"smart", true, false, ""},       {"blockify", true, false, ""}, {"logify", true, false, ".F."},
};
static_assert(sizeof kMarkerTypes / sizeof kMarkerTypes[0] == ResultLogify + 1, "one row per marker type");
// The row of `type`; a value outside the set reads as the inert type.
inline const MarkerTypeProperties& MarkerTypeOf(std::uint8_t type) {
  return kMarkerTypes[type <= ResultLogify ? type : static_cast<std::uint8_t>(MarkerInert)];
}

struct PatternList;
struct PatternNode;

struct MarkerRecord {
  std::uint8_t type;               // MarkerType
  char name[kMarkerNameCapacity];  // at most 16 characters
  PatternList* stopList;           // owned; stopped match markers only
  PatternList* words;              // owned; restricted markers only
  std::int32_t released;           // 1 while being destroyed
  bool inRuleMemory;               // the record lives in a rule memory (rules/rule_memory.h)
};

// What a node's value holds depends on its element kind.
union PatternValue {
  std::uintptr_t code;   // PAT_CHAR
  char* text;            // PAT_STRING, PAT_LIST, PAT_TEXT, PAT_PARAM (owned)
  MarkerRecord* marker;  // PAT_MARKER (owned, or shared by a copy)
  PatternList* clause;   // PAT_OPTION (owned, or shared by a copy)
};

struct LiteralRun;

struct PatternNode {
  std::uint16_t kind;       // element kind | rule kind
  std::int16_t minLength;   // minimum significant length of a word
  std::uint32_t textLength;  // text kinds: the length of `value.text`; 0 for the others
  PatternValue value;
  union {
    const PatternNode* link;  // a PAT_MARKER of a result pattern or PAT_PARAM of a #define body:
                              // the source node of the same name (null when unbound)
    LiteralRun* run;          // a literal node of a sealed result pattern or #define body (owned), see below
  };
  PatternNode* clause;     // the PAT_OPTION node whose clause holds this node
  PatternNode* next;
  PatternNode* prev;
  bool ownsValue;          // false for copies of markers and clauses, which share them; text is always owned
  bool inRuleMemory;       // the node lives in a rule memory (rules/rule_memory.h)
};
// The text of a text kind is owned by its node, and lives in the node's own
// part, right after it: it goes when the node goes.
// Which member of the union a node uses follows from its element kind:
// literal kinds (IsLiteralKind) the run, markers and parameters the link;
// every other node leaves it null. Matching never writes a node: what a
// match takes lives in a match record (rules/match_record.h).

struct PatternList {
  std::uint16_t kind;  // RuleKind given to appended nodes
  PatternNode* first;
  PatternNode* last;
  bool inRuleMemory;   // the record lives in a rule memory (rules/rule_memory.h)
};

struct Rule {
  std::uint16_t kind;   // RuleKind
  PatternList* source;  // owned
  PatternList* result;  // owned
  char* originFile;     // owned copy of the file that defined it; null when a host defined it
  std::int32_t originLine;  // the line of that file where the definition began
  bool inRuleMemory;        // the record and its origin live in a rule memory (rules/rule_memory.h)
};

// The kind word of a node: element kind in the high byte, rule kind in the low.
inline constexpr std::uint16_t KindWord(std::uint16_t elementKind, std::uint16_t ruleKind) {
  return static_cast<std::uint16_t>(elementKind | ruleKind);
}
inline std::uint16_t ElementKindOf(const PatternNode* node) { return node->kind & kElementKindMask; }
inline std::uint16_t RuleKindOf(const PatternNode* node) { return node->kind & kRuleKindMask; }
// The literal nodes of a result pattern or #define body (characters and
// texts; not parameters, markers or clauses) that follow one another,
// written as one text. Held, owned, by the first of them once its list is
// sealed (PatternListSeal); the others leave their run null.
struct LiteralRun {
  const PatternNode* last;  // the run's last node
  std::uint32_t length;     // of `text`
  bool inRuleMemory;        // the run lives in a rule memory (rules/rule_memory.h), as its rule does
  char text[1];             // the nodes' characters and texts in order, NUL-terminated (the record is sized to hold them)
};
inline bool IsLiteralKind(std::uint16_t elementKind) {
  return elementKind == PAT_CHAR || elementKind == PAT_STRING || elementKind == PAT_LIST || elementKind == PAT_TEXT;
}

PatternList* PatternListCreate(std::uint16_t kind);
// A new unlinked node; text kinds copy `text`, PAT_CHAR stores `code`,
// PAT_MARKER / PAT_OPTION take ownership of the record / clause.
PatternNode* PatternNodeCreate(std::uint16_t elementKind, std::uint16_t ruleKind, PatternValue value);
PatternNode* PatternNodeCreateText(std::uint16_t elementKind, std::uint16_t ruleKind, const char* text);
PatternNode* PatternNodeCreateCode(std::uint16_t ruleKind, std::uintptr_t code);
// Appends a new node of the list's kind; 0 for a null list.
int PatternListAppend(PatternList* list, std::uint16_t elementKind, PatternValue value);
int PatternListAppendText(PatternList* list, std::uint16_t elementKind, const char* text);
int PatternListAppendCode(PatternList* list, std::uintptr_t code);
// Appends a copy of `node` keeping its rule kind: text copied, marker
// record or clause shared. 0 when either is null; fatal 509 for a broken list.
int PatternListAppendCopy(PatternList* list, const PatternNode* node);
// Unlinks and destroys the last node; nothing for a null or empty list.
void PatternListDropLast(PatternList* list);
// Destroys every node, then the list; null is ignored.
void PatternListDestroy(PatternList* list);
// Releases what the node owns (its LiteralRun included), then the node.
void PatternNodeDestroy(PatternNode* node);
// Seals a result pattern or #define body after its compilation: the first
// node of each run of literal nodes, in nested clauses too, is given its
// LiteralRun. The list must not change afterwards. Null is ignored.
void PatternListSeal(PatternList* list);
// A new record of `type` with an empty name and no lists.
MarkerRecord* MarkerCreate(std::uint8_t type);
// Destroys a marker record once (guarded by `released`), with its word list
// and stop list; null is ignored.
void MarkerDestroy(MarkerRecord* record);
// Turns a malformed marker into an inert one: its word list is freed and its
// type becomes MarkerInert; the name stays.
void MarkerMakeInert(MarkerRecord* record);
// A new rule of `kind` with no patterns.
Rule* RuleCreate(std::uint16_t kind);
// Destroys the rule with its two lists; null is ignored.
void RuleDestroy(Rule* rule);
// Records where `rule` was defined: a copy of `file` (null: given by a host)
// and `line`, replacing an earlier record.
void RuleSetOrigin(Rule* rule, const char* file, int line);
// The directive that makes a rule of this kind ("#command", "#define", ...).
const char* RuleKindName(unsigned kind);
// Writes "FILE:LINE" of the rule's definition ("<command line>" for a rule a
// host defined) into `out` (at most size - 1 characters and a NUL).
void RuleOriginText(const Rule* rule, char* out, std::size_t size);
// The minimum significant length of `text` under `ruleKind`.
std::int16_t MinimumLength(const char* text, std::uint16_t ruleKind);

// Owns a list until the scope ends, so that a stop frees it.
using PatternListGuard = ScopeGuard<PatternList, PatternListDestroy>;
// Owns a marker record until it is handed to a node.
using MarkerGuard = ScopeGuard<MarkerRecord, MarkerDestroy>;

// Owns a rule until it is stored in a table.
using RuleGuard = ScopeGuard<Rule, RuleDestroy>;
