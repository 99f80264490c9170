// The identity of compiled rules, for a table that recognises a rule read a
// second time (the standard header is read again before every source). The
// stop lists of markers are not compared: they are built from the pattern.
#include "rules/rule_identity.h"

#include <cstring>

#include "rules/pattern.h"

namespace {

// Gives a compiled rule two 64-bit keys and an exact comparison. RuleFingerprint hashes the kind,
// both patterns and the origin, descending through HashList and HashNode; RuleOriginKey hashes the
// kind and origin alone. Equal keys only suggest a match, and RulesIdentical decides by walking
// both rules in step. What the hash reads must also be compared there, or identical rules could
// get different fingerprints.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

void HashBytes(std::uint64_t& h, const void* data, std::size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= kFnvPrime;
  }
}

// A number mixes in with one step.
void HashNumber(std::uint64_t& h, std::uint64_t value) {
  h ^= value + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h *= kFnvPrime;
}

// The NUL is hashed too, so that "ab" then "c" differs from "a" then "bc". Null takes a number
// step instead, which keeps it apart from an empty text.
void HashText(std::uint64_t& h, const char* text) {
  if (text != nullptr) HashBytes(h, text, std::strlen(text) + 1);
  else HashNumber(h, 0);
}

void HashList(std::uint64_t& h, const PatternList* list);

void HashNode(std::uint64_t& h, const PatternNode* node) {
  HashNumber(h, node->kind);
  // The cast drops the sign extension: a minimum of -1 enters as 65535.
  HashNumber(h, static_cast<std::uint16_t>(node->minLength));
  switch (ElementKindOf(node)) {
    case PAT_CHAR: HashNumber(h, node->value.code); break;
    case PAT_MARKER:
      HashNumber(h, node->value.marker->type);
      HashText(h, node->value.marker->name);
      HashList(h, node->value.marker->words);
      break;
    case PAT_OPTION: HashList(h, node->value.clause); break;
    default: HashText(h, node->value.text); break;
  }
}

void HashList(std::uint64_t& h, const PatternList* list) {
  if (list == nullptr) {
    HashNumber(h, 0);
    return;
  }
  HashNumber(h, list->kind);
  for (const PatternNode* n = list->first; n != nullptr; n = n->next) HashNode(h, n);
  // The end mark keeps nesting visible. Without it, a clause holding a and followed by b would mix
  // in the same numbers as a clause holding a and b. It also separates an empty list of kind 0
  // from a null list.
  HashNumber(h, 1);
}

bool TextsEqual(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(a, b) == 0;
}

// The name of the source node a result marker or define-body parameter is
// linked to. For two rules whose sources are the same, equal names mean the
// same place.
const char* LinkName(const PatternNode* target) {
  return ElementKindOf(target) == PAT_MARKER ? target->value.marker->name : target->value.text;
}

// The links of two rules point into two different source patterns, so their addresses say nothing.
// Two unbound nodes are equal; a bound and an unbound one are not.
bool LinksEqual(const PatternNode* a, const PatternNode* b) {
  const PatternNode* x = a->link;
  const PatternNode* y = b->link;
  if (x == nullptr || y == nullptr) return x == y;
  return ElementKindOf(x) == ElementKindOf(y) && TextsEqual(LinkName(x), LinkName(y));
}

bool ListsEqual(const PatternList* a, const PatternList* b, bool linked);

bool NodesEqual(const PatternNode* a, const PatternNode* b, bool linked) {
  if (a->kind != b->kind || a->minLength != b->minLength) return false;
  const std::uint16_t kind = ElementKindOf(a);
  // The kind test must come before the link is read: a literal node keeps its LiteralRun in the
  // same union, and LinksEqual would take that for a node.
  if (linked && (kind == PAT_MARKER || kind == PAT_PARAM) && !LinksEqual(a, b)) return false;
  switch (kind) {
    case PAT_CHAR: return a->value.code == b->value.code;
    case PAT_MARKER: {
      const MarkerRecord* x = a->value.marker;
      const MarkerRecord* y = b->value.marker;
      return x->type == y->type && std::strcmp(x->name, y->name) == 0 && ListsEqual(x->words, y->words, false);
    }
    case PAT_OPTION: return ListsEqual(a->value.clause, b->value.clause, linked);
    default: return TextsEqual(a->value.text, b->value.text);
  }
}

bool ListsEqual(const PatternList* a, const PatternList* b, bool linked) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->kind != b->kind) return false;
  const PatternNode* x = a->first;
  const PatternNode* y = b->first;
  for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
    if (!NodesEqual(x, y, linked)) return false;
  // Both must end together: a b against a b c leaves y on c and is unequal.
  return x == nullptr && y == nullptr;
}

}  // namespace

std::uint64_t RuleFingerprint(const Rule* rule) {
  std::uint64_t h = kFnvOffset;
  if (rule == nullptr) return h;
  HashNumber(h, rule->kind);
  HashList(h, rule->source);
  HashList(h, rule->result);
  HashText(h, rule->originFile);
  HashNumber(h, static_cast<std::uint32_t>(rule->originLine));
  return h;
}

// Rules of one kind defined on the same line of the same file share this key, whatever their
// patterns hold.
std::uint64_t RuleOriginKey(const Rule* rule) {
  std::uint64_t h = kFnvOffset;
  if (rule == nullptr) return h;
  HashNumber(h, rule->kind);
  HashText(h, rule->originFile);
  HashNumber(h, static_cast<std::uint32_t>(rule->originLine));
  return h;
}

// Two null rules are not identical, though their fingerprints are equal.
bool RulesIdentical(const Rule* a, const Rule* b) {
  if (a == nullptr || b == nullptr || a->kind != b->kind) return false;
  if (!TextsEqual(a->originFile, b->originFile) || a->originLine != b->originLine) return false;
  // The sources go first because equal link names mean the same place only once the sources match.
  // Links are compared in the result alone.
  return ListsEqual(a->source, b->source, false) && ListsEqual(a->result, b->result, true);
}
