// The statement store: texts written once into one arena, records in flat
// arrays, a statement made whole again on demand.
#include "interface/statement_store.h"

#include <algorithm>
#include <cstring>

namespace {

// Narrows to the 32 bits that spans and record ends are kept in.
std::uint32_t Size(std::size_t n) { return static_cast<std::uint32_t>(n); }

// The lengths are compared first, so memcmp never reads past the end of either text.
bool SameText(const AnalysisStatements& store, AnalysisSpan span, std::string_view text) {
  return span.length == text.size() && std::memcmp(store.text.data() + span.at, text.data(), text.size()) == 0;
}

// The recent spans form a ring: once four are held, the next one overwrites the oldest and the
// count stays at four.
void Remember(AnalysisStoreWriter& w, AnalysisSpan span) {
  w.recent[w.nextRecent] = span;
  w.nextRecent = (w.nextRecent + 1) % AnalysisStoreWriter::kRecent;
  w.recentCount = std::min(w.recentCount + 1, AnalysisStoreWriter::kRecent);
}

// The span of `text`: one the writer wrote lately when it holds the same
// characters, else a new one at the arena's end, remembered among the
// recent ones when `remember` says so. An empty text takes none. With no
// room left the store is marked incomplete and nothing more is written
// (the span is empty).
AnalysisSpan StoreText(AnalysisStoreWriter& w, std::string_view text, bool remember = true) {
  AnalysisStatements& store = *w.store;
  if (text.empty() || !store.complete) return {};
  for (std::size_t i = 0; i < w.recentCount; ++i)
    if (SameText(store, w.recent[i], text)) return w.recent[i];
  // The text's size is tested first so that the subtraction cannot wrap below zero. With a room of
  // 100 and a text of 30, the text is refused once the arena holds more than 70.
  if (text.size() > w.room || store.text.size() > w.room - text.size()) {
    // Nothing here sets this back to true, so the test at the top refuses every later text as
    // well.
    store.complete = false;
    return {};
  }
  const AnalysisSpan span{Size(store.text.size()), Size(text.size())};
  store.text.append(text);
  if (remember) Remember(w, span);
  return span;
}

// A value: inside the text tried when it was cut from there unchanged.
AnalysisSpan StoreValue(AnalysisStoreWriter& w, AnalysisSpan tried, const AnalysisCaptureItem& item) {
  // A value cut from 4 to 9 of a tried text lying at 200 becomes the span at 204 of length 5, and
  // no characters are added. A negative `from`, a range past the text or differing characters make
  // the value a text of its own.
  const std::string_view within = AnalysisTextOf(*w.store, tried);
  if (item.from >= 0 && item.from <= item.to && static_cast<std::size_t>(item.to) <= within.size() &&
      within.substr(item.from, item.to - item.from) == item.text)
    return {tried.at + Size(item.from), Size(item.to - item.from)};
  return StoreText(w, item.text, false);  // a value seldom repeats the texts of the lines
}

// Where the items of the statement under way begin in each array.
std::uint32_t StepsBegin(const AnalysisStatements& s) { return s.statements.empty() ? 0 : s.statements.back().stepsEnd; }
std::uint32_t MissesBegin(const AnalysisStatements& s) {
  return s.statements.empty() ? 0 : s.statements.back().missesEnd;
}
// Matches belong to passes, so the boundary is the end of the last pass, even when that pass is
// part of the statement under way.
std::uint32_t MatchesKept(const AnalysisStatements& s) { return s.steps.empty() ? 0 : s.steps.back().matchesEnd; }

// Drops the matches after the last pass, with their values and markers.
void DropPendingMatches(AnalysisStatements& s) {
  const std::uint32_t kept = MatchesKept(s);
  // Shrinking a vector does not move the elements it keeps, so `last` stays valid after the resize
  // below.
  const AnalysisMatchRecord* last = kept > 0 ? &s.matches[kept - 1] : nullptr;
  s.matches.resize(kept);
  s.captures.resize(last != nullptr ? last->capturesEnd : 0);
  s.extraMarkers.resize(last != nullptr ? last->extraMarkersEnd : 0);
}

// Drops the passes, matches and misses of the statement under way.
void DropStatement(AnalysisStatements& s) {
  // The steps must be cut first: the rules' end and DropPendingMatches both read the last step
  // left, which is then the previous statement's. Characters already in the arena stay there.
  const std::uint32_t steps = StepsBegin(s);
  s.steps.resize(steps);
  s.stepRules.resize(steps > 0 ? s.steps.back().rulesEnd : 0);
  DropPendingMatches(s);
  s.misses.resize(MissesBegin(s));
}

}  // namespace

