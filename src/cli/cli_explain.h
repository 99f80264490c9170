// The explanation mode of the command line: --explain, --why-not,
// --explain-format and --explain-html.
#pragma once
#include "cli/cli_options.h"

// Runs the explanation of `o.explainFile` and writes it to standard output
// (and the page to `o.explainHtml` when given). The exit status: 0, 1 when
// the run reported an error or the page could not be written, 2 when the
// file cannot be read or the explanation library is not in this build or
// cannot be loaded.
int CliRunExplain(const CliOptions& o);
