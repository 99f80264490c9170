// Dependency rules as gcc writes them, for make and ninja: the target, then
// every file the run opened, each named as found and escaped as make reads it.
#pragma once
#include <string>
#include <vector>
#include "cli/cli_options.h"
#include "cli/cli_report.h"

// The rule text: "TARGET...: FILE..." (one file per continued line), the
// system files left out when `deps.userOnly`, then with `deps.phony` a
// "FILE:" line for every file but the first. `defaultTarget` is used when
// no -MT/-MQ was given.
std::string CliDependencyRule(const CliDependencies& deps, const std::string& defaultTarget,
                              const std::vector<CliOpenedFile>& files);
// The name a dependency rule gives a file the run opened: where "\" is no
// directory separator, an include name written with "\" was found with "/"
// in its place (`ui\colors.ch` as `ui/colors.ch`), and the rule names that
// file, which exists, and not the name as written, which does not.
std::string CliDependencyName(const std::string& opened);
// A file name escaped for make: blanks and "#" after a backslash, "$" doubled.
std::string CliMakeEscape(const std::string& name);
