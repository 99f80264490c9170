// The command-line host. In the default mode it drives the compiler family
// as a compiler would (options registered, include directories, -D
// definitions, preprocess) with a fresh installation for every file, and
// writes each output only when the file's run succeeded; several files run
// in processes of their own. --standalone and --line use the stand-alone
// family and report its result codes.
#include "cli/cli.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cli/cli_explain.h"
#include "cli/cli_depends.h"
#include "cli/cli_jobserver.h"
#include "cli/cli_options.h"
#include "cli/cli_report.h"
#include "cli/cli_targets.h"
#include "cli/cli_setup.h"
#include "platform/platform.h"
#include "source/diagnostics.h"
#include "vrk_limits.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace {

constexpr unsigned kLineOutputSize = 1u << 20;  // room for the output of one --line text
constexpr const char* kStdinShown = "<stdin>";  // standard input's name in diagnostics and markers
constexpr const char kStandardHeaderName[] = "STD.CH";  // the header the library reads by default

char* Text(const std::string& s) { return const_cast<char*>(s.c_str()); }

std::string JoinLines(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& s : items) all += s + "\n";
  return all;
}

// The directory of the bundled standard header, searched last.
std::vector<std::string> BundledHeaderDirs() {
  std::string home = CliStandardHeaderDirectory();
  if (home.empty()) return {};
  return {home};
}

// Plug-ins load only with --allow-plugins, and then each for the file that
// loads it: the next file starts without it.
void RegisterPluginOptions(const CliOptions& o) {
  OptionNew(OptPluginsRefused, Text("NOPLUGINS"), o.allowPlugins ? 0 : 1, 0);
  OptionNew(OptPluginsPerCall, Text("PLUGINSPERCALL"), 1, 0);
}

