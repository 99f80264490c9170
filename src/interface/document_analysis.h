// Document analysis: one run of the compiler family over a source, for a
// host that shows what the run found (an editor's language server) rather
// than writing the output. The run may read texts the host holds in memory
// in place of files, and gives back its diagnostics with their include
// chains, what each statement line became and by which rules, the files it
// entered, and every rule in effect at its end with its origin.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One -D or -U, in the order given; for each name the last counts.
struct AnalysisDefinition {
  std::string name;
  std::string value;
  bool hasValue = false;  // -D NAME=VALUE (also with an empty VALUE)
  bool undefine = false;  // -U NAME
};

// What the tool's options would say; the source's own directory is searched
// first, as the tool searches it.
struct AnalysisSettings {
  std::vector<std::string> includeDirs;         // -I, in order
  std::vector<AnalysisDefinition> definitions;  // -D, -U
  std::vector<std::string> extraHeaders;        // -include
  std::string header;                           // -u, when headerGiven
  bool headerGiven = false;
  bool noStdHeader = false;       // --no-std-header
  std::string standardHeaderDir;  // where the bundled STD.CH lies; searched last
  bool explain = false;  // each step's match (AnalysisStep::matches)
  bool whyNot = false;   // each statement's candidates not taken (AnalysisStatement::misses)
  bool warnUnmatched = false;  // -Wunmatched: warning 120 with its note on the nearest candidate
  bool keepOutput = true;      // the preprocessed text in AnalysisResult::output (the statements hold theirs anyway)
  // The text held for a file name, or null: it is read instead of the file.
  std::function<const std::string*(const std::string& name)> heldText;
};

// A file and a line of it.
struct AnalysisPlace {
  std::string file;
  int line = 0;
};

struct AnalysisDiagnostic {
  char severity = 'E';  // 'E' or 'W'
  int number = 0;       // without the high bits: 507 for PP507
  AnalysisPlace place;  // the file as opened; line 0 for none
  std::string message;
  // The #include lines that led to the file, innermost first.
  std::vector<AnalysisPlace> includedFrom;
};

// A word of a rule's pattern and how the rule compares a token with it:
// the shortest abbreviation it takes (its length when it takes none), and
// whether letter case counts (a #define's name).
struct AnalysisWord {
  std::string text;
  int minimum = 0;
  bool caseCounts = false;
};

// A rule or definition: its kind as written ("#command", "#xtranslate",
// "#define", ...), where it was defined (file empty for a host's -D, line 0
// for a predefined identifier), the words of its pattern as the rule
// listing gives them, and its words: first its key (the first element, a
// word or a character such as "@"), then every other literal word of the
// pattern, the keywords of optional clauses included.
// A marker (or #define parameter) of a rule: its name and its kind
// ("regular", "list", "restricted", "wild", "blank", "parameter").
struct AnalysisMarker {
  std::string name;
  std::string kind;
};

struct AnalysisRule {
  std::string kind;
  AnalysisPlace origin;
  std::string listing;
  std::vector<AnalysisWord> words;
  bool hasParameters = false;  // a #define with a parameter list
  // For a rule a match names: its markers and parameters in the order
  // written (those of optional clauses at their clause), each once.
  std::vector<AnalysisMarker> markers;
};

// A value a marker (or #define parameter) of an applied rule took, one for
// every item of a list marker: the marker (an index of AnalysisMarkerOf),
// the text and the characters [from, to) of the text the rule was tried on
// (-1 and -1 for none).
struct AnalysisCaptureItem {
  std::string text;
  int from = -1;
  int to = -1;
  std::uint32_t marker = 0;
};

// An applied rule with its match: the rule (kind, origin, listing,
// markers; one copy for each rule, shared by every match and miss naming
// it), the text it was tried on and the characters [matchFrom, matchTo) it
// matched there, the values the markers took, in order, and the characters
// [resultFrom, resultTo) its result occupies in the step's text. A marker
// the record names that is not among the rule's own is kept in
// `extraMarkers`, after the rule's in the numbering of markers, in the
// order the record first names them.
struct AnalysisMatch {
  std::shared_ptr<const AnalysisRule> rule;
  std::string tried;
  int matchFrom = 0;
  int matchTo = 0;
  std::vector<AnalysisCaptureItem> captures;
  std::vector<AnalysisMarker> extraMarkers;
  int resultFrom = 0;
  int resultTo = 0;
};

// How many markers a match numbers: the rule's own, then its extra ones.
std::size_t AnalysisMarkerCount(const AnalysisMatch& match);
// The marker numbered `index` (below AnalysisMarkerCount) of a match.
const AnalysisMarker& AnalysisMarkerOf(const AnalysisMatch& match, std::size_t index);

