// The command line of the host: what each option means, parsed strictly
// (whole option names only, "--" ends the options, "--name=value" for long
// options, an option the chosen mode does not use is an error).
#pragma once
#include <string>
#include <vector>

enum class CliMode { Compiler, StandAlone, Line, Explain };
enum class ExplainFormat { Text, Json };
enum class DiagnosticsFormat { Gcc, Msvc, Json, Sarif, SarifResults };
enum class ColourChoice { Auto, Always, Never };

// One -D or -U, in command-line order.
struct CliDefinition {
  std::string name;
  std::string params;     // -D 'NAME(a,b)=body': "(a,b)", empty for a plain NAME
  std::string value;
  bool hasValue = false;  // -D NAME=VALUE (also with an empty VALUE)
  bool undefine = false;  // -U NAME
};

struct CliDependencies {
  bool only = false;          // -M / -MM: the rule is the output, no .ppo
  bool beside = false;        // -MD / -MMD: the rule beside the .ppo
  bool userOnly = false;      // -MM / -MMD: no standard header, no bundled headers
  bool phony = false;         // -MP
  std::string file;           // -MF; "-" for standard output
  std::vector<std::string> targets;  // -MT / -MQ, already quoted for -MQ
  bool wanted() const { return only || beside; }
};

struct CliOptions {
  CliMode mode = CliMode::Compiler;
  std::vector<std::string> includeDirs;      // -I
  std::vector<CliDefinition> definitions;    // -D, -U
  std::vector<std::string> extraHeaders;     // -include
  std::string header;                        // -u / --header
  bool headerGiven = false;
  bool noStdHeader = false;
  std::string output;                        // -o; "-" for standard output
  bool quiet = false;
  bool trace = false;
  bool listRules = false;
  bool allowPlugins = false;                 // --allow-plugins
  DiagnosticsFormat format = DiagnosticsFormat::Gcc;
  ColourChoice colour = ColourChoice::Auto;
  bool colourGiven = false;                  // --color: NO_COLOR is then not looked at
  bool showIncludes = false;                 // -H
  bool noWarnings = false;                   // -w
  bool warningsAreErrors = false;            // -Werror
  bool warnUnmatched = false;                // -Wunmatched
  CliDependencies deps;
  int jobs = 1;                              // -j
  std::string lineText;                      // --line
  std::string explainFile;                   // --explain FILE[:LINE[-LINE]], the file part
  int explainFirst = 1;                      // its lines, 0 for the end
  int explainLast = 0;
  bool whyNot = false;                       // --why-not
  ExplainFormat explainFormat = ExplainFormat::Text;  // --explain-format
  std::string explainHtml;                   // --explain-html
  std::vector<std::string> files;            // "-" for standard input
  // Every option given except -j, spelled so that a child process given
  // these and one FILE runs as this process would for that file.
  std::vector<std::string> childArguments;
};

// Parses the arguments into `o`. Returns -1 to go on, or the exit status to
// end with at once (after --help or --version, or a usage error, which is
// reported on standard error).
int CliParseArguments(int argc, char** argv, CliOptions& o);
