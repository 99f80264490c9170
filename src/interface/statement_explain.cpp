// The explanation of a statement's rewrites, read from match records.
#include "interface/statement_explain.h"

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
  // Kept for as long as the document is open: no room to spare.
  match.captures.shrink_to_fit();
  for (AnalysisCapture& capture : match.captures) capture.items.shrink_to_fit();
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
