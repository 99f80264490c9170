// The explanation mode, through the explanation library, which the tool
// loads only for it.
#include "cli/cli_explain.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_setup.h"
#include "cli/cli_targets.h"
#include "platform/platform.h"
#include "vrk_limits.h"
#include "vrkpp/vrkexplain.h"

namespace {

vrkexplain::Settings SettingsOf(const CliOptions& o) {
  vrkexplain::Settings s;
  s.includeDirs = o.includeDirs;
  for (const CliDefinition& d : o.definitions)
    s.definitions.push_back({d.name + d.params, d.value, d.hasValue, d.undefine});
  s.extraHeaders = o.extraHeaders;
  s.header = o.header;
  s.headerGiven = o.headerGiven;
  s.noStdHeader = o.noStdHeader;
  s.standardHeaderDir = CliStandardHeaderDirectory();
  s.firstLine = o.explainFirst;
  s.lastLine = o.explainLast;
  s.whyNot = o.whyNot;
  return s;
}

// The run's diagnostics in the gcc form, on standard error.
bool ReportDiagnostics(const vrkexplain::Explanation& e) {
  bool error = e.stopped;
  for (const vrkexplain::Diagnostic& d : e.diagnostics) {
    error = error || d.severity == 'E';
    std::fprintf(stderr, "%s:%d: %s PP%d: %s\n", d.file.c_str(), d.line, d.severity == 'W' ? "warning" : "error",
                 d.number, d.message.c_str());
  }
  return error;
}

// Writes the page to `target` through a temporary file renamed into place;
// never over the source or a file a rule came from.
bool WritePage(const std::string& target, const std::string& page, const vrkexplain::Explanation& e) {
  std::vector<std::string> read = {e.file};
  for (const vrkexplain::RuleRef& rule : e.rules) read.push_back(rule.file);
  const std::string same = CliReadFileAt(target, read);
  if (!same.empty()) {
    std::fprintf(stderr, "vrkpp: %s\n", CliOverwriteRefusal(target, same).c_str());
    return false;
  }
  char reason[256] = "";
  if (PlatformWriteFile(target.c_str(), page.data(), page.size(), reason, sizeof reason)) return true;
  std::fprintf(stderr, "vrkpp: cannot write %s: %s\n", target.c_str(), reason);
  return false;
}

// The explanation library, loaded: from beside the tool, else from the
// installation's library directory (relative to the tool's), else from
// wherever the system's loader finds it; null when none loads.
void* ExplainLibraryLoaded() {
  char exeDir[kPathCapacity];
  char libraryDir[kPathCapacity];
  char path[kPathCapacity];
  if (PlatformExecutableDirectory(exeDir, sizeof exeDir)) {
    if (PlatformJoinPath(path, sizeof path, exeDir, VRKPP_EXPLAIN_LIBRARY) && PlatformFileExists(path))
      if (void* library = PlatformLoadLibrary(path)) return library;
    if (PlatformJoinPath(libraryDir, sizeof libraryDir, exeDir, VRKPP_EXPLAIN_LIBRARY_DIR) &&
        PlatformJoinPath(path, sizeof path, libraryDir, VRKPP_EXPLAIN_LIBRARY) && PlatformFileExists(path))
      if (void* library = PlatformLoadLibrary(path)) return library;
  }
  return PlatformLoadLibrary(VRKPP_EXPLAIN_LIBRARY);
}

// The explanation library's functions, the library loaded now (a run that
// explains nothing never loads it); null, reported, when it cannot be loaded
// or is not the library it should be.
const vrkexplain::EntryPoints* LoadExplainLibrary() {
  void* library = ExplainLibraryLoaded();
  using EntryPointsFunction = const vrkexplain::EntryPoints* (*)();
  const auto entry = reinterpret_cast<EntryPointsFunction>(PlatformFindSymbol(library, "vrkexplain_entry_points"));
  if (entry != nullptr) return entry();
  std::fprintf(stderr, "vrkpp: --explain cannot load the explanation library %s\n", VRKPP_EXPLAIN_LIBRARY);
  return nullptr;
}

}  // namespace

int CliRunExplain(const CliOptions& o) {
  if (PlatformFileKindOf(o.explainFile.c_str()) != PLATFORM_REGULAR) {
    std::fprintf(stderr, "vrkpp: cannot read %s: not a regular readable file\n", o.explainFile.c_str());
    return CliUsageError;
  }
  const vrkexplain::EntryPoints* library = LoadExplainLibrary();
  if (library == nullptr) return CliUsageError;
  const vrkexplain::Explanation e = library->explain(o.explainFile, SettingsOf(o));
  bool failed = ReportDiagnostics(e);
  const bool colour = CliUseColour(o, std::getenv("NO_COLOR"), PlatformIsTerminal(stdout));
  const std::string text =
      o.explainFormat == ExplainFormat::Json ? library->renderJson(e) : library->renderText(e, colour);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  if (!o.explainHtml.empty() && !WritePage(o.explainHtml, library->renderHtml(e), e)) failed = true;
  return failed ? CliErrors : CliSuccess;
}
