// The rule playground's adapter: each run is a fresh installation of the
// compiler family, set up as the command-line host sets it up for one file
// (the options a compiler registers, the definitions, the include search,
// plug-ins refused unless allowed), whose text and reports are kept for the page.
#include "web/playground.h"

#include <cstdio>
#include <string>
#include <vector>
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkexplain.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace {

constexpr const char* kBundledHeaderDir = "/std";  // where the build puts STD.CH in the module's files

struct Definition {
  std::string name;
  std::string value;
  bool hasValue;
};

struct Settings {
  bool standardHeader = true;
  bool trace = false;
  bool allowPlugins = false;
  std::vector<std::string> includeDirs;
  std::vector<Definition> definitions;
  std::vector<std::string> headers;
};

struct Diagnostic {
  int severity;
  int number;
  std::string file;
  int line;
  std::string message;
};

struct Result {
  std::string output;
  std::vector<Diagnostic> diagnostics;
};

Settings gSettings;
Result gResult;
std::string gExplanation;

char* Text(const std::string& s) { return const_cast<char*>(s.c_str()); }

std::string JoinLines(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& s : items) all += s + "\n";
  return all;
}

void Collect(int severity, int number, const char* fileName, int line, const char* message) {
  gResult.diagnostics.push_back({severity, number, fileName != nullptr ? fileName : "", line,
                                 message != nullptr ? message : ""});
}

const Diagnostic* DiagnosticAt(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= gResult.diagnostics.size()) return nullptr;
  return &gResult.diagnostics[static_cast<std::size_t>(index)];
}

// The options a compiler registers, as the command-line host registers
// them for a run that writes no file and shows no progress.
void RegisterOptions() {
  InitOptions();
  OptionNew(OptNoError, Text("NOERROR"), 0, 0);
  OptionNew(OptErrorFile, Text("ERR:"), 0, 1);
  OptionNew(OptNoRequiredFiles, Text("M"), 0, 0);
  OptionNew(OptPpoOutput, Text("P"), 0, 0);
  OptionNew(OptQuiet, Text("Q"), 1, 0);
  OptionNew(OptStdHeader, Text("U"), 0, 1);
  if (!gSettings.standardHeader) OptionSetString(OptStdHeader, nullptr);
  if (gSettings.trace) {
    OptionSet(OptTrace, 1);
    OptionSet(OptTraceOrigin, 1);
  }
  if (!gSettings.headers.empty()) OptionSetString(OptExtraHeaders, Text(JoinLines(gSettings.headers)));
  OptionNew(OptPluginsRefused, Text("NOPLUGINS"), gSettings.allowPlugins ? 0 : 1, 0);
  OptionNew(OptPluginsPerCall, Text("PLUGINSPERCALL"), 1, 0);
  OptionNew(OptHostHeaderDir, Text("HOSTDIR"), 0, 1);
  OptionSetString(OptHostHeaderDir, Text(kBundledHeaderDir));
  // A stopped run still shows the text written up to the stop, as the tool
  // writes it to standard output; OptStopped tells it from a finished one.
  OptionNew(OptKeepStoppedText, Text("KEEPSTOPPED"), 1, 0);
  OptionNew(OptStopped, Text("STOPPED"), 0, 0);
}

// The source's own directory first, then the directories added.
void AddIncludeDirs(const std::string& source) {
  const std::size_t slash = source.find_last_of("\\/");
  if (slash != std::string::npos) DMM_addIncludePath(Text(source.substr(0, slash == 0 ? 1 : slash)));
  for (const std::string& dir : gSettings.includeDirs) DMM_addIncludePath(Text(dir));
}

