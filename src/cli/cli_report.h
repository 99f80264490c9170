// The host's side of a run: it takes the library's reports and source
// events, writes each diagnostic in the chosen format (with the include
// chain that led to it), and remembers the files the run opened.
#pragma once
#include <string>
#include <vector>
#include "cli/cli_json.h"  // CliUtf8, which the reports are written in
#include "cli/cli_options.h"

struct CliReportConfig {
  DiagnosticsFormat format = DiagnosticsFormat::Gcc;
  bool colour = false;
  bool noWarnings = false;
  bool warningsAreErrors = false;
  std::vector<std::string> bundledDirs;  // files found here count as the product's own
  bool headerIsProducts = true;          // the standard header (not one named with -u) counts so too
  std::string hiddenName;                // a temporary name shown as shownName
  std::string shownName;
  std::string parameterHeader;           // a temporary header shown as "<command line>"
  bool showIncludes = false;             // -H: each file entered, on standard error
};

// A file the run opened, in the order first opened.
struct CliOpenedFile {
  std::string name;  // as opened
  bool system;       // the standard header (STD.CH, not a -u header), a file it included, or one found in a bundled directory
};

// Installs the sinks for one run; the previous run's files are forgotten.
void CliReportBegin(const CliReportConfig& config);
// Removes the sinks.
void CliReportEnd();
// Errors reported since CliReportBegin (warnings made errors included).
int CliReportErrorCount();
// The files opened since CliReportBegin, each once.
const std::vector<CliOpenedFile>& CliReportOpenedFiles();
// A problem of the host itself (a write error, a stop), in the same format.
void CliReportOwn(const std::string& file, const std::string& message);
// Takes results written by a child process in the sarif-results format.
void CliReportAddSarifResults(const std::string& lines);
// With the SARIF format: writes the log of every result of the process.
void CliReportFinish(DiagnosticsFormat format);
// The library's version as the project writes it everywhere ("1.90.331").
std::string CliVersionString();
