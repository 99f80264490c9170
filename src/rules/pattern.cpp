// The compiled form of rules and definitions: creating, linking, copying,
// clearing and destroying pattern nodes, lists, marker records and rules.
// Copies in stop lists share the marker record or clause of their original
// and never free it, so every record is released once, by its owner.
#include "rules/pattern.h"
#include "source/context.h"

#include <cstdio>
#include <cstring>

#include "source/diagnostics.h"
#include "rules/rule_memory.h"
#include "source/memory.h"
#include "source/source_file.h"
#include "vrkpp/vrkerr.h"
#include "vrk_list.h"

namespace {

bool IsTextKind(std::uint16_t elementKind) {
  return elementKind == PAT_STRING || elementKind == PAT_LIST || elementKind == PAT_TEXT ||
         elementKind == PAT_PARAM;
}

// A copy of the `length` characters of `text` where its rule lives (a rule
// memory or the heap).
char* CopyText(const char* text, std::size_t length, bool inRuleMemory) {
  bool fromMemory = false;
  char* copy = inRuleMemory ? static_cast<char*>(RuleMemoryTake(length + 1, fromMemory))
                            : static_cast<char*>(MemoryAlloc(static_cast<unsigned>(length + 1)));
  std::memcpy(copy, text, length + 1);
  return copy;
}

// A new node with `extra` bytes of room after it (for its text), taken as one part.
PatternNode* NodeAllocate(std::uint16_t elementKind, std::uint16_t ruleKind, std::size_t extra) {
  bool fromMemory = false;
  PatternNode* node = static_cast<PatternNode*>(RuleMemoryTake(sizeof(PatternNode) + extra, fromMemory));
  node->kind = KindWord(elementKind, ruleKind);
  node->ownsValue = true;
  node->inRuleMemory = fromMemory;
  return node;
}

// A node of a text kind holding a copy of the `length` characters of `text`
// (NUL-terminated), whose minimum length is `minLength`.
PatternNode* TextNodeCreate(std::uint16_t elementKind, std::uint16_t ruleKind, const char* text, std::size_t length,
                            std::int16_t minLength) {
  PatternNode* node = NodeAllocate(elementKind, ruleKind, length + 1);
  char* copy = reinterpret_cast<char*>(node + 1);
  std::memcpy(copy, text, length + 1);
  node->value.text = copy;
  node->textLength = static_cast<std::uint32_t>(length);
  node->minLength = minLength;
  return node;
}

void ListLink(PatternList* list, PatternNode* node) {
  LinkAppend(list->first, list->last, node, &PatternNode::prev, &PatternNode::next);
}

// Unlinks `node` of `list` and the nodes after it; they stay chained.
void ListCutFrom(PatternList* list, PatternNode* node) {
  list->last = node->prev;
  if (list->last != nullptr) {
    list->last->next = nullptr;
  } else {
    list->first = nullptr;
  }
}

// MinimumLength of a text whose length is known.
std::int16_t MinimumLengthOf(const char* text, std::size_t length, std::uint16_t ruleKind) {
  if (ruleKind == RuleTranslate || ruleKind == RuleCommand)
    return static_cast<std::int16_t>(length >= 5 && StartsWithNoCase(text, "colou") ? 5 : length > 4 ? 4 : length);
  return static_cast<std::int16_t>(length > INT16_MAX ? INT16_MAX : length);
}

}  // namespace

std::int16_t MinimumLength(const char* text, std::uint16_t ruleKind) {
  return MinimumLengthOf(text, text != nullptr ? std::strlen(text) : 0, ruleKind);
}

PatternList* PatternListCreate(std::uint16_t kind) {
  bool fromMemory = false;
  PatternList* list = static_cast<PatternList*>(RuleMemoryTake(sizeof(PatternList), fromMemory));
  list->kind = kind;
  list->inRuleMemory = fromMemory;
  return list;
}