// The options a compiler registers before calling the preprocessor;
// `extraHeaders` are read after the standard header.
void RegisterCompilerOptions(const CliOptions& o, const std::vector<std::string>& undefines,
                             const std::vector<std::string>& extraHeaders) {
  InitOptions();
  OptionNew(OptNoError, Text("NOERROR"), 0, 0);
  OptionNew(OptErrorFile, Text("ERR:"), 0, 1);
  OptionNew(OptNoRequiredFiles, Text("M"), 0, 0);
  OptionNew(OptPpoOutput, Text("P"), 0, 0);
  bool quiet = o.quiet || !PlatformIsTerminal(stderr) || o.format != DiagnosticsFormat::Gcc;
  OptionNew(OptQuiet, Text("Q"), quiet ? 1 : 0, 0);
  OptionNew(OptStdHeader, Text("U"), 0, 1);
  if (o.headerGiven) OptionSetString(OptStdHeader, Text(o.header));
  if (o.noStdHeader) OptionSetString(OptStdHeader, nullptr);
  OptionNew(OptWarnUnmatched, Text("WUNMATCHED"), o.warnUnmatched ? 1 : 0, 0);
  if (o.trace) {
    OptionSet(OptTrace, 1);
    OptionSet(OptTraceOrigin, 1);
  }
  if (!undefines.empty()) OptionSetString(OptUndefine, Text(JoinLines(undefines)));
  if (!extraHeaders.empty()) OptionSetString(OptExtraHeaders, Text(JoinLines(extraHeaders)));
  if (o.listRules) OptionSet(OptListRules, 1);
  // A stopped run still gives the text written up to the stop, for standard
  // output; OptStopped tells it from a finished one.
  OptionNew(OptKeepStoppedText, Text("KEEPSTOPPED"), 1, 0);
  OptionNew(OptStopped, Text("STOPPED"), 0, 0);
  RegisterPluginOptions(o);
  std::string home = CliStandardHeaderDirectory();
  OptionNew(OptHostHeaderDir, Text("HOSTDIR"), 0, 1);
  if (!home.empty()) OptionSetString(OptHostHeaderDir, Text(home));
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

// A named input that is no regular readable file: the reason, or "" when
// the file can be read.
std::string InputProblem(const std::string& file) {
  switch (PlatformFileKindOf(file.c_str())) {
    case PLATFORM_MISSING: return "no such file";
    case PLATFORM_DIRECTORY: return "is a directory";
    case PLATFORM_OTHER: return "is not a regular file";
    case PLATFORM_REGULAR: break;
  }
  char reason[128] = "";
  std::FILE* f = PlatformOpenRead(file.c_str(), reason, sizeof reason);
  if (f == nullptr) return reason;
  std::fclose(f);
  return "";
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

bool UseColour(const CliOptions& o) { return CliUseColour(o, std::getenv("NO_COLOR"), PlatformIsTerminal(stderr)); }

CliReportConfig ReportConfig(const CliOptions& o) {
  CliReportConfig c;
  c.format = o.format;
  c.colour = UseColour(o);
  c.noWarnings = o.noWarnings;
  c.warningsAreErrors = o.warningsAreErrors;
  c.bundledDirs = BundledHeaderDirs();
  c.headerIsProducts = !o.headerGiven;
  c.showIncludes = o.showIncludes;
  return c;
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
      DMM_defineIdent(Text(d.name), d.hasValue ? Text(d.value) : nullptr);
    std::vector<CliSearchDir> search = CliAddIncludeDirs(o, file, CliStandardHeaderDirectory());
    if (o.showIncludes) CliShowSearch(config.shownName.empty() ? file : config.shownName, search);
    // Trace and #stdout text go to standard error while the output itself is
    // meant for standard output.
    bool divert = o.output == "-" || (file == "-" && o.output.empty()) || o.deps.file == "-" ||
                  (o.deps.only && o.deps.file.empty());
    if (divert) PlatformStdoutToStderr(true);
    run.text.reset(preprocess(Text(loadName), 0));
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

int RunOneFile(const CliOptions& o, const std::string& file, bool lastInProcess) {
  CliReportConfig config = ReportConfig(o);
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
int ListRules(const CliOptions& o, bool lastInProcess) {
  char name[kPathCapacity];
  if (!PlatformWriteTempFile("", 0, ".prg", name, sizeof name)) {
    std::fprintf(stderr, "vrkpp: cannot create a temporary file\n");
    return CliErrors;
  }
  CliReportConfig config = ReportConfig(o);
  int signalSlot = PlatformRemoveOnSignal(name);
  FileRun run = PreprocessOnce(o, "", name, config, lastInProcess);
  std::remove(name);
  PlatformKeepOnSignal(signalSlot);
  return run.ok ? CliSuccess : CliErrors;
}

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
    args.push_back(UseColour(o) ? "--color=always" : "--color=never");  // its standard error is a file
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

// Several files, each in a process of its own (at most `jobs` at once):
// every file gets the output it would get alone, and one file's
// diagnostics are written together when its process ends.
int RunChildren(const CliOptions& o, const std::string& self) {
  ChildRun run{o, self, {}};
  CliReportBegin(ReportConfig(o));  // for the reports of this process itself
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

// A usage error for a problem with the targets (CliTargetProblem),
// reported; CliSuccess when there is none.
int RefuseTargets(const CliOptions& o, bool writesPpo) {
  std::string problem = CliTargetProblem(o, writesPpo);
  if (problem.empty()) return CliSuccess;
  std::fprintf(stderr, "vrkpp: %s\n", problem.c_str());
  return CliUsageError;
}

int RunCompiler(const CliOptions& o, bool mayRunChildren) {
  bool bad = false;
  for (const std::string& file : o.files) {
    if (file == "-") continue;
    std::string problem = InputProblem(file);
    if (problem.empty()) continue;
    std::fprintf(stderr, "vrkpp: cannot read %s: %s\n", file.c_str(), problem.c_str());
    bad = true;
  }
  if (bad) return CliUsageError;
  if (!o.listRules && RefuseTargets(o, !o.deps.only) != CliSuccess) return CliUsageError;
  int status = CliSuccess;
  char self[kPathCapacity];
  if (o.listRules) {
    status = ListRules(o, mayRunChildren);
  } else if (o.files.size() > 1 && mayRunChildren && PlatformCanStartProcesses() &&
             PlatformExecutablePath(self, sizeof self)) {
    status = RunChildren(o, self);
  } else {
    for (std::size_t i = 0; i < o.files.size(); ++i)
      status = std::max(status, RunOneFile(o, o.files[i], mayRunChildren && i + 1 == o.files.size()));
  }
  CliReportFinish(o.format);
  return status;
}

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
  RegisterPluginOptions(o);
  int status = ReportResult(o.header.empty() ? "install" : o.header.c_str(),
                            PreProcessorInstall(o.header.empty() ? nullptr : Text(o.header)));
  RegisterPluginOptions(o);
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

int RunStandAlone(const CliOptions& o) {
  for (const std::string& file : o.files) {
    std::string problem = InputProblem(file);
    if (!problem.empty()) {
      std::fprintf(stderr, "vrkpp: cannot read %s: %s\n", file.c_str(), problem.c_str());
      return CliUsageError;
    }
  }
  if (RefuseTargets(o, true) != CliSuccess) return CliUsageError;
  gStandAloneRead.clear();
  Vk2SetSourceSink(NoteStandAloneRead);
  int status = InstallStandAlone(o);
  if (status == CliSuccess) {
    for (const std::string& file : o.files) {
      std::string out = o.output.empty() ? CliPpoName(file) : o.output;
      int s = ReportFileResult(file, out, PreProcessFile(Text(file), Text(out)));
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

int RunLine(const CliOptions& o) {
  int status = InstallStandAlone(o);
  if (status == CliSuccess) {
    std::vector<char> out(kLineOutputSize + 1);
    status = ReportResult("line", PreProcessLine(Text(o.lineText), out.data(), kLineOutputSize));
    if (status == CliSuccess) std::printf("%s\n", out.data());
  }
  PreProcessorUninstall();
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
    case CliMode::StandAlone: return RunStandAlone(options);
    case CliMode::Line: return RunLine(options);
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
