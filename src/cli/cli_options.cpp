// The command line, parsed with getopt_long_only: gcc-style options such as
// -MD and -include have one dash, and every long option may also be given
// with two. getopt accepts a unique abbreviation of a long option; this
// parser refuses it, so only whole names are options. As in gcc, every
// option with a value also takes it joined (-oFILE, -Iinc, -MFdeps.d):
// getopt gives a word that is no long option to the short option of its
// first letter, and "M" is one whose joined value names the gcc option
// (-MFdeps.d is "M" with "Fdeps.d").
#include "cli/cli_options.h"

#include <getopt.h>
#include <charconv>
#include <stdexcept>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <string>
#include "cli/cli.h"
#include "cli/cli_depends.h"
#include "cli/cli_report.h"
#include "vrk_limits.h"
#include "vrkpp/vrkpp.h"

namespace {

// Long-only option codes (above every character), named apart from the
// library's option numbers (vrkpp_options.h).
enum LongCode : int {
  // CliParseArguments takes any code from LongStandalone up as a long option, so LongStandalone
  // must stay the lowest and new codes go after it.
  LongStandalone = 256, LongLine, LongHeader, LongNoStdHeader, LongTraceRules, LongListRules, LongInclude,
  LongDepsOnly, LongDepsUserOnly, LongDepsBeside, LongDepsUserBeside, LongDepsFile, LongDepsTarget,
  LongDepsQuoted, LongDepsPhony, LongWerror, LongFormat, LongColour, LongHelp, LongVersion, LongAllowPlugins,
  LongExplain, LongWhyNot, LongExplainFormat, LongExplainHtml, LongWarnUnmatched,
};

// The modes an option belongs to.
enum ModeMask : unsigned { InCompiler = 1, InStandAlone = 2, InLine = 4, InExplain = 8 };

// Every row has a null flag, so getopt returns the code in the last column. Long and
// JoinedDepsOption look rows up by that code, so no two rows may share one, and the row with the
// null name must stay last because it ends their loops.
const struct option kLongOptions[] = {
    {"standalone", no_argument, nullptr, LongStandalone},
    {"line", required_argument, nullptr, LongLine},
    {"header", required_argument, nullptr, LongHeader},
    {"no-std-header", no_argument, nullptr, LongNoStdHeader},
    {"trace", no_argument, nullptr, LongTraceRules},
    {"list-rules", no_argument, nullptr, LongListRules},
    {"include", required_argument, nullptr, LongInclude},
    {"M", no_argument, nullptr, LongDepsOnly},
    {"MM", no_argument, nullptr, LongDepsUserOnly},
    {"MD", no_argument, nullptr, LongDepsBeside},
    {"MMD", no_argument, nullptr, LongDepsUserBeside},
    {"MF", required_argument, nullptr, LongDepsFile},
    {"MT", required_argument, nullptr, LongDepsTarget},
    {"MQ", required_argument, nullptr, LongDepsQuoted},
    {"MP", no_argument, nullptr, LongDepsPhony},
    {"Werror", no_argument, nullptr, LongWerror},
    {"Wunmatched", no_argument, nullptr, LongWarnUnmatched},
    {"diagnostics-format", required_argument, nullptr, LongFormat},
    {"color", optional_argument, nullptr, LongColour},  // alone: always
    {"help", no_argument, nullptr, LongHelp},
    {"version", no_argument, nullptr, LongVersion},
    {"allow-plugins", no_argument, nullptr, LongAllowPlugins},
    {"explain", required_argument, nullptr, LongExplain},
    {"why-not", no_argument, nullptr, LongWhyNot},
    {"explain-format", required_argument, nullptr, LongExplainFormat},
    {"explain-html", required_argument, nullptr, LongExplainHtml},
    {nullptr, 0, nullptr, 0},
};
// Short options; the leading ":" makes a missing value return ':'. "M"
// takes only a joined value (-M alone is the long option "M").
constexpr const char* kShortOptions = ":I:D:U:u:o:qj:whHM::";

// The gcc options written -MFVALUE, -MTVALUE and -MQVALUE: the letter after
// "M" and the long option it stands for.
const struct { char letter; int code; } kJoinedDepsOptions[] = {
    {'F', LongDepsFile}, {'T', LongDepsTarget}, {'Q', LongDepsQuoted}};

const char kUsage[] =
    "usage: vrkpp [OPTION]... FILE...          preprocess each FILE (- for standard input)\n"
    "       vrkpp --list-rules [OPTION]...     list the rules in effect after the headers\n"
    "       vrkpp --standalone [--header FILE] [-o OUT] FILE...\n"
    "       vrkpp --line TEXT [--header FILE]\n"
    "       vrkpp --explain FILE[:LINES] [--why-not] [--explain-format=text|json]\n"
    "             [--explain-html=OUT.html] [OPTION]...\n"
    "       vrkpp --help | --version\n"
    "\n"
    "Preprocesses each FILE (a .prg source) into FILE.ppo beside it.\n"
    "  -I DIR              search DIR for #include files (before $INCLUDE)\n"
    "  -D NAME[=VALUE]     define NAME, as #define NAME VALUE would (-D NAME: empty);\n"
    "                      -D 'NAME(a,b)=BODY' as #define NAME(a,b) BODY\n"
    "  -U NAME             remove an earlier -D NAME or the predefined NAME\n"
    "  -u HEADER           read HEADER instead of the standard header STD.CH\n"
    "  --no-std-header     read no standard header\n"
    "  -include FILE       read FILE after the standard header, before the source\n"
    "  -o OUT              write the output to OUT (one FILE only); - for stdout\n"
    "  -H                  show each include file found, and the directories searched\n"
    "  -M, -MM             write the dependency rule instead of the output (-MM:\n"
    "                      without the standard header and the bundled headers)\n"
    "  -MD, -MMD           write the dependency rule beside the output (FILE.d)\n"
    "  -MF FILE            the dependency file (- for stdout)\n"
    "  -MT TARGET          the rule's target as given (default: the output's name)\n"
    "  -MQ TARGET          the same, quoted for make\n"
    "  -MP                 add a phony target for every dependency\n"
    "  -j N                preprocess N files at once\n"
    "  -q                  no progress display on standard error\n"
    "  -w                  no warnings\n"
    "  -Werror             warnings are errors\n"
    "  -Wunmatched         warn of a statement no rule took although its first word is\n"
    "                      the keyword of a command rule, naming the nearest candidate\n"
    "  --diagnostics-format=gcc|msvc|json|sarif   how diagnostics are written\n"
    "  --color[=auto|always|never]                colour in diagnostics (alone: always)\n"
    "  --trace             show each applied definition and rule, and where it was\n"
    "                      defined, on standard output (standard error with -o -)\n"
    "  --list-rules        list every rule in effect after the headers and -D\n"
    "  --explain FILE[:LINES]  show each rewrite of the statement lines (LINES: a line\n"
    "                      such as 12, or a range such as 12-20): the rule, what each\n"
    "                      marker took and the text after it\n"
    "  --why-not           with --explain: also the candidate rules not taken and\n"
    "                      where each failed, nearest first\n"
    "  --explain-format=text|json  the explanation as terminal text or one JSON document\n"
    "  --explain-html=OUT.html     also write the explanation as one page\n"
    "  --standalone        use the stand-alone interface (errors stop at once)\n"
    "  --header FILE       with --standalone or --line: read FILE's definitions first\n"
    "  --line TEXT         preprocess one line and print the result\n"
    "  --allow-plugins     let #pragma PPPLUGIN load its library (each file's own)\n"
    "A value may also be joined to its option: -oOUT, -Iinc, -DNAME, -MFdeps.d.\n"
    "Exit status: 0 no error, 1 errors reported or processing stopped, 2 usage\n"
    "error or unreadable file.\n";

// Returning the status lets a caller report and leave in one statement. The parser's methods use
// -1 for "go on" and their callers test `status >= 0`, so CliUsageError must never be negative.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "vrkpp: %s\nTry 'vrkpp --help'.\n", message.c_str());
  return CliUsageError;
}

