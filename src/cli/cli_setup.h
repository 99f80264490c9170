// What one file's run is given before the library reads it: the -D and -U
// options resolved, the include directories, and what -H shows of the
// search.
#pragma once
#include <string>
#include <vector>
#include "cli/cli_options.h"
#include "cli/cli_report.h"

// The -D and -U options resolved in order (for each name the last one
// counts): the definitions without parameters, for DMM_defineIdent; the
// names whose last word is -U, which the library removes after defining its
// predefined identifiers; and, for the definitions with parameters, the
// text of a header of "#define NAME(a,b) BODY" lines ("" when there are
// none), which the run reads before the other extra headers.
struct CliDefinitionSet {
  std::vector<CliDefinition> defines;
  std::vector<std::string> undefines;
  std::string parameterHeader;
};
CliDefinitionSet CliResolveDefinitions(const CliOptions& o);

// The name a run shows for the header of definitions with parameters.
inline constexpr const char* kCliCommandLineName = "<command line>";

// One directory of the include search and why it is there.
struct CliSearchDir {
  std::string dir;
  const char* why;  // "the working directory", "-I", ...
};
// Gives the library the include directories of one source, in the order
// searched: its own directory, the -I directories, those of "INCLUDE".
// Returns the whole search as -H shows it: the working directory first and
// the bundled header directory `bundled` (when not empty) last around them.
std::vector<CliSearchDir> CliAddIncludeDirs(const CliOptions& o, const std::string& file, const std::string& bundled);
// Writes the search of `file` to standard error, one directory a line.
void CliShowSearch(const std::string& file, const std::vector<CliSearchDir>& search);

// Whether gcc-form diagnostics are coloured: --color decides when it was
// given (alone: always); else a NO_COLOR that is set and not empty
// (`noColour`, null when unset) turns colour off, and without it colour is
// on when standard error is a `terminal`. The other formats never are.
bool CliUseColour(const CliOptions& o, const char* noColour, bool terminal);

// Whether this process colours its diagnostics now: CliUseColour with the
// environment's NO_COLOR and whether standard error is a terminal.
bool CliColourNow(const CliOptions& o);
// The report settings of a run under the options `o`: format, colour,
// warnings, the bundled header directory and -H.
CliReportConfig CliReportConfigOf(const CliOptions& o);
// Registers the plug-in options: plug-ins load only with --allow-plugins,
// and then each for the file that loads it (the next file starts without).
void CliRegisterPluginOptions(const CliOptions& o);

// A string for the library's char* parameters, which never write to it.
inline char* CliText(const std::string& s) { return const_cast<char*>(s.c_str()); }
