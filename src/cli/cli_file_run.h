// One file's run in the compiler family, as a compiler drives it: a fresh
// installation with the options a compiler registers, the -D definitions
// and the include directories, then preprocess; the output (and the
// dependency file) written only when the run succeeded.
#pragma once
#include <string>
#include "cli/cli_options.h"

// Preprocesses `file` ("-": standard input, kept in a temporary file and
// shown as "<stdin>") and writes its targets. A failed run writes nothing
// and removes its targets, except that standard output gets the text as far
// as it went; a target that is a file the run read is refused. `lastInProcess`:
// the process ends after this run, which then leaves its installation for
// the exit to free. The exit status (CliUsageError when standard input
// cannot be read).
int CliRunOneFile(const CliOptions& o, const std::string& file, bool lastInProcess);
// --list-rules: the rules in effect after the headers, for an empty source;
// the exit status.
int CliListRules(const CliOptions& o, bool lastInProcess);
