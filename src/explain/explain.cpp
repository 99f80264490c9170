// The explanation run: document analysis with the explanation asked for,
// turned into the public record.
#include <fstream>
#include <map>

#include "interface/document_analysis.h"
#include "interface/statement_store.h"
#include "vrkpp/vrkexplain.h"

namespace vrkexplain {
namespace {

// The kind of a step from its rule's directive.
std::string StepKind(const std::string& directive) {
  if (directive.find("command") != std::string::npos) return "command";
  if (directive.find("translate") != std::string::npos) return "translate";
  return "define";
}

// The lines of the files rules were defined in, read once each.
class RuleTexts {
 public:
  // The directive at `line` of `file` as written: that line and the lines
  // a ";" at a line's end continues it to, joined by line ends.
  std::string At(const std::string& file, int line) {
    if (file.empty() || line <= 0) return "";
    const std::vector<std::string>& lines = Lines(file);
    std::string text;
    for (std::size_t i = static_cast<std::size_t>(line - 1); i < lines.size(); ++i) {
      if (!text.empty()) text += '\n';
      text += lines[i];
      // Blanks after the ";" do not matter: "#command A => ; " goes on to the next line. A blank
      // line has no last character to test and ends the directive.
      std::size_t end = lines[i].find_last_not_of(" \t");
      if (end == std::string::npos || lines[i][end] != ';') break;
    }
    return text;
  }

 // Every line of `file`.
  const std::vector<std::string>& All(const std::string& file) { return Lines(file); }

 private:
  const std::vector<std::string>& Lines(const std::string& file) {
    // The entry is made before the file is read, so a file that cannot be opened stays as an empty
    // list and is not tried again. References handed out stay valid as more files are added,
    // because a map does not move its elements.
    auto [it, added] = files_.try_emplace(file);
    if (!added) return it->second;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      // Binary mode can leave the "\r" of a CR LF line end in place, and with it At would not see
      // the ";" before it.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      it->second.push_back(line);
    }
    return it->second;
  }
  std::map<std::string, std::vector<std::string>> files_;
};

RuleRef RuleOf(const AnalysisRule& rule, RuleTexts& texts) {
  return RuleRef{rule.kind, rule.origin.file, rule.origin.line, texts.At(rule.origin.file, rule.origin.line)};
}

// Uses up `match`: the tried text and the captured texts are moved into the step, so a match can
// be turned into a step only once. `after` is the text at the end of the whole pass, the same for
// every match of that pass.
Step StepOf(AnalysisMatch& match, const std::string& after, RuleTexts& texts) {
  Step step;
  step.kind = StepKind(match.rule->kind);
  step.rule = RuleOf(*match.rule, texts);
  step.input = std::move(match.tried);
  step.matchFrom = match.matchFrom;
  step.matchTo = match.matchTo;
  // Each marker of the rule (and the match's extra ones) by its number.
  for (std::size_t m = 0; m < AnalysisMarkerCount(match); ++m) {
    const AnalysisMarker& marker = AnalysisMarkerOf(match, m);
    Capture capture{marker.name, marker.kind, {}};
    // Going over all captures for each marker keeps a marker's values in their captured order; a
    // marker that took nothing still gets a Capture, with no values.
    for (AnalysisCaptureItem& item : match.captures)
      if (item.marker == m) capture.values.push_back(Value{std::move(item.text), item.from, item.to});
    step.captures.push_back(std::move(capture));
  }
  step.after = after;
  step.resultFrom = match.resultFrom;
  step.resultTo = match.resultTo;
  return step;
}

Candidate CandidateOf(const AnalysisMiss& miss, RuleTexts& texts) {
  return Candidate{RuleOf(*miss.rule, texts), miss.tried, miss.at, miss.element, miss.elementKind, miss.inClause,
                   miss.reason};
}

Line LineOf(AnalysisStatement& s, const std::string& file, RuleTexts& texts) {
  Line line;
  line.file = file;
  line.line = s.line;
  line.source = s.input;
  // Carries the text from pass to pass: with source "A" and passes leaving "B" and "C", the record
  // holds A to B, then B to C.
  std::string input = s.input;
  for (AnalysisStep& analysed : s.steps) {
    Pass pass;
    pass.input = std::move(input);
    for (AnalysisMatch& match : analysed.matches) pass.steps.push_back(StepOf(match, analysed.text, texts));
    pass.output = analysed.text;
    // Moved last, since the steps and the pass output above copy from it.
    input = std::move(analysed.text);
    line.passes.push_back(std::move(pass));
  }
  line.output = std::move(s.output);
  for (const AnalysisMiss& miss : s.misses) line.notTaken.push_back(CandidateOf(miss, texts));
  return line;
}

AnalysisSettings AnalysisSettingsOf(const Settings& s) {
  AnalysisSettings a;
  a.includeDirs = s.includeDirs;
  for (const Definition& d : s.definitions) a.definitions.push_back({d.name, d.value, d.hasValue, d.undefine});
  a.extraHeaders = s.extraHeaders;
  a.header = s.header;
  a.headerGiven = s.headerGiven;
  a.noStdHeader = s.noStdHeader;
  a.standardHeaderDir = s.standardHeaderDir;
  a.explain = true;
  a.whyNot = s.whyNot;
  return a;
}

}  // namespace

Explanation Explain(const std::string& file, const Settings& settings) {
  Explanation explanation;
  explanation.file = file;
  AnalysisResult result;
  try {
    result = AnalyseDocument(file, AnalysisSettingsOf(settings));
  } catch (...) {  // a run that could not be set up at all
    // A failed analysis is reported through `stopped`, with the file name set and every list
    // empty.
    explanation.stopped = true;
    return explanation;
  }
  explanation.stopped = result.stopped;
  explanation.output = std::move(result.output);
  RuleTexts texts;
  explanation.sourceLines = texts.All(file);
  for (std::size_t i = 0; i < AnalysisStatementCount(result.statements); ++i) {
    const AnalysisStatementRecord& r = result.statements.statements[i];
    if (r.file != 0 || r.line < settings.firstLine || (settings.lastLine > 0 && r.line > settings.lastLine)) continue;
    AnalysisStatement s = AnalysisStatementAt(result.statements, i);
    explanation.lines.push_back(LineOf(s, file, texts));
  }
  // Rules with no place in a file are left out of this list; StepOf does not filter, so a step can
  // still name one.
  for (const AnalysisRule& rule : result.rules)
    if (!rule.origin.file.empty() && rule.origin.line > 0) explanation.rules.push_back(RuleOf(rule, texts));
  for (const AnalysisDiagnostic& d : result.diagnostics)
    explanation.diagnostics.push_back(Diagnostic{d.place.file, d.place.line, d.severity, d.number, d.message});
  return explanation;
}

}  // namespace vrkexplain

const vrkexplain::EntryPoints* vrkexplain_entry_points() {
  // Filled by position, so the order must match the members of EntryPoints; static storage keeps
  // the returned pointer valid after the call.
  static constexpr vrkexplain::EntryPoints kEntryPoints = {&vrkexplain::Explain, &vrkexplain::RenderText,
                                                           &vrkexplain::RenderJson, &vrkexplain::RenderHtml};
  return &kEntryPoints;
}
