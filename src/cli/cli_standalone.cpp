// The stand-alone family's runs and the messages of its result codes.
#include "cli/cli_standalone.h"

#include <cstdio>
#include <string>
#include <vector>
#include "cli/cli.h"
#include "cli/cli_setup.h"
#include "cli/cli_targets.h"
#include "source/diagnostics.h"
#include "vrk_limits.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkpp.h"

namespace {

constexpr unsigned kLineOutputSize = 1u << 20;  // room for the output of one --line text

constexpr int kStopControlCharacter = ErrSourceUnreadable - kStopValueBase;  // a stand-alone source that opened holds one
constexpr int kStopOutputUnwritable = ErrOutputUnwritable - kStopValueBase;

// The stop that the library noted for error `number`: why it stopped, the
// system's reason included, and where (" at FILE:LINE", empty when it
// knows no place). False when it noted none for this stop.
bool NotedStop(int number, std::string& message, std::string& where) {
  char text[1024];
  char file[kPathCapacity];
  int line = 0;
  if (Vk2TakeStop(text, sizeof text, file, sizeof file, &line) != number) return false;
  message = text;
  where = file;
  if (line > 0) where += (where.empty() ? "line " : ":") + std::to_string(line);
  if (!where.empty()) where = " at " + where;
  return true;
}

// A stop's message is the one the library noted; without one, it names what
// the host knows: the output file of 524, the source of 514.
int ReportResult(const char* what, int result, const char* output = nullptr) {
  if (result == VRKPP_OK || result == VRKPP_SOURCE_UNREADABLE || result == VRKPP_SETUP_FAILURE)
    Vk2TakeStop(nullptr, 0, nullptr, 0, nullptr);  // nothing noted stays for a later call
  if (result == VRKPP_OK) return CliSuccess;
  if (result == VRKPP_SOURCE_UNREADABLE) {
    std::fprintf(stderr, "vrkpp: cannot read %s\n", what);
    return CliUsageError;
  }
  if (result == VRKPP_SETUP_FAILURE) {
    std::fprintf(stderr, "vrkpp: %s: the preprocessor could not be set up\n", what);
    return CliErrors;
  }
  const int number = kStopValueBase + result;
  std::string message;
  std::string where;
  if (!NotedStop(number, message, where)) {
    char text[512];
    char detail[512] = "";
    if (result == kStopControlCharacter) std::snprintf(detail, sizeof detail, "a control character in '%s'", what);
    if (result == kStopOutputUnwritable && output != nullptr) std::snprintf(detail, sizeof detail, "%s", output);
    message = Vk2FormatMessage(ErrorCode(number), detail, nullptr, text, sizeof text);
  }
  std::fprintf(stderr, "vrkpp: %s: stopped by error PP%d%s: %s\n", what, number, where.c_str(), message.c_str());
  return CliErrors;
}

// Installs the stand-alone family with the plug-in options: the refusal is
// set before, so that the header cannot load a plug-in either, and kept
// through the installation's fresh options; the exit status.
int InstallStandAlone(const CliOptions& o) {
  CliRegisterPluginOptions(o);
  int status = ReportResult(o.header.empty() ? "install" : o.header.c_str(),
                            PreProcessorInstall(o.header.empty() ? nullptr : CliText(o.header)));
  CliRegisterPluginOptions(o);
  return status;
}

// The files the stand-alone family reads (its header and what that and
// each source include), to name the one an output would have replaced.
std::vector<std::string> gStandAloneRead;

void NoteStandAloneRead(int event, const char* fileName, const char*, const char*, int) {
  if (event != VK2_SOURCE_LEAVE && fileName != nullptr) gStandAloneRead.push_back(fileName);
}

// The files a stand-alone call on `file` read: the file itself, the
// installation's header and what the calls so far included.
std::vector<std::string> StandAloneReadBy(const std::string& file) {
  std::vector<std::string> read = {file};
  read.insert(read.end(), gStandAloneRead.begin(), gStandAloneRead.end());
  return read;
}

// The result of one PreProcessFile call; a refused output names the file
// it would have replaced.
int ReportFileResult(const std::string& file, const std::string& out, int result) {
  if (result == kStopOutputUnwritable) {
    const std::string same = CliReadFileAt(out, StandAloneReadBy(file));
    if (!same.empty()) {
      std::fprintf(stderr, "vrkpp: %s: %s\n", file.c_str(), CliOverwriteRefusal(out, same).c_str());
      return CliErrors;
    }
  }
  return ReportResult(file.c_str(), result, out.c_str());
}

}  // namespace

int CliRunStandAlone(const CliOptions& o) {
  for (const std::string& file : o.files) {
    std::string problem = CliInputProblem(file);
    if (!problem.empty()) {
      std::fprintf(stderr, "vrkpp: cannot read %s: %s\n", file.c_str(), problem.c_str());
      return CliUsageError;
    }
  }
  if (CliRefuseTargets(o, true) != CliSuccess) return CliUsageError;
  gStandAloneRead.clear();
  Vk2SetSourceSink(NoteStandAloneRead);
  int status = InstallStandAlone(o);
  if (status == CliSuccess) {
    for (const std::string& file : o.files) {
      std::string out = o.output.empty() ? CliPpoName(file) : o.output;
      int s = ReportFileResult(file, out, PreProcessFile(CliText(file), CliText(out)));
      // A stopped call leaves no output a build could take for a good one;
      // a file the run read is never removed.
      if (s != CliSuccess && CliReadFileAt(out, StandAloneReadBy(file)).empty()) CliRemoveTarget(out);
      if (s > status) status = s;
    }
  }
  Vk2SetSourceSink(nullptr);
  PreProcessorUninstall();
  return status;
}

int CliRunLine(const CliOptions& o) {
  int status = InstallStandAlone(o);
  if (status == CliSuccess) {
    std::vector<char> out(kLineOutputSize + 1);
    status = ReportResult("line", PreProcessLine(CliText(o.lineText), out.data(), kLineOutputSize));
    if (status == CliSuccess) std::printf("%s\n", out.data());
  }
  PreProcessorUninstall();
  return status;
}

