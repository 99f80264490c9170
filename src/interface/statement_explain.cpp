// The explanation of a statement's rewrites, read from match records.
#include "interface/statement_explain.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "rules/match_record.h"
#include "rules/match_stop.h"
#include "rules/pattern.h"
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

// The marker or parameter `node`, by its name and kind.
AnalysisMarker MarkerOf(const PatternNode* node) { return AnalysisMarker{NodeName(node), NodeKind(node)}; }

// Every marker and parameter of the pattern from `node` on, in the order
// written (those of optional clauses at their clause), each once.
void ListMarkers(const PatternNode* node, std::vector<const PatternNode*>& nodes) {
  for (; node != nullptr; node = node->next) {
    const std::uint16_t kind = ElementKindOf(node);
    if ((kind == PAT_MARKER || kind == PAT_PARAM) && std::find(nodes.begin(), nodes.end(), node) == nodes.end())
      nodes.push_back(node);
    if (kind == PAT_OPTION && node->value.clause != nullptr) ListMarkers(node->value.clause->first, nodes);
  }
}

std::vector<const PatternNode*> MarkerNodes(const Rule* rule) {
  std::vector<const PatternNode*> nodes;
  if (rule != nullptr && rule->source != nullptr) ListMarkers(rule->source->first, nodes);
  return nodes;
}

// The number of `node` among the rule's markers (`nodes`) and then the
// match's extra ones (`extra`), the latter added at its first value.
std::uint32_t MarkerIndex(const std::vector<const PatternNode*>& nodes, std::vector<const PatternNode*>& extra,
                          AnalysisMatch& match, const PatternNode* node) {
  auto at = std::find(nodes.begin(), nodes.end(), node);
  if (at != nodes.end()) return static_cast<std::uint32_t>(at - nodes.begin());
  at = std::find(extra.begin(), extra.end(), node);
  if (at == extra.end()) {
    extra.push_back(node);
    match.extraMarkers.push_back(MarkerOf(node));
    at = extra.end() - 1;
  }
  return static_cast<std::uint32_t>(nodes.size() + static_cast<std::size_t>(at - extra.begin()));
}

}  // namespace

std::vector<AnalysisMarker> ExplainMarkers(const Rule* rule) {
  std::vector<AnalysisMarker> markers;
  for (const PatternNode* node : MarkerNodes(rule)) markers.push_back(MarkerOf(node));
  return markers;
}

AnalysisMatch ExplainMatch(const MatchRecord& record, std::size_t resultFrom, std::size_t resultTo) {
  AnalysisMatch match;
  match.tried = record.statement != nullptr ? record.statement : "";
  match.matchFrom = record.start;
  match.matchTo = record.end;
  match.resultFrom = static_cast<int>(resultFrom);
  match.resultTo = static_cast<int>(resultTo);
  const std::vector<const PatternNode*> nodes = MarkerNodes(record.rule);
  std::vector<const PatternNode*> extra;
  for (std::uint32_t i = 0; i < record.count; ++i) {
    const MatchEntry& entry = record.entries[i];
    const std::uint32_t marker = MarkerIndex(nodes, extra, match, entry.node);
    if (entry.kind == PAT_LIST) continue;  // a group's ends: its elements follow or came
    const char* text = record.texts + entry.text;
    if (entry.from < 0 && std::strcmp(text, ",") == 0) continue;  // the comma between a list's items
    match.captures.push_back(AnalysisCaptureItem{text, entry.from, entry.to, marker});
  }
  return match;
}

AnalysisMiss ExplainMiss(const ObservedMiss& observed) {
  AnalysisMiss miss;
  miss.tried = observed.statement;
  miss.start = observed.start;
  char text[1024];
  const MatchStop stop = MatchStopOf(observed.rule, observed.statement, observed.statement + observed.start);
  // A pattern matched whole may still have failed further on, in an
  // optional clause it gave up: that failure is the nearer one.
  const char* left = observed.left >= 0 ? observed.statement + observed.left : nullptr;
  while (left != nullptr && (*left == ' ' || *left == '\t')) ++left;
  if (left != nullptr && (stop.element == nullptr || stop.at <= left)) {
    miss.at = static_cast<int>(left - observed.statement);
    MatchLeftReason(left, text, sizeof text);
    miss.reason = text;
    return miss;
  }
  if (stop.element == nullptr) {
    miss.at = observed.start;
    miss.reason = "the pattern matched nothing here";
    return miss;
  }
  miss.at = static_cast<int>(stop.at - observed.statement);
  miss.inClause = stop.element->clause != nullptr;
  MatchStopElement(stop.element, text, sizeof text);
  miss.element = text;
  MatchStopKind(stop.element, text, sizeof text);
  miss.elementKind = text;
  MatchStopReason(stop.element, stop.at, text, sizeof text);
  miss.reason = text;
  return miss;
}