// A step stores only where its rules and matches end; they begin where the step before ends. Its
// matches must therefore be stored before this call: if the last step ended at 3 and 5 matches are
// held now, this step owns matches 3 and 4.
void AnalysisStorePass(AnalysisStoreWriter& w, const std::vector<std::uint32_t>& rules, std::string_view text) {
  AnalysisStatements& s = *w.store;
  AnalysisStepRecord step;
  step.text = StoreText(w, text);
  s.stepRules.insert(s.stepRules.end(), rules.begin(), rules.end());
  step.rulesEnd = Size(s.stepRules.size());
  step.matchesEnd = Size(s.matches.size());
  s.steps.push_back(step);
  s.misses.resize(MissesBegin(s));
}

void AnalysisStoreMatch(AnalysisStoreWriter& w, const AnalysisMatch& match, std::uint32_t rule) {
  AnalysisStatements& s = *w.store;
  AnalysisMatchRecord m;
  m.rule = rule;
  // Stored before the values, because StoreValue looks for each of them inside this span.
  m.tried = StoreText(w, match.tried);
  m.matchFrom = match.matchFrom;
  m.matchTo = match.matchTo;
  m.resultFrom = match.resultFrom;
  m.resultTo = match.resultTo;
  for (const AnalysisCaptureItem& item : match.captures)
    s.captures.push_back(AnalysisCaptureRecord{StoreValue(w, m.tried, item), item.from, item.to, item.marker});
  s.extraMarkers.insert(s.extraMarkers.end(), match.extraMarkers.begin(), match.extraMarkers.end());
  // Taken after the appends, so that the match owns everything from the previous match's ends up
  // to these.
  m.capturesEnd = Size(s.captures.size());
  m.extraMarkersEnd = Size(s.extraMarkers.size());
  s.matches.push_back(m);
}

void AnalysisStoreMiss(AnalysisStoreWriter& w, AnalysisMiss miss) { w.store->misses.push_back(std::move(miss)); }

void AnalysisStoreStatement(AnalysisStoreWriter& w, std::uint32_t file, std::int32_t line, std::string_view input,
                            std::string_view output) {
  AnalysisStatements& s = *w.store;
  // Left in place, these matches would fall to the first pass of the next statement.
  DropPendingMatches(s);
  AnalysisStatementRecord r;
  r.file = file;
  r.line = line;
  r.input = StoreText(w, input);
  r.output = StoreText(w, output);
  // Tested after both texts, since either of them, or an earlier pass or match, may have used up
  // the room. Leaving before the record is added keeps only whole statements in the store.
  if (!s.complete) return DropStatement(s);
  r.stepsEnd = Size(s.steps.size());
  r.missesEnd = Size(s.misses.size());
  // Sorts by distance covered, not by position: a miss from 4 to 20 (16) comes before one from 10
  // to 22 (12), and equal ones keep the order they were stored in. This must run before the record
  // is added, because MissesBegin would then give the end of these misses and nothing would be
  // sorted.
  std::stable_sort(s.misses.begin() + MissesBegin(s), s.misses.end(),
                   [](const AnalysisMiss& x, const AnalysisMiss& y) { return x.at - x.start > y.at - y.start; });
  s.statements.push_back(r);
}

