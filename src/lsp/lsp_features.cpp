// The answers to the editor's questions.
#include "lsp/lsp_features.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include "lsp/lsp_documents.h"

namespace {

using nlohmann::json;

// Protocol numbers: DiagnosticSeverity, SymbolKind, CompletionItemKind.
constexpr int kSeverityError = 1;
constexpr int kSeverityWarning = 2;
constexpr int kSymbolFunction = 12;
constexpr int kSymbolConstant = 14;
constexpr int kSymbolOperator = 25;
constexpr int kSymbolEvent = 24;
constexpr int kCompletionKeyword = 14;


json Position(int line, int column) { return {{"line", line}, {"character", column}}; }

// A whole line of the document (0-based).
json LineRange(const LspAnalysis& a, int line) {
  return {{"start", Position(line, 0)}, {"end", Position(line, LspUtf16Length(LspLineOf(a, line)))}};
}

json Location(const std::string& file, int line) {
  const int l = line > 0 ? line - 1 : 0;
  return {{"uri", LspUriOfPath(file)}, {"range", {{"start", Position(l, 0)}, {"end", Position(l, 0)}}}};
}

std::string PlaceText(const AnalysisPlace& p) { return p.line > 0 ? p.file + ":" + std::to_string(p.line) : p.file; }

std::string Code(int number) { return "PP" + std::to_string(number); }

constexpr int kUnmatched = 120;  // no rule took a statement led by a command's keyword
const std::string kNote = "\nnote: ";

// The rule a note "candidate rule FILE:LINE not taken: ..." names, as the
// run knows it (its file as opened); null when none is in effect.
const AnalysisRule* NotedRule(const LspAnalysis& a, const std::string& note) {
  const std::string lead = "candidate rule ";
  const std::size_t end = note.find(" not taken");
  if (note.compare(0, lead.size(), lead) != 0 || end == std::string::npos) return nullptr;
  const std::string origin = note.substr(lead.size(), end - lead.size());
  const std::size_t colon = origin.find_last_of(':');
  if (colon == std::string::npos) return nullptr;
  const std::string file = origin.substr(0, colon);
  const int line = std::atoi(origin.c_str() + colon + 1);
  auto sameFile = [&](const std::string& opened) {
    if (opened == file) return true;
    for (const AnalysisEntered& e : a.result.entered)
      if (e.file == opened && e.shownName == file) return true;
    return false;
  };
  for (const AnalysisRule& r : a.result.rules)
    if (r.origin.line == line && line > 0 && sameFile(r.origin.file)) return &r;
  return nullptr;
}

// A diagnostic's message without its notes, and its notes.
std::string MainMessage(const std::string& message) { return message.substr(0, message.find(kNote)); }
std::vector<std::string> Notes(const std::string& message) {
  std::vector<std::string> notes;
  for (std::size_t at = message.find(kNote); at != std::string::npos;) {
    const std::size_t next = message.find(kNote, at + kNote.size());
    notes.push_back(message.substr(at + kNote.size(), next == std::string::npos ? next : next - at - kNote.size()));
    at = next;
  }
  return notes;
}

json OneDiagnostic(const LspAnalysis& a, const AnalysisDiagnostic& d) {
  json out;
  const std::string message = MainMessage(d.message);
  out["severity"] = d.severity == 'W' ? kSeverityWarning : kSeverityError;
  out["code"] = Code(d.number);
  out["source"] = "vrkpp";
  out["message"] = message;
  int line = d.place.line > 0 ? d.place.line - 1 : 0;
  if (d.place.file != a.path) {
    // In an included file: at the #include of this document that led there.
    line = 0;
    for (const AnalysisPlace& p : d.includedFrom)
      if (p.file == a.path) line = p.line - 1;
    if (!d.place.file.empty()) out["message"] = "in " + PlaceText(d.place) + ": " + message;
  }
  out["range"] = LineRange(a, line);
  json related = json::array();
  if (d.place.file != a.path && !d.place.file.empty())
    related.push_back({{"location", Location(d.place.file, d.place.line)}, {"message", message}});
  // Each note at the rule it names (the candidate that came nearest), else
  // at the diagnostic's own place.
  for (const std::string& note : Notes(d.message)) {
    const AnalysisRule* r = NotedRule(a, note);
    related.push_back({{"location", r != nullptr ? Location(r->origin.file, r->origin.line)
                                                 : Location(d.place.file.empty() ? a.path : d.place.file, d.place.line)},
                       {"message", note}});
  }
  for (const AnalysisPlace& p : d.includedFrom)
    related.push_back({{"location", Location(p.file, p.line)}, {"message", "included from here"}});
  if (!related.empty()) out["relatedInformation"] = related;
  return out;
}

// The candidate that came nearest to the statement `s` when no rule took
// it (the note of its unmatched-statement warning); null for none.
const AnalysisRule* NearestCandidate(const LspAnalysis& a, const LspStatement& s) {
  if (!s.found) return nullptr;
  for (const AnalysisDiagnostic& d : a.result.diagnostics)
    if (d.number == kUnmatched && d.place.file == a.path && d.place.line == s.statement.line)
      for (const std::string& note : Notes(d.message))
        if (const AnalysisRule* r = NotedRule(a, note)) return r;
  return nullptr;
}

std::string RuleFileName(const AnalysisRule& r) {
  const std::size_t slash = r.origin.file.find_last_of("\\/");
  return slash == std::string::npos ? r.origin.file : r.origin.file.substr(slash + 1);
}

// A rule's origin in Markdown, "[STD.CH:43](file:///.../STD.CH#L43)
// #command": the file's name and line, linked to the place.
std::string AppliedText(const AnalysisRule& r) {
  if (r.origin.file.empty()) return "`<command line>` " + r.kind;
  if (r.origin.line <= 0 || r.origin.file[0] == '<') return "`" + r.origin.file + "` " + r.kind;
  const std::string line = std::to_string(r.origin.line);
  return "[" + RuleFileName(r) + ":" + line + "](" + LspUriOfPath(r.origin.file) + "#L" + line + ") " + r.kind;
}

bool IsCommand(const AnalysisRule& r) { return r.kind == "#command" || r.kind == "#xcommand"; }
bool IsTranslate(const AnalysisRule& r) { return r.kind == "#translate" || r.kind == "#xtranslate"; }
bool IsDefine(const AnalysisRule& r) { return r.kind == "#define"; }

// Whether `word` names rule `r` in a statement that begins with `first`: a
// #define by its name, a translate by its first word, a command by any of
// its words when the statement begins with the command's first word.
bool WordNamesRule(const AnalysisRule& r, const std::string& word, const std::string& first) {
  if (r.words.empty()) return false;
  if (IsDefine(r) || IsTranslate(r)) return LspWordIsKeyword(word, r.words.front());
  if (!LspWordIsKeyword(first, r.words.front())) return false;
  for (const AnalysisWord& w : r.words)
    if (LspWordIsKeyword(word, w)) return true;
  return false;
}

json Locations(const std::vector<const AnalysisRule*>& rules) {
  json out = json::array();
  std::set<std::string> seen;
  for (const AnalysisRule* r : rules) {
    if (r->origin.file.empty() || r->origin.line <= 0 || !seen.insert(PlaceText(r->origin)).second) continue;
    out.push_back(Location(r->origin.file, r->origin.line));
  }
  return out.empty() ? json(nullptr) : out;
}

// The lines a statement spans, whole.
json StatementRange(const LspAnalysis& a, const LspStatement& s) {
  return {{"start", Position(s.firstLine, 0)}, {"end", Position(s.lastLine, LspUtf16Length(LspLineOf(a, s.lastLine)))}};
}

// `text` as Markdown inline code: fenced by more backticks than it holds
// in a row, with blanks inside when it begins or ends with one.
std::string InlineCode(const std::string& text) {
  std::size_t longest = 0;
  for (std::size_t i = 0, run = 0; i < text.size(); ++i) {
    run = text[i] == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string fence(longest + 1, '`');
  const bool pad = longest > 0 && (text.front() == '`' || text.back() == '`');
  return fence + (pad ? " " : "") + text + (pad ? " " : "") + fence;
}

// What each marker of an applied rule took, one line of the step's list
// each: "`<name>` took `value`" (every item of a list marker), or nothing.
std::string WhatMarkersTook(const AnalysisMatch& match) {
  std::string out;
  const int size = static_cast<int>(match.tried.size());
  if (match.matchFrom >= 0 && match.matchFrom < match.matchTo && match.matchTo <= size)
    out += "   - matched " + InlineCode(match.tried.substr(match.matchFrom, match.matchTo - match.matchFrom)) + "\n";
  for (std::size_t m = 0; m < AnalysisMarkerCount(match); ++m) {
    out += "   - " + InlineCode("<" + AnalysisMarkerOf(match, m).name + ">") + " took ";
    std::size_t took = 0;
    for (const AnalysisCaptureItem& item : match.captures)
      if (item.marker == m) out += (took++ > 0 ? ", " : "") + InlineCode(item.text);
    if (took == 0) out += "nothing";
    out += "\n";
  }
  return out;
}

json Keyword(const std::string& word, const std::string& detail) {
  return {{"label", word}, {"kind", kCompletionKeyword}, {"detail", detail}};
}

}  // namespace

json LspDiagnostics(const LspAnalysis& a) {
  json out = json::array();
  for (const AnalysisDiagnostic& d : a.result.diagnostics) out.push_back(OneDiagnostic(a, d));
  return out;
}

json LspHover(const LspAnalysis& a, int line, int column) {
  (void)column;
  const LspStatement s = LspStatementAt(a, line);
  if (!s.found) return nullptr;
  std::string text;
  if (s.statement.steps.empty()) {
    text = "No rule rewrites this statement.";
  } else {
    text = "**Becomes**\n\n```\n" + s.statement.output + "\n```\n\n**Steps**, one pass of the rules each:\n\n";
    int n = 0;
    for (const AnalysisStep& step : s.statement.steps) {
      text += std::to_string(++n) + ".";
      for (std::uint32_t i : step.rules) text += " " + AppliedText(a.result.appliedRules[i]);
      text += " gives " + InlineCode(step.text) + "\n";
      for (const AnalysisMatch& match : step.matches) text += WhatMarkersTook(match);
    }
  }
  return {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", StatementRange(a, s)}};
}

json LspDefinition(const LspAnalysis& a, int line, int column) {
  if (const AnalysisEntered* included = LspIncludeAt(a, line)) return Location(included->file, 1);
  const std::string text = LspLineOf(a, line);
  const std::string word = LspWordAt(text, LspByteOfColumn(text, column));
  if (word.empty()) return nullptr;
  const LspStatement s = LspStatementAt(a, line);
  const std::string first = s.found ? LspFirstWord(s.statement.input) : std::string();
  // The rules that took the statement, when the word names one of them.
  std::vector<const AnalysisRule*> found;
  if (s.found)
    for (const AnalysisStep& step : s.statement.steps)
      for (std::uint32_t i : step.rules)
        if (const AnalysisRule* r = LspRuleOf(a, a.result.appliedRules[i]);
            r != nullptr && WordNamesRule(*r, word, first))
          found.push_back(r);
  if (!found.empty()) return Locations(found);
  // Else the candidates in effect there: the one that came nearest first,
  // then the others newest first, as they are tried.
  const AnalysisRule* nearest = NearestCandidate(a, s);
  if (nearest != nullptr && WordNamesRule(*nearest, word, first)) found.push_back(nearest);
  const std::vector<const AnalysisRule*> rules = LspRulesInEffect(a, line);
  for (auto r = rules.rbegin(); r != rules.rend(); ++r)
    if (*r != nearest && WordNamesRule(**r, word, first)) found.push_back(*r);
  return Locations(found);
}

json LspDocumentSymbols(const LspAnalysis& a) {
  std::vector<const AnalysisRule*> own;
  for (const AnalysisRule& r : a.result.rules)
    if (r.origin.file == a.path && r.origin.line > 0) own.push_back(&r);
  std::stable_sort(own.begin(), own.end(),
                   [](const AnalysisRule* x, const AnalysisRule* y) { return x->origin.line < y->origin.line; });
  json out = json::array();
  for (const AnalysisRule* rule : own) {
    const AnalysisRule& r = *rule;
    int kind = kSymbolEvent;
    if (IsDefine(r))
      kind = r.hasParameters ? kSymbolFunction : kSymbolConstant;
    else if (IsTranslate(r))
      kind = kSymbolOperator;
    else if (IsCommand(r))
      kind = kSymbolFunction;
    const json range = LineRange(a, r.origin.line - 1);
    out.push_back({{"name", r.listing.empty() ? r.kind : r.listing},
                   {"detail", r.kind},
                   {"kind", kind},
                   {"range", range},
                   {"selectionRange", range}});
  }
  return out;
}

json LspCompletion(const LspAnalysis& a, int line, int column) {
  const std::string text = LspLineOf(a, line);
  const std::string before = text.substr(0, LspByteOfColumn(text, column));
  const bool continued = line > 0 && LspLineContinues(LspLineOf(a, line - 1));
  const std::size_t start = before.find_first_not_of(" \t");
  const std::string typed = start == std::string::npos ? std::string() : before.substr(start);
  const bool inFirstWord =
      !continued && typed.find_first_of(" \t") == std::string::npos && (typed.empty() || LspFirstWord(typed) == typed);
  std::set<std::string> seen;
  json items = json::array();
  for (const AnalysisRule* r : LspRulesInEffect(a, line)) {
    if (!IsCommand(*r) || r->words.empty()) continue;
    const std::string& key = r->words.front().text;
    if (inFirstWord) {
      if (seen.insert(key).second) items.push_back(Keyword(key, r->kind + " " + RuleFileName(*r)));
    } else if (!continued && LspWordIsKeyword(LspFirstWord(typed), r->words.front())) {
      for (std::size_t i = 1; i < r->words.size(); ++i)
        if (seen.insert(r->words[i].text).second)
          items.push_back(Keyword(r->words[i].text, key + " " + RuleFileName(*r)));
    }
  }
  return {{"isIncomplete", false}, {"items", items}};
}

json LspCodeActions(const LspAnalysis& a, const std::string& uri, int line) {
  json actions = json::array();
  const LspStatement s = LspStatementAt(a, line);
  if (!s.found || s.statement.steps.empty()) return actions;
  // The result keeps the indentation of the statement's first line.
  const std::string first = LspLineOf(a, s.firstLine);
  const std::string indent = first.substr(0, std::min(first.find_first_not_of(" \t"), first.size()));
  auto action = [&](const char* title, const std::string& result) {
    json edit = {{"changes", {{uri, json::array({{{"range", StatementRange(a, s)}, {"newText", indent + result}}})}}}};
    return json{{"title", title}, {"kind", "refactor.rewrite"}, {"edit", edit}};
  };
  actions.push_back(action("Expand this statement", s.statement.output));
  // One pass of the rules: one rewrite (or one per statement of the line).
  if (s.statement.steps.size() > 1) actions.push_back(action("Expand one level", s.statement.steps.front().text));
  return actions;
}
