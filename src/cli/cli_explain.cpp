// The explanation mode, through the explanation library.
#include "cli/cli_explain.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "cli/cli.h"
#include "cli/cli_setup.h"
#include "platform/platform.h"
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

bool WritePage(const std::string& target, const std::string& page) {
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << page;
  out.close();
  if (out) return true;
  std::fprintf(stderr, "vrkpp: cannot write %s\n", target.c_str());
  return false;
}

}  // namespace

int CliRunExplain(const CliOptions& o) {
  if (PlatformFileKindOf(o.explainFile.c_str()) != PLATFORM_REGULAR) {
    std::fprintf(stderr, "vrkpp: cannot read %s: not a regular readable file\n", o.explainFile.c_str());
    return CliUsageError;
  }
  const vrkexplain::Explanation e = vrkexplain::Explain(o.explainFile, SettingsOf(o));
  bool failed = ReportDiagnostics(e);
  const bool colour = CliUseColour(o, std::getenv("NO_COLOR"), PlatformIsTerminal(stdout));
  const std::string text =
      o.explainFormat == ExplainFormat::Json ? vrkexplain::RenderJson(e) : vrkexplain::RenderText(e, colour);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  if (!o.explainHtml.empty() && !WritePage(o.explainHtml, vrkexplain::RenderHtml(e))) failed = true;
  return failed ? CliErrors : CliSuccess;
}
