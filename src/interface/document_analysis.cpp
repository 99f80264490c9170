// Document analysis: a compiler-family run with the host's sinks, the
// statement observer and the held texts in place, and the tables read
// before the installation is removed.
#include "interface/document_analysis.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>
#include <type_traits>
#include "interface/rule_listing.h"
#include "interface/statement_explain.h"
#include "interface/statement_store.h"
#include "rules/match_record.h"
#include "platform/platform.h"
#include "rules/pattern.h"
#include "rules/token_compare.h"
#include "source/source_file.h"
#include "statements/statement_observer.h"
#include "tables/symbol_table.h"
#include "vrkpp/vrkpp.h"

namespace {

struct RunState;

// The observer of a run, held in the run itself: the context's observer
// pointer, while the run lasts, is this structure's, so every sink finds
// the run through it.
struct RunObserver {
  StatementObserver observer;  // first: its address is the structure's
  RunState* run;
};
static_assert(std::is_standard_layout_v<RunObserver>, "the observer's address is its structure's");

void PassSink(const ObservedPass& p);
void StatementSink(const ObservedStatement& s);
void StepSink(const ObservedStep& s);
void MissSink(const ObservedMiss& m);

// The run under way, on the stack of AnalyseDocument.
struct RunState {
  RunState(AnalysisResult& r, const AnalysisSettings& s)
      : hook{{PassSink, StatementSink, StepSink, MissSink}, this}, result(r), settings(s) {
    writer.store = &r.statements;
  }
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;
  const RunObserver hook;
  AnalysisResult& result;
  const AnalysisSettings& settings;
  AnalysisStoreWriter writer;                    // into the result's statements
  std::vector<AnalysisEntered> open;             // the files being read, outermost first
  std::map<std::string, std::uint32_t> applied;  // appliedRules by kind and origin
  std::vector<std::uint32_t> passRules;          // of the pass under way
  std::map<const Rule*, std::uint32_t> explained;  // the store's explainedRules by rule
  std::map<std::string, std::uint32_t> files;    // the result's files by name
};

// The run in place; null outside one.
RunState* Run() {
  const StatementObserver* observer = StatementObserverInPlace();
  return observer != nullptr ? reinterpret_cast<const RunObserver*>(observer)->run : nullptr;
}

char* Text(const std::string& s) { return const_cast<char*>(s.c_str()); }

const char* HeldText(const char* name, std::size_t* length) {
  const RunState* run = Run();
  if (run == nullptr || !run->settings.heldText) return nullptr;
  const std::string* text = run->settings.heldText(name);
  if (text == nullptr) return nullptr;
  *length = text->size();
  return text->c_str();
}

// The name a file was opened under, for the name its reports carry.
std::string OpenedName(const RunState& run, const std::string& shown) {
  for (const AnalysisEntered& e : run.result.entered)
    if (e.shownName == shown) return e.file;
  return shown;
}

void ReportSink(int severity, int number, const char* fileName, int line, const char* message) {
  RunState* run = Run();
  if (run == nullptr) return;
  AnalysisDiagnostic d;
  d.severity = severity == 'W' ? 'W' : 'E';
  d.number = number;
  d.place = {fileName != nullptr ? fileName : "", line};
  d.message = message != nullptr ? message : "";
  // The open file the report names, and the #include lines that led to it.
  std::size_t depth = run->open.size();
  while (depth > 0 && run->open[depth - 1].shownName != d.place.file) --depth;
  if (depth > 0) {
    d.place.file = run->open[depth - 1].file;
    for (std::size_t i = depth; i-- > 0;)
      if (!run->open[i].includedFrom.file.empty()) d.includedFrom.push_back(run->open[i].includedFrom);
  }
  run->result.diagnostics.push_back(std::move(d));
}

void SourceSink(int event, const char* fileName, const char* shownName, const char* includingName, int includingLine) {
  RunState* run = Run();
  if (run == nullptr) return;
  if (event == VK2_SOURCE_LEAVE) {
    if (!run->open.empty()) run->open.pop_back();
    return;
  }
  AnalysisEntered e;
  e.file = fileName != nullptr ? fileName : "";
  e.shownName = shownName != nullptr ? shownName : e.file;
  if (event == VK2_SOURCE_INCLUDE && includingName != nullptr)
    e.includedFrom = {OpenedName(*run, includingName), includingLine};
  run->open.push_back(e);
  run->result.entered.push_back(std::move(e));
}

// Kind and origin of a rule; the origin's file as opened.
AnalysisRule RuleOrigin(const RunState& run, const Rule* rule) {
  AnalysisRule r;
  r.kind = RuleKindName(rule->kind);
  if (rule->originFile != nullptr)
    r.origin = {OpenedName(run, rule->originFile), static_cast<int>(rule->originLine)};
  return r;
}

// The index in appliedRules of an applied rule, entered at its first use.
std::uint32_t AppliedIndex(RunState& run, const Rule* rule) {
  AnalysisRule r = RuleOrigin(run, rule);
  std::string key = r.kind + '\n' + r.origin.file + '\n' + std::to_string(r.origin.line);
  auto [it, added] = run.applied.emplace(std::move(key), static_cast<std::uint32_t>(run.result.appliedRules.size()));
  if (added) run.result.appliedRules.push_back(std::move(r));
  return it->second;
}

void NotePass(RunState& run, const ObservedPass& p) {
  run.passRules.clear();
  for (int i = 0; i < p.ruleCount; ++i) run.passRules.push_back(AppliedIndex(run, p.rules[i]));
  AnalysisStorePass(run.writer, run.passRules, std::string_view(p.text, p.length));
}

// A rule as the explanation names it: kind, origin, listing and markers,
// made once for each rule and shared by every match and miss that names
// it; its index in the store's explainedRules.
std::uint32_t ExplainedRule(RunState& run, const Rule* rule) {
  std::vector<std::shared_ptr<const AnalysisRule>>& rules = run.result.statements.explainedRules;
  auto [it, added] = run.explained.try_emplace(rule, static_cast<std::uint32_t>(rules.size()));
  if (added) {
    auto made = std::make_shared<AnalysisRule>(RuleOrigin(run, rule));
    made->listing = RuleListingWords(rule->source);
    made->markers = ExplainMarkers(rule);
    rules.push_back(std::move(made));
  }
  return it->second;
}

void NoteStep(RunState& run, const ObservedStep& s) {
  if (!run.settings.explain) return;
  const AnalysisMatch match = ExplainMatch(*s.record, s.resultFrom, s.resultTo);
  AnalysisStoreMatch(run.writer, match, ExplainedRule(run, s.record->rule));
}

void NoteMiss(RunState& run, const ObservedMiss& m) {
  if (!run.settings.whyNot) return;
  AnalysisMiss miss = ExplainMiss(m);
  miss.rule = run.result.statements.explainedRules[ExplainedRule(run, m.rule)];
  AnalysisStoreMiss(run.writer, std::move(miss));
}

// The index in the result's files of the file a statement was read from.
std::uint32_t FileIndex(RunState& run, const std::string& name) {
  auto [it, added] = run.files.emplace(name, static_cast<std::uint32_t>(run.result.files.size()));
  if (added) run.result.files.push_back(name);
  return it->second;
}

void NoteStatement(RunState& run, const ObservedStatement& s) {
  AnalysisStoreStatement(run.writer, FileIndex(run, OpenedName(run, s.file)), s.line, s.input,
                         std::string_view(s.output, s.outputLength));
}

// The observer's sinks: each passes on to the run in place.
void PassSink(const ObservedPass& p) {
  if (RunState* run = Run()) NotePass(*run, p);
}
void StepSink(const ObservedStep& s) {
  if (RunState* run = Run()) NoteStep(*run, s);
}
void MissSink(const ObservedMiss& m) {
  if (RunState* run = Run()) NoteMiss(*run, m);
}
void StatementSink(const ObservedStatement& s) {
  if (RunState* run = Run()) NoteStatement(*run, s);
}

AnalysisWord WordOf(const PatternNode* n) {
  AnalysisWord w;
  if (ElementKindOf(n) == PAT_CHAR) {
    const char* spelling = OperatorSpelling(n->value.code);
    w.text = spelling != nullptr ? spelling : std::string(1, static_cast<char>(n->value.code & 0xFF));
  } else {
    w.text = n->value.text;
  }
  w.minimum = n->minLength > 0 ? n->minLength : static_cast<int>(w.text.size());
  w.caseCounts = RuleKindOf(n) == RuleDefine;
  return w;
}

// The words of the nodes from `n` on, those of optional clauses included.
void CollectWords(const PatternNode* n, std::vector<AnalysisWord>& words) {
  for (; n != nullptr; n = n->next) {
    if (ElementKindOf(n) == PAT_STRING)
      words.push_back(WordOf(n));
    else if (ElementKindOf(n) == PAT_OPTION && n->value.clause != nullptr)
      CollectWords(n->value.clause->first, words);
  }
}

// The key first, then the other words.
void CollectPatternWords(const PatternList* source, std::vector<AnalysisWord>& words) {
  const PatternNode* key = source != nullptr ? source->first : nullptr;
  if (key == nullptr || (ElementKindOf(key) != PAT_STRING && ElementKindOf(key) != PAT_CHAR)) return;
  words.push_back(WordOf(key));
  CollectWords(key->next, words);
}

void CollectRules(const RunState& run, const SymbolTable* table, std::vector<AnalysisRule>& rules) {
  if (table == nullptr) return;
  for (const SymbolEntry* e = table->oldest; e != nullptr; e = e->newer) {
    if (!e->active || e->data == nullptr) continue;
    AnalysisRule r = RuleOrigin(run, e->data);
    r.listing = RuleListingWords(e->data->source);
    CollectPatternWords(e->data->source, r.words);
    const PatternNode* first = e->data->source != nullptr ? e->data->source->first : nullptr;
    r.hasParameters = e->data->kind == RuleDefine && first != nullptr && first->next != nullptr;
    rules.push_back(std::move(r));
  }
}

std::string JoinLines(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& s : items) all += s + "\n";
  return all;
}