// Only spare capacity is given up; contents and indices stay as they are, so spans and ends still
// hold. Views taken earlier from the arena may no longer be valid.
void AnalysisStoreFinish(AnalysisStatements& s) {
  s.text.shrink_to_fit();
  s.statements.shrink_to_fit();
  s.steps.shrink_to_fit();
  s.stepRules.shrink_to_fit();
  s.matches.shrink_to_fit();
  s.captures.shrink_to_fit();
  s.extraMarkers.shrink_to_fit();
  s.explainedRules.shrink_to_fit();
  s.misses.shrink_to_fit();
}

// The view points into the arena and owns nothing, so it must not be kept across a later write to
// the store.
std::string_view AnalysisTextOf(const AnalysisStatements& store, AnalysisSpan span) {
  return std::string_view(store.text).substr(span.at, span.length);
}

std::size_t AnalysisStatementCount(const AnalysisStatements& store) { return store.statements.size(); }

namespace {

// Rebuilds a match from the flat arrays: its values and extra markers run from the ends of the
// match before, or from 0 for the first match, up to its own ends.
AnalysisMatch MatchAt(const AnalysisStatements& s, std::size_t index) {
  const AnalysisMatchRecord& r = s.matches[index];
  const AnalysisMatchRecord* before = index > 0 ? &s.matches[index - 1] : nullptr;
  AnalysisMatch m;
  // The record holds only an index, which must be within explainedRules by the time the match is
  // read.
  m.rule = s.explainedRules[r.rule];
  m.tried = AnalysisTextOf(s, r.tried);
  m.matchFrom = r.matchFrom;
  m.matchTo = r.matchTo;
  m.resultFrom = r.resultFrom;
  m.resultTo = r.resultTo;
  for (std::uint32_t c = before != nullptr ? before->capturesEnd : 0; c < r.capturesEnd; ++c) {
    const AnalysisCaptureRecord& item = s.captures[c];
    m.captures.push_back(AnalysisCaptureItem{std::string(AnalysisTextOf(s, item.text)), item.from, item.to, item.marker});
  }
  m.extraMarkers.assign(s.extraMarkers.begin() + (before != nullptr ? before->extraMarkersEnd : 0),
                        s.extraMarkers.begin() + r.extraMarkersEnd);
  return m;
}

// `index` counts over the whole store, not within a statement, so the step before may belong to
// the previous statement; its ends are still the right beginnings.
AnalysisStep StepAt(const AnalysisStatements& s, std::size_t index) {
  const AnalysisStepRecord& r = s.steps[index];
  const AnalysisStepRecord* before = index > 0 ? &s.steps[index - 1] : nullptr;
  AnalysisStep step;
  step.rules.assign(s.stepRules.begin() + (before != nullptr ? before->rulesEnd : 0), s.stepRules.begin() + r.rulesEnd);
  step.text = AnalysisTextOf(s, r.text);
  for (std::uint32_t m = before != nullptr ? before->matchesEnd : 0; m < r.matchesEnd; ++m)
    step.matches.push_back(MatchAt(s, m));
  return step;
}

}  // namespace

// The index is not checked here. If the statement before ends at step 5 and this one at 7, steps 5
// and 6 are rebuilt; a line that no pass changed has the same end as the one before and gets no
// steps.
AnalysisStatement AnalysisStatementAt(const AnalysisStatements& s, std::size_t index) {
  const AnalysisStatementRecord& r = s.statements[index];
  const AnalysisStatementRecord* before = index > 0 ? &s.statements[index - 1] : nullptr;
  AnalysisStatement a;
  a.file = r.file;
  a.line = r.line;
  a.input = AnalysisTextOf(s, r.input);
  a.output = AnalysisTextOf(s, r.output);
  for (std::uint32_t i = before != nullptr ? before->stepsEnd : 0; i < r.stepsEnd; ++i) a.steps.push_back(StepAt(s, i));
  // The misses were sorted when the statement was stored, so they come out nearest first without
  // further work.
  a.misses.assign(s.misses.begin() + (before != nullptr ? before->missesEnd : 0), s.misses.begin() + r.missesEnd);
  return a;
}