PatternNode* PatternNodeCreate(std::uint16_t elementKind, std::uint16_t ruleKind, PatternValue value) {
  if (IsTextKind(elementKind)) {
    const char* text = value.text != nullptr ? value.text : "";
    const std::size_t length = std::strlen(text);
    return TextNodeCreate(elementKind, ruleKind, text, length, MinimumLengthOf(text, length, ruleKind));
  }
  PatternNode* node = NodeAllocate(elementKind, ruleKind, 0);
  node->value = value;
  return node;
}

PatternNode* PatternNodeCreateText(std::uint16_t elementKind, std::uint16_t ruleKind, const char* text) {
  PatternValue value;
  value.text = const_cast<char*>(text);  // copied, never written
  return PatternNodeCreate(elementKind, ruleKind, value);
}

PatternNode* PatternNodeCreateCode(std::uint16_t ruleKind, std::uintptr_t code) {
  PatternValue value;
  value.code = code;
  return PatternNodeCreate(PAT_CHAR, ruleKind, value);
}

int PatternListAppend(PatternList* list, std::uint16_t elementKind, PatternValue value) {
  if (list == nullptr) return 0;
  ListLink(list, PatternNodeCreate(elementKind, list->kind, value));
  return 1;
}

int PatternListAppendText(PatternList* list, std::uint16_t elementKind, const char* text) {
  PatternValue value;
  value.text = const_cast<char*>(text);  // copied, never written
  return PatternListAppend(list, elementKind, value);
}

int PatternListAppendCode(PatternList* list, std::uintptr_t code) {
  PatternValue value;
  value.code = code;
  return PatternListAppend(list, PAT_CHAR, value);
}

int PatternListAppendCopy(PatternList* list, const PatternNode* node) {
  if (list == nullptr || node == nullptr) return 0;
  if (list->first != nullptr && list->last == nullptr) {
    PpFatalError(ErrMarkerUnclosed, gContext->source.currentLine, nullptr);
  }
  std::uint16_t elementKind = ElementKindOf(node);
  // A text keeps its length and minimum length: the rule kind is the same.
  PatternNode* copy =
      IsTextKind(elementKind)
          ? TextNodeCreate(elementKind, RuleKindOf(node), node->value.text, node->textLength, node->minLength)
          : PatternNodeCreate(elementKind, RuleKindOf(node), node->value);
  if (elementKind == PAT_MARKER || elementKind == PAT_OPTION) copy->ownsValue = false;
  ListLink(list, copy);
  return 1;
}

void PatternListDropLast(PatternList* list) {
  if (list == nullptr || list->last == nullptr) return;
  PatternNode* node = list->last;
  ListCutFrom(list, node);
  PatternNodeDestroy(node);
}

void PatternListDestroy(PatternList* list) {
  if (list == nullptr) return;
  PatternNode* node = list->first;
  while (node != nullptr) {
    PatternNode* next = node->next;
    PatternNodeDestroy(node);
    node = next;
  }
  RuleMemoryGive(list, list->inRuleMemory);
}

void PatternNodeDestroy(PatternNode* node) {
  if (node == nullptr) return;
  std::uint16_t elementKind = ElementKindOf(node);
  if (elementKind == PAT_MARKER && node->ownsValue) {
    MarkerDestroy(node->value.marker);
  } else if (elementKind == PAT_OPTION && node->ownsValue) {
    PatternListDestroy(node->value.clause);
  }
  if (IsLiteralKind(elementKind) && node->run != nullptr) RuleMemoryGive(node->run, node->run->inRuleMemory);
  RuleMemoryGive(node, node->inRuleMemory);
}