// The argument that held the option just returned by getopt.
const char* OptionToken(char** argv, bool hasSeparateValue) { return argv[optind - (hasSeparateValue ? 2 : 1)]; }

// True when `token` ("-name", "--name" or "--name=value") names `name` whole.
bool NamesWhole(const char* token, const char* name) {
  while (*token == '-') ++token;
  // The name must match over its full length and then stop at the end of the token or at "=". For
  // the name "line", "--line=x" passes, while "--lin" fails in the comparison and "--lines" at the
  // character after it.
  std::size_t n = std::strlen(name);
  return std::strncmp(token, name, n) == 0 && (token[n] == '\0' || token[n] == '=');
}

bool IsIdentifier(const std::string& s) {
  // The casts to unsigned char are needed because isalpha and isalnum are undefined for negative
  // values, which a plain char above 0x7F can have.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// "a, b" or "": identifiers separated by commas, blanks around them.
bool IsParameterList(const std::string& list) {
  // An empty or blank list is valid: NAME() is a macro with no parameters.
  if (list.find_first_not_of(" \t") == std::string::npos) return true;
  // Each round cuts the part up to the next comma and trims it. "a, b" gives "a" and then "b";
  // "a,,b" and "a," are refused because one part is blank.
  for (std::size_t start = 0;;) {
    std::size_t comma = list.find(',', start);
    std::string part = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::size_t first = part.find_first_not_of(" \t");
    std::size_t last = part.find_last_not_of(" \t");
    if (first == std::string::npos || !IsIdentifier(part.substr(first, last - first + 1))) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// The long option of a short "M" with its joined `value` (null for -M
// alone, "Fdeps.d" for -MFdeps.d): `code`, `value` and `longIndex` made
// those of -M or -MF deps.d. False when the letters name no option.
bool JoinedDepsOption(int& code, const char*& value, int& longIndex) {
  // A null value is a plain -M, which needs no letter looked up.
  int wanted = LongDepsOnly;
  if (value != nullptr) {
    // 0 is no option's code, so it marks that no letter matched. A letter with nothing after it
    // does not match either. For "Fdeps.d" the code becomes LongDepsFile, and stepping past the
    // letter leaves "deps.d".
    wanted = 0;
    for (const auto& j : kJoinedDepsOptions)
      if (value[0] == j.letter && value[1] != '\0') wanted = j.code;
    if (wanted == 0) return false;
    ++value;
  }
  // The caller goes by `longIndex` to find the option's name for the child, so it must point at
  // the row of the new code and not stay at -1.
  for (int i = 0; kLongOptions[i].name != nullptr; ++i)
    if (kLongOptions[i].val == wanted) longIndex = i;
  code = wanted;
  return true;
}

// Gathers the options into `o` one at a time and checks them together at the end. Its methods
// return -1 to go on, or an exit status that ends the parse. `given` is needed because the mode
// may be set by a later word than the options it allows or forbids, as in --header FILE --line
// TEXT.
struct Parser {
  CliOptions& o;
  std::vector<std::pair<std::string, unsigned>> given;  // option as written, its modes

  void Use(const std::string& spelling, unsigned modes) { given.emplace_back(spelling, modes); }

  // NAME, NAME=VALUE, NAME(a,b) or NAME(a,b)=BODY (-D); NAME (-U).
  int Define(const char* value, bool undefine) {
    CliDefinition d;
    std::string text = value;
    // Whichever of "=" and "(" comes first decides the form. "A=(x)" is cut at "=", so the
    // parenthesis belongs to the value, while "F(a)=x" is cut at "(" and has parameters. With
    // neither, `end` is npos and the whole text is the name.
    std::size_t end = text.find_first_of("=(");
    std::size_t eq = end;
    d.name = text.substr(0, end);
    d.undefine = undefine;
    // An undefinition takes a bare name, so -U A=1 and -U 'F(a)' are refused.
    if (!IsIdentifier(d.name) || (undefine && end != std::string::npos))
      return UsageError(std::string(undefine ? "-U" : "-D") + " needs an identifier, not '" + text + "'");
    if (end != std::string::npos && text[end] == '(') {
      std::size_t close = text.find(')', end);
      // Only the end of the text or "=" may follow the closing parenthesis, so "F(a)" and "F(a)=x"
      // pass and "F(a)x" does not.
      bool closed = close != std::string::npos && (close + 1 == text.size() || text[close + 1] == '=');
      if (!closed || !IsParameterList(text.substr(end + 1, close - end - 1)))
        return UsageError("-D needs NAME(PARAMETERS)=BODY with identifiers as parameters, not '" + text + "'");
      // The parentheses stay in `params`. For "F(a,b)=a+b", `end` is 1 and `close` is 5, so
      // `params` is "(a,b)", `eq` is 6 and the value below becomes "a+b". Without "=", `eq` must
      // be set to npos, as it still holds the position of "(".
      d.params = text.substr(end, close - end + 1);
      eq = close + 1 < text.size() ? close + 1 : std::string::npos;
      // Searching from `close` is enough: a line break among the parameters has already failed
      // IsParameterList, which trims only blanks and tabs.
      if (text.find_first_of("\r\n", close) != std::string::npos)
        return UsageError("the body of -D " + d.name + d.params + " must be one line");
    }
    if (eq != std::string::npos) {
      d.value = text.substr(eq + 1);
      // Tells -D A= from -D A, both of which leave `value` empty.
      d.hasValue = true;
    }
    // Definitions and undefinitions share one list in command-line order, so that a -U can act on
    // the -D options before it.
    o.definitions.push_back(d);
    return -1;
  }

  int Format(const char* value) {
    static const struct { const char* name; DiagnosticsFormat format; } kFormats[] = {
        {"gcc", DiagnosticsFormat::Gcc}, {"msvc", DiagnosticsFormat::Msvc}, {"json", DiagnosticsFormat::Json},
        {"sarif", DiagnosticsFormat::Sarif}, {"sarif-results", DiagnosticsFormat::SarifResults}};
    for (const auto& f : kFormats)
      if (std::strcmp(value, f.name) == 0) {
        // A repeated option overwrites the earlier choice, so the last format given holds.
        o.format = f.format;
        return -1;
      }
    // "sarif-results" is accepted above as well, though the message names only the four formats
    // the help lists.
    return UsageError(std::string("unknown diagnostics format '") + value + "' (gcc, msvc, json or sarif)");
  }

  int Colour(const char* value) {
    o.colourGiven = true;
    // The value is null for --color alone. getopt takes an optional value only when it is joined,
    // so in "--color never" the option means always and "never" is left over as a file name.
    if (value == nullptr || std::strcmp(value, "always") == 0) o.colour = ColourChoice::Always;
    else if (std::strcmp(value, "auto") == 0) o.colour = ColourChoice::Auto;
    else if (std::strcmp(value, "never") == 0) o.colour = ColourChoice::Never;
    else return UsageError(std::string("--color takes auto, always or never, not '") + value + "'");
    return -1;
  }

  int Jobs(const char* value) {
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    // `end == value` catches a text with no number, and `*end` catches trailing characters as in
    // "4x". A number too large for long comes back from strtol as the limit of the type and is
    // left to the range test, which must stand before the cast to int.
    if (end == value || *end != '\0' || n < 1 || n > kMaxJobs)
      return UsageError(std::string("-j needs a number of jobs from 1 to ") + std::to_string(kMaxJobs) + ", not '" +
                        value + "'");
    o.jobs = static_cast<int>(n);
    return -1;
  }

  // One short option; -1 to go on.
  int Short(int c, const char* value) {
    std::string flag = std::string("-") + static_cast<char>(c);
    // 'M' and 'h' do not arrive here: CliParseArguments has turned the first into a long option
    // and answered the second itself.
    switch (c) {
      case 'I': Use(flag, InCompiler | InExplain); o.includeDirs.push_back(value); break;
      case 'D': Use(flag, InCompiler | InExplain); return Define(value, false);
      // Define can refuse its value, so its status is returned and not dropped with a break. The
      // same holds for 'D' and 'j'.
      case 'U': Use(flag, InCompiler | InExplain); return Define(value, true);
      case 'u': Use(flag, InCompiler | InExplain); o.header = value; o.headerGiven = true; break;
      case 'o': Use(flag, InCompiler | InStandAlone); o.output = value; break;
      case 'q': Use(flag, InCompiler); o.quiet = true; break;
      case 'w': Use(flag, InCompiler); o.noWarnings = true; break;
      case 'H': Use(flag, InCompiler); o.showIncludes = true; break;
      case 'j': Use(flag, InCompiler); return Jobs(value);
      default: break;
    }
    return -1;
  }

  int Long(int c, const char* value) {
    const char* name = nullptr;
    for (const struct option* l = kLongOptions; l->name != nullptr; ++l)
      if (l->val == c) name = l->name;
    // gcc's own options keep their one dash in messages.
    bool gccStyle = name != nullptr && (std::isupper(static_cast<unsigned char>(name[0])) || std::strcmp(name, "include") == 0);
    // This spelling is more than message text: CheckModes compares it with "--standalone",
    // "--line" and "--explain". LongDepsFile gives "-MF" and LongLine gives "--line".
    std::string flag = std::string(gccStyle ? "-" : "--") + (name != nullptr ? name : "");
    switch (c) {
      case LongStandalone: Use(flag, InStandAlone); o.mode = CliMode::StandAlone; break;
      // The last mode option sets `mode`; CheckModes then finds an earlier, different one by its
      // mask.
      case LongLine: Use(flag, InLine); o.mode = CliMode::Line; o.lineText = value; break;
      case LongHeader: Use(flag, InStandAlone | InLine); o.header = value; o.headerGiven = true; break;
      case LongNoStdHeader: Use(flag, InCompiler | InExplain); o.noStdHeader = true; break;
      case LongTraceRules: Use(flag, InCompiler); o.trace = true; break;
      case LongListRules: Use(flag, InCompiler); o.listRules = true; break;
      case LongInclude: Use(flag, InCompiler | InExplain); o.extraHeaders.push_back(value); break;
      case LongDepsOnly: Use(flag, InCompiler); o.deps.only = true; break;
      // `userOnly` is shared with -MMD and nothing resets it, so -MM followed by -M still leaves
      // out the standard and bundled headers.
      case LongDepsUserOnly: Use(flag, InCompiler); o.deps.only = o.deps.userOnly = true; break;
      case LongDepsBeside: Use(flag, InCompiler); o.deps.beside = true; break;
      case LongDepsUserBeside: Use(flag, InCompiler); o.deps.beside = o.deps.userOnly = true; break;
      case LongDepsFile: Use(flag, InCompiler); o.deps.file = value; break;
      case LongDepsTarget: Use(flag, InCompiler); o.deps.targets.push_back(value); break;
      // -MT and -MQ fill one list in the order given. Escaping here, at the time of parsing, means
      // the list needs no mark of which target came from which option.
      case LongDepsQuoted: Use(flag, InCompiler); o.deps.targets.push_back(CliMakeEscape(value)); break;
      case LongDepsPhony: Use(flag, InCompiler); o.deps.phony = true; break;
      case LongWerror: Use(flag, InCompiler); o.warningsAreErrors = true; break;
      case LongWarnUnmatched: Use(flag, InCompiler); o.warnUnmatched = true; break;
      case LongFormat: Use(flag, InCompiler); return Format(value);
      case LongColour: Use(flag, InCompiler | InExplain); return Colour(value);
      case LongAllowPlugins: Use(flag, InCompiler | InStandAlone | InLine); o.allowPlugins = true; break;
      // The mode is set before the value is checked; a bad value ends the parse through the
      // returned status.
      case LongExplain: Use(flag, InExplain); o.mode = CliMode::Explain; return ExplainTarget(value);
      case LongWhyNot: Use(flag, InExplain); o.whyNot = true; break;
      case LongExplainFormat: Use(flag, InExplain); return ExplainFormatOf(value);
      case LongExplainHtml: Use(flag, InExplain); o.explainHtml = value; break;
      default: break;
    }
    return -1;
  }

  // --explain FILE[:LINE[-LINE]]: a ":" followed by digits (and "-" and
  // digits) to the end names the lines; any other ":" belongs to the file
  // name. Only the last ":" can be followed by nothing but digits and "-".
  int ExplainTarget(const char* value) {
    // The whole value is taken as the file name first, so the early returns below need only leave
    // it alone.
    o.explainFile = value;
    const char* colon = std::strrchr(value, ':');
    if (colon == nullptr) return -1;
    const char* first = colon + 1;
    // For "a.prg:12-20", `first` is at "12-20", `dash` at "-20", `last` at "20" and `end` at the
    // terminating null. Without a dash, `last` equals `dash` and the second span is empty.
    const char* dash = first + std::strspn(first, "0123456789");
    const char* last = *dash == '-' ? dash + 1 : dash;
    const char* end = last + std::strspn(last, "0123456789");
    // These cases leave the colon in the file name: no digit after it ("C:\a.prg"), something
    // after the digits ("a:1b"), or a dash without a second number ("a.prg:12-").
    if (dash == first || *end != '\0' || (*dash == '-' && end == last)) return -1;
    o.explainFile.assign(value, static_cast<std::size_t>(colon - value));
    // Both ranges hold digits only, so the one failure from_chars can report here is a number too
    // large for int.
    const auto number = [&](const char* from, const char* to, int& line) {
      return std::from_chars(from, to, line).ec == std::errc{};
    };
    bool inRange = number(first, dash, o.explainFirst);
    if (*dash == '-')
      inRange = number(last, end, o.explainLast) && inRange;
    else
      o.explainLast = o.explainFirst;
    if (!inRange) return UsageError(std::string("--explain: line number out of range in '") + value + "'");
    // Lines count from 1, so ":0" is refused, and so is a reversed range such as ":20-12".
    if (o.explainFirst < 1 || o.explainLast < o.explainFirst)
      return UsageError(std::string("--explain: no lines in '") + value + "'");
    return -1;
  }

  int ExplainFormatOf(const char* value) {
    // The comparison is exact, so "JSON" or an empty value is refused.
    if (std::strcmp(value, "text") == 0) o.explainFormat = ExplainFormat::Text;
    else if (std::strcmp(value, "json") == 0) o.explainFormat = ExplainFormat::Json;
    else return UsageError(std::string("--explain-format takes text or json, not '") + value + "'");
    return -1;
  }

  // The child's copy of one option (-j is the parent's own).
  void RecordForChild(int c, const char* longName, const char* value) {
    // Help and version are answered before an option is recorded, so in practice this test only
    // drops -j.
    if (c == 'j' || c == LongHelp || c == LongVersion) return;
    if (longName != nullptr) {
      // The value is joined with "=" because CliParseArguments refuses a separate value that
      // begins with "-": "--MT=-x" gets through where "--MT" "-x" would not. Two dashes suit gcc's
      // names too, as NamesWhole skips every leading dash. An option without a value, such as
      // --color alone, stays without one.
      o.childArguments.push_back(std::string("--") + longName + (value != nullptr ? std::string("=") + value : ""));
      return;
    }
    o.childArguments.push_back(std::string("-") + static_cast<char>(c));
    if (value != nullptr) o.childArguments.push_back(value);
  }

  // Must run after the last option, when `mode` is final. It tests each option against the mode
  // and reports the first that does not fit, in command-line order.
  int CheckModes() {
    static const struct { CliMode mode; unsigned mask; const char* name; } kModes[] = {
        {CliMode::Compiler, InCompiler, "the compiler mode"},
        {CliMode::StandAlone, InStandAlone, "--standalone"},
        {CliMode::Line, InLine, "--line"},
        {CliMode::Explain, InExplain, "--explain"},
    };
    unsigned mode = InCompiler;
    const char* modeName = "the compiler mode";
    for (const auto& m : kModes)
      if (m.mode == o.mode) mode = m.mask, modeName = m.name;
    int modes = 0;
    for (const auto& g : given) {
      if (g.first == "--standalone" || g.first == "--line" || g.first == "--explain") ++modes;
      // Also catches two different modes on one line. With --standalone --line TEXT the mode is
      // Line, and --standalone fails here because its mask lacks InLine.
      if ((g.second & mode) == 0) return UsageError(g.first + " is not used with " + modeName);
    }
    if (modes > 1) return UsageError("--standalone, --line and --explain exclude each other");
    return -1;
  }

  // Relies on CheckModes having passed: --list-rules, for instance, can then only be set in the
  // compiler mode. The line, explain and list cases return early, so the tests from the file count
  // down see only runs over files, in the compiler mode or the stand-alone one.
  int CheckCombinations() {
    if (o.mode == CliMode::Line) {
      if (!o.files.empty()) return UsageError("--line takes no FILE");
      return -1;
    }
    if (o.mode == CliMode::Explain) {
      if (!o.files.empty()) return UsageError("--explain takes its FILE as its value");
      if (o.noStdHeader && o.headerGiven) return UsageError("-u and --no-std-header exclude each other");
      return -1;
    }
    if (o.listRules) {
      if (!o.files.empty()) return UsageError("--list-rules takes no FILE");
      if (!o.output.empty() || o.deps.wanted()) return UsageError("--list-rules writes no output or dependency file");
      return -1;
    }
    if (o.files.empty()) return UsageError("no input file");
    // -o, -MF, -MT and -MQ each name something for a single file, and several inputs would share
    // it. -MD and -MP name nothing and stay allowed.
    bool several = o.files.size() > 1;
    if (several && !o.output.empty()) return UsageError("-o takes a single input file");
    if (several && (!o.deps.file.empty() || !o.deps.targets.empty()))
      return UsageError("-MF, -MT and -MQ take a single input file");
    if (o.showIncludes && o.format != DiagnosticsFormat::Gcc && o.format != DiagnosticsFormat::Msvc)
      return UsageError("-H writes lines, which the json and sarif formats of standard error do not take");
    if (o.noStdHeader && o.headerGiven) return UsageError("-u and --no-std-header exclude each other");
    if (o.deps.only && o.deps.beside) return UsageError("-M/-MM and -MD/-MMD exclude each other");
    // Without one of the four no rule is written, so the file, the targets or the phony targets
    // would have no effect.
    if (!o.deps.wanted() && (!o.deps.file.empty() || !o.deps.targets.empty() || o.deps.phony))
      return UsageError("-MF, -MT, -MQ and -MP need -M, -MM, -MD or -MMD");
    // Only -MD and -MMD write both texts in one run. With -M the rule takes the place of the
    // output, so -MF - cannot collide with it.
    if (o.deps.beside && o.deps.file == "-" && o.output == "-")
      return UsageError("the output and the dependency rule cannot both go to standard output");
    int stdinCount = 0;
    // The comparison adds 0 or 1, which counts the "-" arguments.
    for (const std::string& f : o.files) stdinCount += f == "-";
    if (stdinCount > 1) return UsageError("standard input can be read only once");
    // The dependency file is normally named after the input, and "-" offers no name to build
    // FILE.d from.
    if (stdinCount > 0 && o.deps.beside && o.deps.file.empty() && o.output.empty())
      return UsageError("-MD for standard input needs -MF or -o");
    // The rule's target defaults to the output's name, which is missing here without -o and also
    // with -o -. This holds for -M and -MM as much as for -MD and -MMD.
    if (stdinCount > 0 && o.deps.wanted() && o.deps.targets.empty() && (o.output.empty() || o.output == "-"))
      return UsageError("the dependency rule of standard input needs -MT or -MQ (no output file names its target)");
    return -1;
  }
};

}  // namespace

// Returns -1 when `o` is ready for a run, and otherwise the exit status to end with: success after
// help or version, CliUsageError after a message. Each word passes through getopt, the stricter
// checks here, then Long or Short, and is recorded for child processes. `o` may be partly filled
// when a status is returned.
int CliParseArguments(int argc, char** argv, CliOptions& o) {
  Parser p{o, {}};
  optind = 0;  // a full start, also when the host runs several times in one process
  // Stops getopt from printing its own messages; UsageError writes them instead.
  opterr = 0;
  for (;;) {
    // Must be set again for each option, since getopt writes it only for a long one and an old
    // index would make a short option look long.
    int longIndex = -1;
    int c = getopt_long_only(argc, argv, kShortOptions, kLongOptions, &longIndex);
    if (c == -1) break;
    // getopt also answers '?' for an ambiguous abbreviation and for a value joined to an option
    // that takes none, as in --help=x.
    if (c == '?') {
      const char* token = argv[optind - 1];
      return UsageError(std::string("unknown option '") + token + "'");
    }
    // getopt tells a missing value from an unknown option only because kShortOptions begins with
    // ":".
    if (c == ':') return UsageError(std::string("option '") + argv[optind - 1] + "' needs a value");
    // Compares pointers, not text. After "-o out" `optarg` is the start of the last word read, and
    // the option is one word further back; after "-oout" it points inside the option's own word.
    const bool separate = optarg != nullptr && optarg == argv[optind - 1];
    const char* token = OptionToken(argv, separate);
    // Refuses abbreviations: getopt would take "--stand" for --standalone.
    if (longIndex >= 0 && !NamesWhole(token, kLongOptions[longIndex].name))
      return UsageError(std::string("unknown option '") + token + "'");
    // A value taken from the next argument never is an option: "-D -o"
    // names no identifier, "-o -" alone means standard output.
    if (separate && optarg[0] == '-' && optarg[1] != '\0')
      return UsageError(std::string("option '") + token + "' needs a value, not '" + optarg + "'");
    const char* value = optarg;
    // Has to come before the dispatch below. It rewrites `c`, `value` and `longIndex`, so that
    // -MFdeps.d goes on exactly as -MF deps.d would.
    if (c == 'M' && !JoinedDepsOption(c, value, longIndex))
      return UsageError(std::string("unknown option '") + token + "'");
    // Help and version end the parse at once, so nothing after them is checked, but a bad option
    // before them has already been reported.
    if (c == LongHelp || c == 'h') {
      std::fputs(kUsage, stdout);
      return CliSuccess;
    }
    if (c == LongVersion) {
      std::printf("vrkpp %s\n", CliVersionString().c_str());
      return CliSuccess;
    }
    int status = longIndex >= 0 || c >= LongStandalone ? p.Long(c, value) : p.Short(c, value);
    if (status >= 0) return status;
    // Only an accepted option is recorded. File names are not options and do not enter
    // `childArguments`.
    p.RecordForChild(c, longIndex >= 0 ? kLongOptions[longIndex].name : nullptr, value);
  }
  // GNU getopt moves the words that are no options behind the options as it reads, so the files
  // start at `optind` even when they stood between options. Words after "--" land here too,
  // whatever they begin with.
  for (int i = optind; i < argc; ++i) o.files.push_back(argv[i]);
  // The modes go first, because CheckCombinations takes it for granted that every option belongs
  // to the chosen mode.
  int status = p.CheckModes();
  if (status >= 0) return status;
  return p.CheckCombinations();
}
