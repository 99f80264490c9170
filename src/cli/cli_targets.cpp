// What a run writes (its output and dependency file) and what it must
// never touch: a target is removed only when it is a regular file, and is
// never a file the run reads or a directory.
#include "cli/cli_targets.h"

#include <cstdio>
#include "cli/cli.h"
#include "platform/platform.h"

std::string CliReplaceExtension(const std::string& file, const char* extension) {
  std::size_t base = file.find_last_of("\\/");
  std::size_t dot = file.rfind('.');
  // A dot before the last separator belongs to a directory, not to the name: in "a.b/src" the dot
  // is at 1 and the separator at 3, so ".ppo" is appended and gives "a.b/src.ppo".
  if (dot == std::string::npos || (base != std::string::npos && dot < base)) return file + extension;
  return file.substr(0, dot) + extension;
}

std::string CliPpoName(const std::string& file) { return CliReplaceExtension(file, ".ppo"); }

// A failed run leaves no output that a build could take for a good one,
// and removing a device (/dev/null, as root) would break the machine.
void CliRemoveTarget(const std::string& target) {
  if (!target.empty() && target != "-") PlatformRemoveRegularFile(target.c_str());
}

CliTargets CliTargetsOf(const CliOptions& o, const std::string& file) {
  CliTargets t;
  // A name given with -o wins for every source; without one, standard input goes to standard
  // output.
  t.ppo = !o.output.empty() ? o.output : file == "-" ? "-" : CliPpoName(file);
  t.ppoWritten = !o.deps.only;
  // Without -MF, the rule goes to standard output when it is the only result; otherwise its name
  // follows the output, so "out/x.ppo" gives "out/x.d". Only an output on standard output makes
  // the source's name the base.
  if (o.deps.wanted())
    t.depFile = !o.deps.file.empty() ? o.deps.file : o.deps.only ? "-" : CliReplaceExtension(t.ppo == "-" ? file : t.ppo, ".d");
  return t;
}

std::vector<std::string> CliWrittenTargets(const CliTargets& targets) {
  std::vector<std::string> written;
  // With the rule as the only result, `ppo` merely names the rule's target. Leaving it out here
  // keeps CliRemoveTargets from deleting an output that an earlier run made.
  if (targets.ppoWritten) written.push_back(targets.ppo);
  if (!targets.depFile.empty()) written.push_back(targets.depFile);
  return written;
}

void CliRemoveTargets(const CliTargets& targets) {
  for (const std::string& target : CliWrittenTargets(targets)) CliRemoveTarget(target);
}

std::string CliReadFileAt(const std::string& target, const std::vector<std::string>& read) {
  if (target.empty() || target == "-") return "";
  // Returns the spelling from `read`, not `target`, so that the refusal message can show both
  // names.
  for (const std::string& r : read)
    if (PlatformSameFile(target.c_str(), r.c_str())) return r;
  return "";
}

std::string CliOverwriteRefusal(const std::string& target, const std::string& read) {
  return "refusing to write '" + target + "': it is '" + read + "', which this run reads";
}

std::string CliTargetProblem(const CliOptions& o, bool writesPpo) {
  // Walks pointers to the option strings, not copies, because the address tells below which option
  // to name in the message.
  for (const std::string* named : {&o.output, &o.deps.file})
    if (!named->empty() && *named != "-" && PlatformFileKindOf(named->c_str()) == PLATFORM_DIRECTORY)
      return (named == &o.output ? "-o names a directory: " : "-MF names a directory: ") + *named;
  if (writesPpo && !o.output.empty() && o.output != "-" && !o.deps.file.empty() && o.deps.file != "-" &&
      (o.output == o.deps.file || PlatformSameFile(o.output.c_str(), o.deps.file.c_str())))
    return "-o and -MF name the same file: " + o.deps.file;
  // With -o the output name does not come from the source, so the check below has nothing to find.
  if (!writesPpo || !o.output.empty()) return "";
  for (const std::string& file : o.files)
    if (file != "-" && CliPpoName(file) == file)
      return file + ": the output of a source whose name ends in .ppo would replace it; name the output with -o";
  return "";
}

int CliRefuseTargets(const CliOptions& o, bool writesPpo) {
  const std::string problem = CliTargetProblem(o, writesPpo);
  if (problem.empty()) return CliSuccess;
  std::fprintf(stderr, "vrkpp: %s\n", problem.c_str());
  return CliUsageError;
}

std::string CliInputProblem(const std::string& file) {
  // The kind is settled before the open, because opening a FIFO for reading can block until a
  // writer appears.
  switch (PlatformFileKindOf(file.c_str())) {
    case PLATFORM_MISSING: return "no such file";
    case PLATFORM_DIRECTORY: return "is a directory";
    case PLATFORM_OTHER: return "is not a regular file";
    case PLATFORM_REGULAR: break;
  }
  char reason[128] = "";
  // The open is only a trial that catches what the kind cannot show, such as missing permission;
  // the file is closed again at once.
  std::FILE* f = PlatformOpenRead(file.c_str(), reason, sizeof reason);
  if (f == nullptr) return reason;
  std::fclose(f);
  return "";
}
