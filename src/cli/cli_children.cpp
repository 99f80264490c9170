// The processes of a run over several files, each file's diagnostics
// collected in a file without a name and written whole when it ends.
#include "cli/cli_children.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "cli/cli.h"
#include "cli/cli_jobserver.h"
#include "cli/cli_report.h"
#include "cli/cli_setup.h"
#include "cli/cli_targets.h"
#include "platform/platform.h"

namespace {

// The processes of a run over several files, each with the file that
// collects its standard error.
struct ChildRun {
  const CliOptions& o;
  std::string self;
  struct Child {
    long id;
    std::FILE* errors;  // its standard error, a file without a name
    std::string file;
  };
  std::vector<Child> running;
  int status = CliSuccess;

  // Starts the process for `file`; false (reported) when it cannot.
  bool Start(const std::string& file) {
    std::vector<std::string> args = {self};
    args.insert(args.end(), o.childArguments.begin(), o.childArguments.end());
    args.push_back(CliColourNow(o) ? "--color=always" : "--color=never");  // its standard error is a file
    if (o.format == DiagnosticsFormat::Sarif) args.push_back("--diagnostics-format=sarif-results");
    args.insert(args.end(), {"--", file});
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    long id = -1;
    std::FILE* errors = PlatformAnonymousFile();
    if (errors != nullptr) {
      id = PlatformSpawn(argv.data(), errors);
      if (id < 0) std::fclose(errors);
    }
    if (id < 0) {
      std::fprintf(stderr, "vrkpp: cannot start a process for %s\n", file.c_str());
      status = CliErrors;
      return false;
    }
    running.push_back({id, errors, file});
    return true;
  }

  // Waits for one process to end and writes its diagnostics whole; false
  // when waiting failed (the processes left are then not waited for).
  bool FinishOne() {
    std::vector<long> ids;
    for (const Child& c : running) ids.push_back(c.id);
    int childStatus = CliErrors;
    char abnormal[128] = "";
    int index = PlatformWaitAny(ids.data(), static_cast<int>(ids.size()), &childStatus, abnormal, sizeof abnormal);
    if (index < 0) {
      status = CliErrors;
      return false;
    }
    // The child wrote its standard error as text (CR LF on Windows); it is
    // read back as text, and written to this process's standard error so.
    std::string text;
    std::FILE* f = running[index].errors;
    std::rewind(f);
    long size = PlatformFileSize(f);
    if (size > 0) {
      text.resize(static_cast<std::size_t>(size));
      text.resize(PlatformReadText(f, text.data(), text.size()));
    }
    std::fclose(f);
    if (o.format == DiagnosticsFormat::Sarif) {
      CliReportAddSarifResults(text);
    } else {
      std::fwrite(text.data(), 1, text.size(), stderr);
      std::fflush(stderr);
    }
    if (abnormal[0] != '\0') EndedAbnormally(running[index].file, abnormal);
    // A process ended by a signal failed like one that reported errors.
    status = std::max(status, childStatus > CliUsageError ? static_cast<int>(CliErrors) : childStatus);
    running.erase(running.begin() + index);
    return true;
  }

  // A process ended by a signal (or an exception) said nothing of its own:
  // the file is named, and what it may have left is a failed output.
  void EndedAbnormally(const std::string& file, const char* how) {
    CliReportOwn(file, std::string("its process was ended by ") + how);
    for (const std::string& target : CliWrittenTargets(CliTargetsOf(o, file)))
      if (CliReadFileAt(target, {file}).empty()) CliRemoveTarget(target);
  }
};

}  // namespace

int CliRunChildren(const CliOptions& o, const std::string& self) {
  ChildRun run{o, self, {}};
  CliReportBegin(CliReportConfigOf(o));  // for the reports of this process itself
  CliJobserver jobserver;  // make's tokens: one for each process beyond the first
  jobserver.auth = CliJobserverAuth(std::getenv("MAKEFLAGS"));
  std::size_t next = 0;
  while (next < o.files.size() || !run.running.empty()) {
    if (next < o.files.size() && static_cast<int>(run.running.size()) < o.jobs &&
        CliJobserverTake(jobserver, run.running.size())) {
      run.Start(o.files[next++]);
    } else if (!run.FinishOne()) {
      break;
    }
    CliJobserverGive(jobserver, run.running.size());
  }
  CliReportEnd();
  return run.status;
}