// One installation: options, definitions, directories, preprocess.
int RunInstalled(const std::string& source) {
  if (!InstallPreProcessor()) return PLAYGROUND_STOPPED;
  RegisterOptions();
  for (const Definition& d : gSettings.definitions)
    DMM_defineIdent(Text(d.name), d.hasValue ? Text(d.value) : nullptr);
  AddIncludeDirs(source);
  struct CodeBuf* text = preprocess(Text(source), 0);
  int status = PLAYGROUND_STOPPED;
  if (text != nullptr) {
    if (text->bytes != nullptr) gResult.output.assign(text->bytes, text->count);
    if (!OptionIsSet(OptStopped)) status = Vk2ErrorCount() == 0 ? PLAYGROUND_OK : PLAYGROUND_ERRORS;
    CodeBufDelete(&text);
  }
  UninstallPreProcessor();
  return status;
}

// The explanation's settings from the run's: the same headers, directories
// and definitions, the one line asked for, the candidates not taken.
vrkexplain::Settings ExplainSettings(int line) {
  vrkexplain::Settings s;
  s.includeDirs = gSettings.includeDirs;
  for (const Definition& d : gSettings.definitions) s.definitions.push_back({d.name, d.value, d.hasValue, false});
  s.extraHeaders = gSettings.headers;
  s.noStdHeader = !gSettings.standardHeader;
  s.standardHeaderDir = kBundledHeaderDir;
  s.firstLine = line;
  s.lastLine = line;
  s.whyNot = true;
  return s;
}

}  // namespace

extern "C" {

void PlaygroundReset(void) {
  gSettings = Settings{};
  gResult = Result{};
}

void PlaygroundAddIncludeDir(const char* dir) {
  if (dir != nullptr) gSettings.includeDirs.emplace_back(dir);
}

void PlaygroundDefine(const char* name, const char* value) {
  if (name == nullptr) return;
  std::erase_if(gSettings.definitions, [name](const Definition& d) { return d.name == name; });
  gSettings.definitions.push_back({name, value != nullptr ? value : "", value != nullptr});
}

void PlaygroundUseStandardHeader(int on) { gSettings.standardHeader = on != 0; }

void PlaygroundAddHeader(const char* name) {
  if (name != nullptr) gSettings.headers.emplace_back(name);
}

void PlaygroundSetTrace(int on) { gSettings.trace = on != 0; }

void PlaygroundAllowPlugins(int on) { gSettings.allowPlugins = on != 0; }

int PlaygroundRun(const char* sourceName) {
  gResult = Result{};
  const std::string source = sourceName != nullptr ? sourceName : "";
  Vk2ResetCounts();
  Vk2SetReportSink(Collect);
  int status = source.empty() ? PLAYGROUND_STOPPED : RunInstalled(source);
  Vk2SetReportSink(nullptr);
  if (status == PLAYGROUND_STOPPED) Collect('E', 0, source.c_str(), 0, "processing stopped");
  std::fflush(stdout);
  return status;
}

const char* PlaygroundExplain(const char* sourceName, int line) {
  const std::string source = sourceName != nullptr ? sourceName : "";
  const int wanted = line > 0 ? line : 1;
  gExplanation = vrkexplain::RenderJson(vrkexplain::Explain(source, ExplainSettings(wanted)));
  return gExplanation.c_str();
}

const char* PlaygroundOutput(void) { return gResult.output.c_str(); }

int PlaygroundDiagnosticCount(void) { return static_cast<int>(gResult.diagnostics.size()); }

int PlaygroundDiagnosticSeverity(int index) {
  const Diagnostic* d = DiagnosticAt(index);
  return d != nullptr ? d->severity : 0;
}

int PlaygroundDiagnosticNumber(int index) {
  const Diagnostic* d = DiagnosticAt(index);
  return d != nullptr ? d->number : 0;
}

const char* PlaygroundDiagnosticFile(int index) {
  const Diagnostic* d = DiagnosticAt(index);
  return d != nullptr ? d->file.c_str() : "";
}

int PlaygroundDiagnosticLine(int index) {
  const Diagnostic* d = DiagnosticAt(index);
  return d != nullptr ? d->line : 0;
}

const char* PlaygroundDiagnosticMessage(int index) {
  const Diagnostic* d = DiagnosticAt(index);
  return d != nullptr ? d->message.c_str() : "";
}

}  // extern "C"
