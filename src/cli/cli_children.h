// The worker pool of a run over several files: each file is preprocessed
// by a process of its own (a copy of the tool), at most -j of them at once
// and within make's jobserver tokens, and each process's diagnostics are
// written together when it ends.
#pragma once
#include <string>
#include "cli/cli_options.h"

// Runs every file of `o` in a process of the program `self` (its path):
// every file gets the output it would get alone. With the SARIF format the
// processes write results, collected for this process's log (written by
// CliReportFinish). A process ended by a signal or an exception is reported
// for its file, and its outputs removed. The worst exit status of the
// processes (CliErrors for an abnormal end or a process that could not be
// started or waited for).
int CliRunChildren(const CliOptions& o, const std::string& self);
