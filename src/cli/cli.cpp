// The command-line host. In the default mode it drives the compiler family
// as a compiler would (options registered, include directories, -D
// definitions, preprocess) with a fresh installation for every file, and
// writes each output only when the file's run succeeded; several files run
// in processes of their own. --standalone and --line use the stand-alone
// family and report its result codes.
#include "cli/cli.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "cli/cli_children.h"
#include "cli/cli_explain.h"
#include "cli/cli_file_run.h"
#include "cli/cli_options.h"
#include "cli/cli_report.h"
#include "cli/cli_standalone.h"
#include "cli/cli_targets.h"
#include "platform/platform.h"
#include "vrk_limits.h"

namespace {

constexpr const char kStandardHeaderName[] = "STD.CH";  // the header the library reads by default

int RunCompiler(const CliOptions& o, bool mayRunChildren) {
  bool bad = false;
  for (const std::string& file : o.files) {
    if (file == "-") continue;
    std::string problem = CliInputProblem(file);
    if (problem.empty()) continue;
    std::fprintf(stderr, "vrkpp: cannot read %s: %s\n", file.c_str(), problem.c_str());
    bad = true;
  }
  if (bad) return CliUsageError;
  if (!o.listRules && CliRefuseTargets(o, !o.deps.only) != CliSuccess) return CliUsageError;
  int status = CliSuccess;
  char self[kPathCapacity];
  if (o.listRules) {
    status = CliListRules(o, mayRunChildren);
  } else if (o.files.size() > 1 && mayRunChildren && PlatformCanStartProcesses() &&
             PlatformExecutablePath(self, sizeof self)) {
    status = CliRunChildren(o, self);
  } else {
    for (std::size_t i = 0; i < o.files.size(); ++i)
      status = std::max(status, CliRunOneFile(o, o.files[i], mayRunChildren && i + 1 == o.files.size()));
  }
  CliReportFinish(o.format);
  return status;
}

// 1 when `dir` holds the standard header as a regular file.
bool HoldsStandardHeader(const char* dir) {
  char header[kPathCapacity];
  return PlatformJoinPath(header, sizeof header, dir, kStandardHeaderName) &&
         PlatformFileKindOf(header) == PLATFORM_REGULAR;
}

}  // namespace

std::string CliStandardHeaderDirectory() {
  char exeDir[kPathCapacity];
  if (!PlatformExecutableDirectory(exeDir, sizeof exeDir)) return {};
  if (HoldsStandardHeader(exeDir)) return exeDir;
  char up[kPathCapacity], share[kPathCapacity], shared[kPathCapacity];
  if (PlatformJoinPath(up, sizeof up, exeDir, "..") && PlatformJoinPath(share, sizeof share, up, "share") &&
      PlatformJoinPath(shared, sizeof shared, share, "vrkpp") && HoldsStandardHeader(shared))
    return shared;
  return {};
}

namespace {

int RunMain(int argc, char** argv, bool mayRunChildren) {
  // The program itself (not a test calling in) leaves no temporary file
  // behind when a signal ends it.
  if (mayRunChildren) PlatformRemoveFilesOnSignal();
  CliOptions options;
  int status = CliParseArguments(argc, argv, options);
  if (status >= 0) return status;
  switch (options.mode) {
    case CliMode::StandAlone: return CliRunStandAlone(options);
    case CliMode::Line: return CliRunLine(options);
    case CliMode::Explain: return CliRunExplain(options);
    case CliMode::Compiler: break;
  }
  return RunCompiler(options, mayRunChildren);
}

}  // namespace

// The library stops cleanly when memory runs out; the host's own containers
// may run out too, and end the run with a message instead of an abort.
int VrkppMain(int argc, char** argv, bool mayRunChildren) {
  try {
    return RunMain(argc, argv, mayRunChildren);
  } catch (const std::bad_alloc&) {
    std::fputs("vrkpp: fatal: out of memory\n", stderr);
    return CliErrors;
  }
}
