// The files one source's run writes, and the rules that keep a run off
// what is not its own: only a regular file is removed, no target is a file
// the run reads, and no target is a directory.
#pragma once
#include <string>
#include <vector>
#include "cli/cli_options.h"

// `file` with the extension from its last "." (in its last part) replaced
// by `extension`, which is appended when there is none.
std::string CliReplaceExtension(const std::string& file, const char* extension);
// The output name of a source: its extension replaced by ".ppo".
std::string CliPpoName(const std::string& file);

// The files of one source's run ("-" for standard output).
struct CliTargets {
  std::string ppo;          // the output, or the target the rule names with -M
  bool ppoWritten = true;   // false when the rule is the output (-M, -MM)
  std::string depFile;      // the dependency file; "" for none
};
// The targets of `file` under the options `o`.
CliTargets CliTargetsOf(const CliOptions& o, const std::string& file);
// The files among `targets` that the run writes (standard output counts).
std::vector<std::string> CliWrittenTargets(const CliTargets& targets);

// Removes `target` after a failed run, only when it is a regular file
// (never a device, a FIFO, a socket, a directory or a symbolic link); "" and
// "-" are ignored.
void CliRemoveTarget(const std::string& target);
// CliRemoveTarget for each of CliWrittenTargets.
void CliRemoveTargets(const CliTargets& targets);

// The name in `read` of the file that `target` is (the same file whatever
// the spelling, links followed), or "" when it is none of them ("" and "-"
// are none).
std::string CliReadFileAt(const std::string& target, const std::vector<std::string>& read);
// The message refusing to write `target`, which is the file `read`.
std::string CliOverwriteRefusal(const std::string& target, const std::string& read);

// A problem with the targets that shows before any file is read: -o or -MF
// naming a directory, -o and -MF naming one file (when `writesPpo`: the
// dependency rule would replace the output), or (when `writesPpo` and no
// -o) a source whose name ends in ".ppo", which would be its own output.
// The message, or "".
std::string CliTargetProblem(const CliOptions& o, bool writesPpo);
// CliTargetProblem reported on standard error as a usage error: the exit
// status CliUsageError, or CliSuccess when there is no problem.
int CliRefuseTargets(const CliOptions& o, bool writesPpo);

// Why the named input `file` cannot be read (missing, a directory, not a
// regular file, or the system's reason for not opening it); "" when it can.
std::string CliInputProblem(const std::string& file);
