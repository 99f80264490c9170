// The stand-alone family of the library as the tool drives it
// (--standalone, --line): one installation with the header, then each file
// or the line, and the library's result codes reported as the tool's
// messages and exit statuses.
#pragma once
#include "cli/cli_options.h"

// Preprocesses each file of `o` with PreProcessFile into its .ppo (or -o),
// after one installation. A stop is reported with the message the library
// noted, or what the host knows (the output file, the source); a stopped
// call leaves no output, and a target that is a file the run read is
// refused. The worst exit status of the files.
int CliRunStandAlone(const CliOptions& o);
// Preprocesses `o.lineText` with PreProcessLine and prints the result on a
// line of standard output; the exit status.
int CliRunLine(const CliOptions& o);