// A candidate rule tried on a statement and not taken: the text it was
// tried on and where the attempt began, where matching stopped (`at`, a
// character of `tried`), the pattern element there (`element` as written,
// `elementKind` "keyword", "literal", "marker" with its kind,
// "parameter", or "" when the whole pattern matched but text was left),
// whether it lies in an optional clause, and a short reason.
struct AnalysisMiss {
  std::shared_ptr<const AnalysisRule> rule;  // shared as a match's
  std::string tried;
  int start = 0;
  int at = 0;
  std::string element;
  std::string elementKind;
  bool inClause = false;
  std::string reason;
};

// One rewrite of a statement line: a pass of the rules that changed it,
// the rules it applied (indexes of the result's appliedRules: one for a
// #define or translate pass, one for each statement of the line a command
// pass rewrote) and the line after it.
struct AnalysisStep {
  std::vector<std::uint32_t> rules;
  std::string text;
  std::vector<AnalysisMatch> matches;  // with `explain`: one for each rule, in order
};

// A statement line: where it ends (its file an index of the result's
// files, 0 for the source itself), the text the passes began with, each
// pass that changed it, in order, and the text written.
struct AnalysisStatement {
  std::uint32_t file = 0;
  int line = 0;
  std::string input;
  std::vector<AnalysisStep> steps;
  std::string output;
  // With `whyNot`: the candidates the last round of passes tried and did
  // not take, nearest first (the furthest stop first).
  std::vector<AnalysisMiss> misses;
};

// A file the run entered: as opened, the name its diagnostics carry, and
// the #include line that asked for it (file empty for the standard header).
struct AnalysisEntered {
  std::string file;
  std::string shownName;
  AnalysisPlace includedFrom;
};

// A stretch of a statement store's text: `length` characters from `at`.
struct AnalysisSpan {
  std::uint32_t at = 0;
  std::uint32_t length = 0;
};

// What a statement store keeps of a statement line, a step, a match and a
// value: the fields of AnalysisStatement, AnalysisStep, AnalysisMatch and
// AnalysisCaptureItem with their texts as spans, and for each the end of
// its own items in the store's next array (they begin where the previous
// record's end).
struct AnalysisStatementRecord {
  std::uint32_t file = 0;
  std::int32_t line = 0;
  AnalysisSpan input;
  AnalysisSpan output;
  std::uint32_t stepsEnd = 0;
  std::uint32_t missesEnd = 0;
};

struct AnalysisStepRecord {
  AnalysisSpan text;
  std::uint32_t rulesEnd = 0;    // in stepRules
  std::uint32_t matchesEnd = 0;  // in matches
};

struct AnalysisMatchRecord {
  std::uint32_t rule = 0;  // an index of the store's explainedRules
  AnalysisSpan tried;
  std::int32_t matchFrom = 0;
  std::int32_t matchTo = 0;
  std::int32_t resultFrom = 0;
  std::int32_t resultTo = 0;
  std::uint32_t capturesEnd = 0;
  std::uint32_t extraMarkersEnd = 0;
};

struct AnalysisCaptureRecord {
  AnalysisSpan text;
  std::int32_t from = -1;
  std::int32_t to = -1;
  std::uint32_t marker = 0;
};

// The statement lines of a run, kept compactly for as long as the host
// holds the result (an editor holds one for every open document): every
// text in one arena, each written once where it repeats (the text a rule
// was tried on, the last pass's text written out, a value cut from the
// text tried), and the steps, matches and values in flat arrays sized by
// need. interface/statement_store.h writes it and gives a statement back
// whole.
struct AnalysisStatements {
  std::string text;  // the arena
  std::vector<AnalysisStatementRecord> statements;
  std::vector<AnalysisStepRecord> steps;
  std::vector<std::uint32_t> stepRules;  // indexes of the result's appliedRules
  std::vector<AnalysisMatchRecord> matches;
  std::vector<AnalysisCaptureRecord> captures;
  std::vector<AnalysisMarker> extraMarkers;
  std::vector<std::shared_ptr<const AnalysisRule>> explainedRules;  // the rules matches name, each once
  std::vector<AnalysisMiss> misses;
  // False when the arena ran out of room: the statements from there on are
  // not kept (the run itself went on).
  bool complete = true;
};

struct AnalysisResult {
  bool stopped = false;  // a fatal error ended the run
  std::string output;    // the preprocessed text as far as it went; empty unless the settings keep it
  std::vector<AnalysisDiagnostic> diagnostics;
  std::vector<std::string> files;  // the files statements were read from, the source first
  AnalysisStatements statements;   // each an AnalysisStatement through AnalysisStatementAt
  std::vector<AnalysisRule> appliedRules;  // each rule any statement applied, once: kind and origin only
  std::vector<AnalysisEntered> entered;
  std::vector<AnalysisRule> rules;  // in effect at the end: defines, translates, commands, each in definition order
};

// Preprocesses `fileName` (its held text when the settings hold one) after
// the headers, in a fresh installation that is removed afterwards. Nothing
// is written to any file; text a directive would print on standard output
// goes to standard error.
AnalysisResult AnalyseDocument(const std::string& fileName, const AnalysisSettings& settings);
