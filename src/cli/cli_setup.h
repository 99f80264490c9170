// What one file's run is given before the library reads it: the -D and -U
// options resolved, the include directories, and what -H shows of the
// search.
#pragma once
#include <string>
#include <vector>
#include "cli/cli_options.h"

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