// The options a compiler registers, as the tool's options would set them.
void RegisterOptions(const AnalysisSettings& s, const std::vector<std::string>& undefines) {
  InitOptions();
  OptionNew(OptNoError, Text("NOERROR"), 0, 0);
  OptionNew(OptErrorFile, Text("ERR:"), 0, 1);
  OptionNew(OptNoRequiredFiles, Text("M"), 0, 0);
  OptionNew(OptPpoOutput, Text("P"), 0, 0);
  OptionNew(OptQuiet, Text("Q"), 1, 0);
  OptionNew(OptStdHeader, Text("U"), 0, 1);
  if (s.headerGiven) OptionSetString(OptStdHeader, Text(s.header));
  if (s.noStdHeader) OptionSetString(OptStdHeader, nullptr);
  OptionNew(OptUndefine, Text("UNDEFINE"), 0, 1);
  if (!undefines.empty()) OptionSetString(OptUndefine, Text(JoinLines(undefines)));
  OptionNew(OptExtraHeaders, Text("INCLUDEFILES"), 0, 1);
  if (!s.extraHeaders.empty()) OptionSetString(OptExtraHeaders, Text(JoinLines(s.extraHeaders)));
  OptionNew(OptPluginsRefused, Text("NOPLUGINS"), 1, 0);  // an editor's run loads no code
  OptionNew(OptPluginsPerCall, Text("PLUGINSPERCALL"), 1, 0);
  OptionNew(OptWarnUnmatched, Text("WUNMATCHED"), s.warnUnmatched ? 1 : 0, 0);
  OptionNew(OptHostHeaderDir, Text("HOSTDIR"), 0, 1);
  if (!s.standardHeaderDir.empty()) OptionSetString(OptHostHeaderDir, Text(s.standardHeaderDir));
}

