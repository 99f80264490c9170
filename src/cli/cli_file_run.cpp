// The compiler family's run of one file and the writing of its targets.
#include "cli/cli_file_run.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>
#include "cli/cli.h"
#include "cli/cli_depends.h"
#include "cli/cli_report.h"
#include "cli/cli_setup.h"
#include "cli/cli_targets.h"
#include "platform/platform.h"
#include "vrk_limits.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace {

constexpr const char* kStdinShown = "<stdin>";  // standard input's name in diagnostics and markers

std::string JoinLines(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& s : items) all += s + "\n";
  return all;
}

// The options a compiler registers before calling the preprocessor;
// `extraHeaders` are read after the standard header.
void RegisterCompilerOptions(const CliOptions& o, const std::vector<std::string>& undefines,
                             const std::vector<std::string>& extraHeaders) {
  InitOptions();
  OptionNew(OptNoError, CliText("NOERROR"), 0, 0);
  OptionNew(OptErrorFile, CliText("ERR:"), 0, 1);
  OptionNew(OptNoRequiredFiles, CliText("M"), 0, 0);
  OptionNew(OptPpoOutput, CliText("P"), 0, 0);
  bool quiet = o.quiet || !PlatformIsTerminal(stderr) || o.format != DiagnosticsFormat::Gcc;
  OptionNew(OptQuiet, CliText("Q"), quiet ? 1 : 0, 0);
  OptionNew(OptStdHeader, CliText("U"), 0, 1);
  if (o.headerGiven) OptionSetString(OptStdHeader, CliText(o.header));
  if (o.noStdHeader) OptionSetString(OptStdHeader, nullptr);
  OptionNew(OptWarnUnmatched, CliText("WUNMATCHED"), o.warnUnmatched ? 1 : 0, 0);
  if (o.trace) {
    OptionSet(OptTrace, 1);
    OptionSet(OptTraceOrigin, 1);
  }
  if (!undefines.empty()) OptionSetString(OptUndefine, CliText(JoinLines(undefines)));
  if (!extraHeaders.empty()) OptionSetString(OptExtraHeaders, CliText(JoinLines(extraHeaders)));
  if (o.listRules) OptionSet(OptListRules, 1);
  // A stopped run still gives the text written up to the stop, for standard
  // output; OptStopped tells it from a finished one.
  OptionNew(OptKeepStoppedText, CliText("KEEPSTOPPED"), 1, 0);
  OptionNew(OptStopped, CliText("STOPPED"), 0, 0);
  CliRegisterPluginOptions(o);
  std::string home = CliStandardHeaderDirectory();
  OptionNew(OptHostHeaderDir, CliText("HOSTDIR"), 0, 1);
  if (!home.empty()) OptionSetString(OptHostHeaderDir, CliText(home));
}

// Writes `bytes` to `target` ("-": standard output) through a temporary
// file; false after reporting why it failed.
bool WriteTarget(const std::string& target, const char* bytes, std::size_t count, bool crlf) {
  if (target == "-") {
    std::fwrite(bytes, 1, count, stdout);
    return std::fflush(stdout) == 0;
  }
  char reason[256] = "";
  int ok = crlf ? PlatformWriteText(target.c_str(), bytes, count, reason, sizeof reason)
                : PlatformWriteFile(target.c_str(), bytes, count, reason, sizeof reason);
  if (ok) return true;
  CliReportOwn(target, std::string("cannot write the file: ") + reason);
  return false;
}

bool WriteTarget(const std::string& target, const std::string& bytes, bool crlf) {
  return WriteTarget(target, bytes.data(), bytes.size(), crlf);
}

// Replaces every quoted `hidden` in line markers by the quoted `shown`.
std::string Renamed(std::string text, const std::string& hidden, const std::string& shown) {
  if (hidden.empty()) return text;
  const std::string from = "\"" + hidden + "\"";
  const std::string to = "\"" + shown + "\"";
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// The bytes of an open stream up to its end, at most `limit`: false when
// there are more.
bool ReadAll(std::FILE* stream, std::size_t limit, std::string& bytes) {
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
    if (n > limit - bytes.size()) return false;
    bytes.append(buffer, n);
  }
  return true;
}

