// The statement store of a document analysis (AnalysisStatements): written
// a pass, a match and a statement line at a time while the run goes, in
// the order the statement observer tells them, and read one statement at a
// time, given back whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "interface/document_analysis.h"
#include "vrk_limits.h"

// A run's writing into a store: the spans it wrote last, each new text
// compared with them, and the arena's room (below 4 GiB: spans count in 32
// bits).
struct AnalysisStoreWriter {
  static constexpr std::size_t kRecent = 4;
  AnalysisStatements* store = nullptr;
  std::size_t room = kAnalysisTextRoom;
  AnalysisSpan recent[kRecent];
  std::size_t recentCount = 0;  // spans of `recent` in use
  std::size_t nextRecent = 0;   // where the next one goes
};

// A pass that changed the statement line under way: the rules it applied
// and the line after it. The matches stored since the last pass are its
// own; the misses stored since the last statement are dropped (they tell
// nothing of where the line ended).
void AnalysisStorePass(AnalysisStoreWriter& writer, const std::vector<std::uint32_t>& rules, std::string_view text);
// A rule applied by the pass under way, as ExplainMatch gives it, naming
// `rule` (an index of the store's explainedRules; the match's own rule is
// not read).
void AnalysisStoreMatch(AnalysisStoreWriter& writer, const AnalysisMatch& match, std::uint32_t rule);
// A candidate the statement line under way did not take.
void AnalysisStoreMiss(AnalysisStoreWriter& writer, AnalysisMiss miss);
// The statement line under way ends: its passes and misses (nearest first:
// the attempt that went furthest into the text) are its own; matches after
// its last pass are dropped. When the arena has no room left for its texts
// the line and every later one are left out and the store is marked
// incomplete.
void AnalysisStoreStatement(AnalysisStoreWriter& writer, std::uint32_t file, std::int32_t line,
                            std::string_view input, std::string_view output);
// The run is over: every array is cut to what it holds.
void AnalysisStoreFinish(AnalysisStatements& store);

// The characters of `span` in the store's arena.
std::string_view AnalysisTextOf(const AnalysisStatements& store, AnalysisSpan span);
// How many statement lines the store holds.
std::size_t AnalysisStatementCount(const AnalysisStatements& store);
// Statement line `index` (below the count) whole, as the run saw it.
AnalysisStatement AnalysisStatementAt(const AnalysisStatements& store, std::size_t index);