// The source's own directory, the settings' directories, then "INCLUDE".
void AddIncludeDirs(const AnalysisSettings& s, const std::string& file) {
  std::size_t slash = file.find_last_of("\\/");
  if (slash != std::string::npos) DMM_addIncludePath(Text(file.substr(0, slash == 0 ? 1 : slash)));
  for (const std::string& dir : s.includeDirs) DMM_addIncludePath(Text(dir));
  const char* env = std::getenv("INCLUDE");
  std::string all = env != nullptr ? env : "";
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    if (end > start) DMM_addIncludePath(Text(all.substr(start, end - start)));
    start = end + 1;
  }
}

// Removes the hooks when the run ends, however it ends.
struct HooksInPlace {
  explicit HooksInPlace(const RunState& run) {
    Vk2SetReportSink(ReportSink);
    Vk2SetSourceSink(SourceSink);
    StatementObserverSet(&run.hook.observer);
    SourceSetTextProvider(HeldText);
    PlatformStdoutToStderr(true);
  }
  ~HooksInPlace() {
    PlatformStdoutToStderr(false);
    SourceSetTextProvider(nullptr);
    StatementObserverSet(nullptr);
    Vk2SetSourceSink(nullptr);
    Vk2SetReportSink(nullptr);
  }
  HooksInPlace(const HooksInPlace&) = delete;
  HooksInPlace& operator=(const HooksInPlace&) = delete;
};

}  // namespace