// Reads standard input, kStandardInputCapacity bytes at most, into a
// temporary file; "" and the reason in `problem` when it cannot.
std::string StdinToTempFile(std::string& problem) {
  std::string bytes;
  if (!ReadAll(stdin, kStandardInputCapacity, bytes)) {
    problem = "standard input is longer than " + std::to_string(kStandardInputCapacity >> 20) +
              " MiB, the most that is read";
    return "";
  }
  char name[kPathCapacity];
  if (!PlatformWriteTempFile(bytes.data(), bytes.size(), ".prg", name, sizeof name)) {
    problem = "cannot keep standard input in a temporary file";
    return "";
  }
  return name;
}

// Gives the library's output buffer back.
struct CodeBufFree {
  void operator()(struct CodeBuf* buffer) const { CodeBufDelete(&buffer); }
};

// What one file's run produced.
struct FileRun {
  // The preprocessed text (LF line ends); after a stop the text up to it,
  // or null when there is none.
  std::unique_ptr<struct CodeBuf, CodeBufFree> text;
  bool ok = false;    // no error, no stop
  bool stopped = true;  // the run was stopped, or gave no text
  std::vector<CliOpenedFile> opened;
  std::string parameterHeader;  // the temporary header of -D NAME(a,b), removed; "" when none
};

// Writes the header of the definitions with parameters to a temporary
// file, removed on a signal; "" when there is nothing to write or it
// cannot be written.
std::string WriteParameterHeader(const std::string& text, int& signalSlot) {
  char name[kPathCapacity];
  if (text.empty() || !PlatformWriteTempFile(text.data(), text.size(), ".ch", name, sizeof name)) return "";
  signalSlot = PlatformRemoveOnSignal(name);
  return name;
}

// One fresh installation: options, definitions, directories, preprocess.
// `lastInProcess`: the process ends after this run, so the installation is
// not removed: freeing its rules one by one would only delay the exit, which
// gives all the memory back at once.
FileRun PreprocessOnce(const CliOptions& o, const std::string& file, const std::string& loadName,
                       CliReportConfig config, bool lastInProcess) {
  CliDefinitionSet definitions = CliResolveDefinitions(o);
  FileRun run;
  int signalSlot = -1;
  run.parameterHeader = WriteParameterHeader(definitions.parameterHeader, signalSlot);
  config.parameterHeader = run.parameterHeader;
  CliReportBegin(config);
  const bool headerLost = !definitions.parameterHeader.empty() && run.parameterHeader.empty();
  if (headerLost) CliReportOwn(kCliCommandLineName, "cannot write the definitions with parameters to a temporary file");
  std::vector<std::string> extraHeaders = o.extraHeaders;
  if (!run.parameterHeader.empty()) extraHeaders.insert(extraHeaders.begin(), run.parameterHeader);
  if (!headerLost && InstallPreProcessor()) {
    RegisterCompilerOptions(o, definitions.undefines, extraHeaders);
    for (const CliDefinition& d : definitions.defines)
      DMM_defineIdent(CliText(d.name), d.hasValue ? CliText(d.value) : nullptr);
    std::vector<CliSearchDir> search = CliAddIncludeDirs(o, file, CliStandardHeaderDirectory());
    if (o.showIncludes) CliShowSearch(config.shownName.empty() ? file : config.shownName, search);
    // Trace and #stdout text go to standard error while the output itself is
    // meant for standard output.
    bool divert = o.output == "-" || (file == "-" && o.output.empty()) || o.deps.file == "-" ||
                  (o.deps.only && o.deps.file.empty());
    if (divert) PlatformStdoutToStderr(true);
    run.text.reset(preprocess(CliText(loadName), 0));
    if (divert) PlatformStdoutToStderr(false);
    run.stopped = run.text == nullptr || OptionIsSet(OptStopped);
    if (run.stopped) CliReportOwn(config.shownName.empty() ? file : config.shownName, "processing stopped");
  }
  if (!lastInProcess) UninstallPreProcessor();
  if (!run.parameterHeader.empty()) std::remove(run.parameterHeader.c_str());
  PlatformKeepOnSignal(signalSlot);
  run.ok = !run.stopped && CliReportErrorCount() == 0;
  run.opened = CliReportOpenedFiles();
  CliReportEnd();
  return run;
}