namespace {

// The length of what a literal node writes.
std::size_t LiteralLength(const PatternNode* node) { return ElementKindOf(node) == PAT_CHAR ? 1 : node->textLength; }

// A run of the literal nodes from `first` to `last`, which write `total`
// characters together.
LiteralRun* MakeRun(const PatternNode* first, const PatternNode* last, std::size_t total) {
  bool fromMemory = false;
  auto* run = static_cast<LiteralRun*>(RuleMemoryTake(sizeof(LiteralRun) + total, fromMemory));
  run->inRuleMemory = fromMemory;
  run->last = last;
  run->length = static_cast<std::uint32_t>(total);
  char* at = run->text;
  for (const PatternNode* node = first;; node = node->next) {
    if (ElementKindOf(node) == PAT_CHAR) {
      *at++ = static_cast<char>(node->value.code);
    } else {
      std::memcpy(at, node->value.text, node->textLength);
      at += node->textLength;
    }
    if (node == last) break;
  }
  *at = '\0';
  return run;
}

}  // namespace

void PatternListSeal(PatternList* list) {
  if (list == nullptr) return;
  for (PatternNode* node = list->first; node != nullptr; node = node->next) {
    const std::uint16_t kind = ElementKindOf(node);
    if (kind == PAT_OPTION && node->ownsValue) PatternListSeal(node->value.clause);
    if (!IsLiteralKind(kind) || node->run != nullptr) continue;
    // The run goes on over the literal nodes that follow, their lengths added up on the way.
    PatternNode* last = node;
    std::size_t total = LiteralLength(node);
    while (last->next != nullptr && IsLiteralKind(ElementKindOf(last->next))) {
      last = last->next;
      total += LiteralLength(last);
    }
    node->run = MakeRun(node, last, total);
    node = last;
  }
}

MarkerRecord* MarkerCreate(std::uint8_t type) {
  bool fromMemory = false;
  MarkerRecord* record = static_cast<MarkerRecord*>(RuleMemoryTake(sizeof(MarkerRecord), fromMemory));
  record->type = type;
  record->inRuleMemory = fromMemory;
  return record;
}

void MarkerDestroy(MarkerRecord* record) {
  if (record == nullptr || record->released != 0) return;
  PatternListDestroy(record->words);
  record->words = nullptr;
  record->released = 1;
  PatternListDestroy(record->stopList);
  record->stopList = nullptr;
  RuleMemoryGive(record, record->inRuleMemory);
}

void MarkerMakeInert(MarkerRecord* record) {
  if (record == nullptr) return;
  PatternListDestroy(record->words);
  record->words = nullptr;
  record->type = MarkerInert;
}

Rule* RuleCreate(std::uint16_t kind) {
  bool fromMemory = false;
  Rule* rule = static_cast<Rule*>(RuleMemoryTake(sizeof(Rule), fromMemory));
  rule->kind = kind;
  rule->inRuleMemory = fromMemory;
  return rule;
}

void RuleDestroy(Rule* rule) {
  if (rule == nullptr) return;
  PatternListDestroy(rule->source);
  PatternListDestroy(rule->result);
  RuleMemoryGive(rule->originFile, rule->inRuleMemory);
  RuleMemoryGive(rule, rule->inRuleMemory);
}

void RuleSetOrigin(Rule* rule, const char* file, int line) {
  if (rule == nullptr) return;
  RuleMemoryGive(rule->originFile, rule->inRuleMemory);
  rule->originFile = file != nullptr ? CopyText(file, std::strlen(file), rule->inRuleMemory) : nullptr;
  rule->originLine = line;
}

const char* RuleKindName(unsigned kind) {
  switch (kind) {
    case RuleXTranslate: return "#xtranslate";
    case RuleTranslate: return "#translate";
    case RuleXCommand: return "#xcommand";
    case RuleCommand: return "#command";
    default: return "#define";
  }
}

void RuleOriginText(const Rule* rule, char* out, std::size_t size) {
  if (rule->originFile == nullptr)
    std::snprintf(out, size, "<command line>");
  else if (rule->originLine <= 0)
    std::snprintf(out, size, "%s", rule->originFile);
  else
    std::snprintf(out, size, "%s:%d", rule->originFile, static_cast<int>(rule->originLine));
}