std::size_t AnalysisMarkerCount(const AnalysisMatch& match) {
  return (match.rule != nullptr ? match.rule->markers.size() : 0) + match.extraMarkers.size();
}

const AnalysisMarker& AnalysisMarkerOf(const AnalysisMatch& match, std::size_t index) {
  const std::size_t own = match.rule != nullptr ? match.rule->markers.size() : 0;
  return index < own ? match.rule->markers[index] : match.extraMarkers[index - own];
}

AnalysisResult AnalyseDocument(const std::string& fileName, const AnalysisSettings& settings) {
  AnalysisResult result;
  // For each name the last -D or -U counts.
  std::vector<AnalysisDefinition> defines;
  std::vector<std::string> undefines;
  for (const AnalysisDefinition& d : settings.definitions) {
    std::erase_if(defines, [&](const AnalysisDefinition& x) { return x.name == d.name; });
    std::erase(undefines, d.name);
    if (d.undefine)
      undefines.push_back(d.name);
    else
      defines.push_back(d);
  }
  RunState run(result, settings);
  FileIndex(run, fileName);
  HooksInPlace hooks(run);
  Vk2ResetCounts();
  if (!InstallPreProcessor()) {
    result.stopped = true;
    return result;
  }
  RegisterOptions(settings, undefines);
  for (const AnalysisDefinition& d : defines) DMM_defineIdent(Text(d.name), d.hasValue ? Text(d.value) : nullptr);
  AddIncludeDirs(settings, fileName);
  struct CodeBuf* text = preprocess(Text(fileName), 0);
  result.stopped = text == nullptr;
  if (text != nullptr && settings.keepOutput) result.output.assign(text->bytes != nullptr ? text->bytes : "", text->count);
  CodeBufDelete(&text);
  AnalysisStoreFinish(result.statements);
  CollectRules(run, Tables().defineTable, result.rules);
  CollectRules(run, Tables().translateTable, result.rules);
  CollectRules(run, Tables().commandTable, result.rules);
  UninstallPreProcessor();
  return result;
}