// Writes the text of a run (up to its stop, for a stopped one) to `target`,
// with the hidden name of a temporary input shown as the input's own name,
// and that of the header of definitions with parameters as the command line.
bool WriteRunText(const std::string& target, const FileRun& run, const std::string& hidden, bool crlf) {
  const char* bytes = run.text->bytes != nullptr ? run.text->bytes : "";
  if (hidden.empty() && run.parameterHeader.empty()) return WriteTarget(target, bytes, run.text->count, crlf);
  std::string text = Renamed(std::string(bytes, run.text->count), hidden, kStdinShown);
  return WriteTarget(target, Renamed(text, run.parameterHeader, kCliCommandLineName), crlf);
}

// A target that is a file the run read (the source, a header, an included
// or required file) is neither written nor removed: each is reported, the
// other targets are removed as after a failure. False when there is none.
bool RefusedAsRead(const CliTargets& targets, const std::vector<std::string>& read, const std::string& shownSource) {
  bool refused = false;
  for (const std::string& target : CliWrittenTargets(targets)) {
    const std::string same = CliReadFileAt(target, read);
    if (same.empty()) continue;
    CliReportOwn(shownSource, CliOverwriteRefusal(target, same));
    refused = true;
  }
  if (refused) {
    for (const std::string& target : CliWrittenTargets(targets))
      if (CliReadFileAt(target, read).empty()) CliRemoveTarget(target);
  }
  return refused;
}

}  // namespace

int CliRunOneFile(const CliOptions& o, const std::string& file, bool lastInProcess) {
  CliReportConfig config = CliReportConfigOf(o);
  std::string loadName = file;
  if (file == "-") {
    std::string problem;
    loadName = StdinToTempFile(problem);
    if (loadName.empty()) {
      std::fprintf(stderr, "vrkpp: %s\n", problem.c_str());
      CliRemoveTargets(CliTargetsOf(o, file));  // a stale output of an earlier run is no output of this one
      return CliUsageError;
    }
    config.hiddenName = loadName;
    config.shownName = kStdinShown;
  }
  int signalSlot = file == "-" ? PlatformRemoveOnSignal(loadName.c_str()) : -1;
  FileRun run = PreprocessOnce(o, file, loadName, config, lastInProcess);
  if (file == "-") std::remove(loadName.c_str());
  PlatformKeepOnSignal(signalSlot);
  const std::string shownSource = file == "-" ? kStdinShown : file;

  const CliTargets targets = CliTargetsOf(o, file);
  const std::string& ppo = targets.ppo;
  const std::string& depFile = targets.depFile;
  std::vector<std::string> read;
  if (file != "-") read.push_back(file);
  for (const CliOpenedFile& f : run.opened) read.push_back(f.name);
  if (RefusedAsRead(targets, read, shownSource)) return CliErrors;
  if (!run.ok) {
    // Standard output holds no file to leave half-written: a reader sees the
    // text as far as it went, and the exit status says that it failed.
    if (!o.deps.only && ppo == "-" && run.text != nullptr) WriteRunText(ppo, run, config.hiddenName, false);
    CliRemoveTargets(targets);
    return CliErrors;
  }
  bool written = true;
  if (!o.deps.only) written = WriteRunText(ppo, run, config.hiddenName, ppo != "-");
  if (written && o.deps.wanted()) {
    std::vector<CliOpenedFile> files;
    if (file != "-") files.push_back({file, false});
    for (const CliOpenedFile& f : run.opened)
      if (f.name != file && f.name != run.parameterHeader) files.push_back(f);
    // Written to standard output, the rule's target is the output the run
    // would have written without -o (never the source itself).
    written = WriteTarget(depFile, CliDependencyRule(o.deps, ppo == "-" ? CliPpoName(file) : ppo, files), false);
  }
  if (!written) {
    CliRemoveTargets(targets);
    return CliErrors;
  }
  return CliSuccess;
}

// --list-rules: the rules after the headers, for an empty source.
int CliListRules(const CliOptions& o, bool lastInProcess) {
  char name[kPathCapacity];
  if (!PlatformWriteTempFile("", 0, ".prg", name, sizeof name)) {
    std::fprintf(stderr, "vrkpp: cannot create a temporary file\n");
    return CliErrors;
  }
  CliReportConfig config = CliReportConfigOf(o);
  int signalSlot = PlatformRemoveOnSignal(name);
  FileRun run = PreprocessOnce(o, "", name, config, lastInProcess);
  std::remove(name);
  PlatformKeepOnSignal(signalSlot);
  return run.ok ? CliSuccess : CliErrors;
}

