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
  std::vector<std::string> includeDirs;          // -I, in order
  std::vector<AnalysisDefinition> definitions;   // -D, -U
  std::vector<std::string> extraHeaders;         // -include
  std::string header;                            // -u, when headerGiven
  bool headerGiven = false;
  bool noStdHeader = false;                      // --no-std-header
  std::string standardHeaderDir;                 // where the bundled STD.CH lies; searched last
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

// A rule or definition: its kind as written ("#command", "#xtranslate",
// "#define", ...), where it was defined (file empty for a host's -D, line 0
// for a predefined identifier), the words of its pattern as the rule
// listing gives them, and every literal word of the pattern (the first one
// first, the keywords of optional clauses included).
struct AnalysisRule {
  std::string kind;
  AnalysisPlace origin;
  std::string listing;
  std::vector<std::string> words;
  bool hasParameters = false;  // a #define with a parameter list
};

// A statement line: where it ends, the text the passes began with, the text
// written, and the rules applied, in order, as indexes of the result's
// appliedRules.
struct AnalysisStatement {
  AnalysisPlace place;
  std::string input;
  std::string output;
  std::vector<std::uint32_t> applied;
};

// A file the run entered: as opened, the name its diagnostics carry, and
// the #include line that asked for it (file empty for the standard header).
struct AnalysisEntered {
  std::string file;
  std::string shownName;
  AnalysisPlace includedFrom;
};

struct AnalysisResult {
  bool stopped = false;  // a fatal error ended the run
  std::string output;    // the preprocessed text as far as it went
  std::vector<AnalysisDiagnostic> diagnostics;
  std::vector<AnalysisStatement> statements;
  std::vector<AnalysisRule> appliedRules;  // each rule any statement applied, once: kind and origin only
  std::vector<AnalysisEntered> entered;
  std::vector<AnalysisRule> rules;  // in effect at the end: defines, translates, commands, each in definition order
};

// Preprocesses `fileName` (its held text when the settings hold one) after
// the headers, in a fresh installation that is removed afterwards. Nothing
// is written to any file; text a directive would print on standard output
// goes to standard error.
AnalysisResult AnalyseDocument(const std::string& fileName, const AnalysisSettings& settings);
