// vrkexplain: why each statement line became what it did. A run of the
// preprocessor over one source that records, for each statement line, every
// rewrite (the rule, where it matched, what each marker took, the text after
// it) and, when asked, the candidate rules that were tried and not taken
// with the place where each stopped; and the renderings of that record as
// terminal text and as JSON. A library of its own beside vrkpp, so that
// vrkpp keeps its exports; it runs a preprocessor of its own, which shares
// no state with vrkpp's.
#pragma once
#include <string>
#include <vector>

#include "vrkpp/vrk_export.h"

#if defined(VRK_BUILDING_EXPLAIN)
#  define VRKEXPLAIN_API VRK_EXPORT_SYMBOL
#else
#  define VRKEXPLAIN_API VRK_IMPORT_SYMBOL
#endif

namespace vrkexplain {

// One -D or -U, in command-line order.
struct Definition {
  std::string name;
  std::string value;
  bool hasValue = false;
  bool undefine = false;
};

// What to run and what to record. The source's own directory is searched
// first, then the include directories, then "INCLUDE", then the directory
// of the standard header.
struct Settings {
  std::vector<std::string> includeDirs;
  std::vector<Definition> definitions;
  std::vector<std::string> extraHeaders;  // -include
  std::string header;                     // the standard header in place of STD.CH, when headerGiven
  bool headerGiven = false;
  bool noStdHeader = false;
  std::string standardHeaderDir;
  int firstLine = 1;  // the lines of the source whose statements are explained
  int lastLine = 0;   // 0: to the end
  bool whyNot = false;  // also the candidates not taken
};

// A rule: its directive ("#command", "#xtranslate", "#define", ...), where
// it was defined (file empty for one given on the command line, line 0 for
// a predefined name) and its directive text as written there (its source
// lines joined, empty when none can be read).
struct RuleRef {
  std::string kind;
  std::string file;
  int line = 0;
  std::string text;
};

// What one marker took: each value (every item of a list marker) and the
// characters [from, to) of the step's input it took (-1 when none).
struct Value {
  std::string text;
  int from = -1;
  int to = -1;
};
struct Capture {
  std::string marker;  // its name
  std::string kind;    // "regular", "list", "restricted", "wild", "blank", "parameter"
  std::vector<Value> values;
};

// One applied rewrite: its kind ("define", "translate", "command"), the
// rule, the text it was tried on (a whole pass input, or one statement of
// it for a command) and the span [matchFrom, matchTo) it matched there,
// what each marker took, the text after the step and the span
// [resultFrom, resultTo) its result occupies in that text.
struct Step {
  std::string kind;
  RuleRef rule;
  std::string input;
  int matchFrom = 0;
  int matchTo = 0;
  std::vector<Capture> captures;
  std::string after;
  int resultFrom = 0;
  int resultTo = 0;
};

// One pass that changed the line: its input, its steps and its output.
struct Pass {
  std::string input;
  std::vector<Step> steps;
  std::string output;
};

// A candidate not taken: the rule, the text it was tried on, the character
// of that text where matching stopped, the pattern element there (as
// written, and its kind: "keyword", "literal", "marker regular", ...,
// "parameter", or empty when the whole pattern matched and text was left),
// whether that element lies in an optional clause, and the reason
// ("expected TO, found 'X'").
struct Candidate {
  RuleRef rule;
  std::string input;
  int position = 0;
  std::string element;
  std::string elementKind;
  bool inOptionalClause = false;
  std::string reason;
};

// A statement line: where it ends, the text the passes began with, each
// pass that changed it, the text written, and (with whyNot) the candidates
// the final text was tried with and did not take, nearest first.
struct Line {
  std::string file;
  int line = 0;
  std::string source;
  std::vector<Pass> passes;
  std::string output;
  std::vector<Candidate> notTaken;
};

struct Diagnostic {
  std::string file;
  int line = 0;
  char severity = 'E';  // 'E' or 'W'
  int number = 0;
  std::string message;
};

struct Explanation {
  std::string file;            // the source
  std::vector<std::string> sourceLines;  // its lines as read, without their line ends
  bool stopped = false;        // a fatal error ended the run
  std::vector<Line> lines;     // the source's own statement lines in the range asked for
  std::string output;          // the whole preprocessed text
  std::vector<RuleRef> rules;  // every rule of a file in effect at the end, in definition order
                               // (defines, translates, commands; not the predefined names or -D)
  std::vector<Diagnostic> diagnostics;
};

// Runs the preprocessor over `file` with `settings` and records the
// explanation of the statement lines of `file` in the range asked for.
// Nothing is written to any file. Never throws for a failed run: the
// record says it stopped, and its diagnostics say why.
VRKEXPLAIN_API Explanation Explain(const std::string& file, const Settings& settings);

// The explanation as terminal text: each line's source, each step (the
// rule's origin and text, the captured values, the text after it), the
// final text, and the candidates not taken when recorded. `colour` adds the
// diagnostics' colours.
VRKEXPLAIN_API std::string RenderText(const Explanation& explanation, bool colour);

// The explanation as one JSON document, following
// docs/explain.schema.json.
VRKEXPLAIN_API std::string RenderJson(const Explanation& explanation);

// The explanation as one self-contained HTML page: the source and the
// output side by side, a rewritten line marked, its steps shown when it is
// chosen, and the rules in effect.
VRKEXPLAIN_API std::string RenderHtml(const Explanation& explanation);

// The four functions above, for a host that loads the library only when it
// explains something (vrkpp does, so that its other runs never map it): it
// finds vrkexplain_entry_points by that name in the loaded library and calls
// the functions through the table it gives.
struct EntryPoints {
  Explanation (*explain)(const std::string& file, const Settings& settings);
  std::string (*renderText)(const Explanation& explanation, bool colour);
  std::string (*renderJson)(const Explanation& explanation);
  std::string (*renderHtml)(const Explanation& explanation);
};

}  // namespace vrkexplain

// The table of the library's functions, under a C name that a loader finds
// (dlsym, GetProcAddress). Never null; the table lives as long as the library.
extern "C" VRKEXPLAIN_API const vrkexplain::EntryPoints* vrkexplain_entry_points();
