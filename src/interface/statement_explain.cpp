// The explanation of a statement's rewrites, read from match records.
#include "interface/statement_explain.h"

#include <cctype>
#include <cstring>
#include <string>

#include "rules/match_record.h"
#include "rules/matcher.h"
#include "rules/pattern.h"
#include "rules/token_compare.h"
#include "statements/statement_observer.h"

namespace {

std::string NodeName(const PatternNode* node) {
  if (ElementKindOf(node) == PAT_MARKER) return node->value.marker->name;
  return node->value.text != nullptr ? node->value.text : "";
}

std::string NodeKind(const PatternNode* node) {
  if (ElementKindOf(node) == PAT_MARKER) return MarkerTypeOf(node->value.marker->type).dumpName;
  return "parameter";
}

// The capture of `node` in `list`, added at its first value.
AnalysisCapture& CaptureOf(std::vector<AnalysisCapture>& list, std::vector<const PatternNode*>& nodes,
                           const PatternNode* node) {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i] == node) return list[i];
  nodes.push_back(node);
  list.push_back(AnalysisCapture{NodeName(node), NodeKind(node), {}});
  return list.back();
}

// Every marker and parameter of the pattern from `node` on, in the order
// written (those of optional clauses at their clause), each with no value
// yet: a marker that took nothing is shown so.
void ListMarkers(const PatternNode* node, std::vector<AnalysisCapture>& list, std::vector<const PatternNode*>& nodes) {
  for (; node != nullptr; node = node->next) {
    const std::uint16_t kind = ElementKindOf(node);
    if (kind == PAT_MARKER || kind == PAT_PARAM) CaptureOf(list, nodes, node);
    if (kind == PAT_OPTION && node->value.clause != nullptr) ListMarkers(node->value.clause->first, list, nodes);
  }
}

// A literal element as written: a word, an operator or a character.
std::string LiteralText(const PatternNode* node) {
  if (ElementKindOf(node) != PAT_CHAR) return node->value.text != nullptr ? node->value.text : "";
  const char* spelling = OperatorSpelling(node->value.code);
  return spelling != nullptr ? spelling : std::string(1, static_cast<char>(node->value.code & 0xFF));
}

// The token that stands at `at`, for "found ..." (a word, or one character).
std::string FoundAt(const char* at) {
  if (*at == '\0') return "the end of the statement";
  const char* end = at;
  while (std::isalnum(static_cast<unsigned char>(*end)) || *end == '_') ++end;
  if (end == at) ++end;
  return "'" + std::string(at, end) + "'";
}

// The words a restricted marker takes: "ON, OFF or &".
std::string RestrictedWords(const MarkerRecord* marker) {
  std::vector<std::string> words;
  for (const PatternNode* w = marker->words != nullptr ? marker->words->first : nullptr; w != nullptr; w = w->next)
    if (ElementKindOf(w) != PAT_CHAR || w->value.code != ',') words.push_back(LiteralText(w));
  std::string all;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) all += i + 1 == words.size() ? " or " : ", ";
    all += words[i];
  }
  return all;
}

// " after the expression" when the element follows a marker.
std::string AfterWhat(const PatternNode* element) {
  const PatternNode* before = element->prev;
  if (before == nullptr || ElementKindOf(before) != PAT_MARKER) return "";
  return before->value.marker->type == MarkerList ? " after the list" : " after the expression";
}

// The element, its kind and the reason of a stop at `at`.
void DescribeStop(const PatternNode* element, const char* at, AnalysisMiss& miss) {
  const std::string found = FoundAt(at);
  miss.inClause = element->clause != nullptr;
  switch (ElementKindOf(element)) {
    case PAT_CHAR:
      miss.element = LiteralText(element);
      miss.elementKind = "literal";
      miss.reason = "expected '" + miss.element + "'" + AfterWhat(element) + ", found " + found;
      return;
    case PAT_MARKER:
      miss.element = "<" + NodeName(element) + ">";
      miss.elementKind = "marker " + NodeKind(element);
      if (element->value.marker->type == MarkerRestricted)
        miss.reason = "restricted marker takes " + RestrictedWords(element->value.marker) + ", found " + found;
      else
        miss.reason = "expected an expression for " + miss.element + ", found " + found;
      return;
    case PAT_PARAM:
      miss.element = NodeName(element);
      miss.elementKind = "parameter";
      miss.reason = "expected an argument for " + miss.element + ", found " + found;
      return;
    default:
      miss.element = LiteralText(element);
      miss.elementKind = "keyword";
      miss.reason = "expected " + miss.element + AfterWhat(element) + ", found " + found;
      return;
  }
}

}  // namespace

AnalysisMatch ExplainMatch(const MatchRecord& record, std::size_t resultFrom, std::size_t resultTo) {
  AnalysisMatch match;
  match.tried = record.statement != nullptr ? record.statement : "";
  match.matchFrom = record.start;
  match.matchTo = record.end;
  match.resultFrom = static_cast<int>(resultFrom);
  match.resultTo = static_cast<int>(resultTo);
  std::vector<const PatternNode*> nodes;
  if (record.rule != nullptr && record.rule->source != nullptr)
    ListMarkers(record.rule->source->first, match.captures, nodes);
  for (std::uint32_t i = 0; i < record.count; ++i) {
    const MatchEntry& entry = record.entries[i];
    AnalysisCapture& capture = CaptureOf(match.captures, nodes, entry.node);
    if (entry.kind == PAT_LIST) continue;  // a group's ends: its elements follow or came
    const char* text = record.texts + entry.text;
    if (entry.from < 0 && std::strcmp(text, ",") == 0) continue;  // the comma between a list's items
    capture.items.push_back(AnalysisCaptureItem{text, entry.from, entry.to});
  }
  return match;
}

AnalysisMiss ExplainMiss(const ObservedMiss& observed) {
  AnalysisMiss miss;
  miss.tried = observed.statement;
  miss.start = observed.start;
  if (observed.left >= 0) {
    const char* left = observed.statement + observed.left;
    while (*left == ' ' || *left == '\t') ++left;
    std::string rest = left;
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    miss.at = static_cast<int>(left - observed.statement);
    miss.reason = "the statement has text left after the pattern: '" + rest + "'";
    return miss;
  }
  MatchStop stop{nullptr, nullptr};
  MatchRecord record{};  // of its own: the line processor's record stays as it is
  const char* position = observed.statement + observed.start;
  MatchRecordBegin(&record, observed.rule, observed.statement, position);
  record.stop = &stop;
  MatchRule(observed.rule->source->first, &position, MatchCapture, &record);
  if (stop.element == nullptr) {
    miss.at = observed.start;
    miss.reason = "the pattern matched nothing here";
    return miss;
  }
  miss.at = static_cast<int>(stop.at - observed.statement);
  DescribeStop(stop.element, stop.at, miss);
  return miss;
}
