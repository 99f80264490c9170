// Diagnostics in the formats tools read: gcc's "FILE:LINE: error: message
// [PP507]" with "In file included from" lines, msvc's "FILE(LINE): error
// PP507: message", one JSON object per line, or one SARIF 2.1.0 log. Each
// diagnostic is written with a single write, so that processes sharing the
// stream never cut into each other's lines.
#include "cli/cli_report.h"
#include "cli/cli_depends.h"
#include "cli/cli_json.h"
#include "cli/cli_setup.h"

#include <cstdio>
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkpp.h"

namespace {

// One file being read, pushed when it is opened and popped when it is left. `file` holds the name
// to show, while `includingFile` is kept as the library gave it and goes through Shown only when
// printed.
struct IncludeFrame {
  std::string file;
  std::string includingFile;
  int includingLine;
  bool system;
};

// The fields have two lifetimes: CliReportBegin resets the count, the stack and the opened files
// for each run, while `sarifResults` gathers across runs until CliReportFinish writes it.
struct ReportState {
  CliReportConfig config;
  int errors = 0;
  std::vector<IncludeFrame> stack;
  std::vector<CliOpenedFile> opened;
  std::vector<std::string> sarifResults;  // of the whole process
};
// The sinks are plain functions without a context argument, so what they need has to be reachable
// from here.
ReportState gReport;

const char* const kBold = "\033[1m";
const char* const kRed = "\033[1;31m";
const char* const kMagenta = "\033[1;35m";
const char* const kCyan = "\033[1;36m";
const char* const kReset = "\033[0m";

std::string Shown(const char* name) {
  if (name == nullptr || *name == '\0') return "";
  if (!gReport.config.hiddenName.empty() && gReport.config.hiddenName == name) return gReport.config.shownName;
  if (!gReport.config.parameterHeader.empty() && gReport.config.parameterHeader == name) return kCliCommandLineName;
  return name;
}

// The reset after the text keeps the colour from running on into whatever the terminal shows next.
std::string Paint(const char* colour, const std::string& text) {
  return gReport.config.colour ? colour + text + kReset : text;
}

// Pads to three digits, so 7 gives "PP007" and 507 gives "PP507".
std::string Code(int number) {
  char code[16];
  std::snprintf(code, sizeof code, "PP%03d", number);
  return code;
}

// The frames that led to `file`, innermost first; empty when `file` is not
// the file being read.
std::vector<const IncludeFrame*> ChainTo(const std::string& file) {
  std::vector<const IncludeFrame*> chain;
  // The stack describes only the file on top of it, so a diagnostic about another file gets no
  // chain. Callers pass the name as shown, hence the top name goes through Shown before the
  // comparison.
  if (gReport.stack.empty() || Shown(gReport.stack.back().file.c_str()) != file) return chain;
  // The pointers go into `gReport.stack` and hold only until it next changes; use the chain at
  // once.
  for (auto it = gReport.stack.rbegin(); it != gReport.stack.rend(); ++it) chain.push_back(&*it);
  return chain;
}

std::string GccText(bool error, const std::string& file, int line, const std::string& message, const std::string& code) {
  std::string out;
  std::vector<const IncludeFrame*> chain = ChainTo(file);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    out += i == 0 ? "In file included from " : "                 from ";
    out += Shown(chain[i]->includingFile.c_str()) + ":" + std::to_string(chain[i]->includingLine);
    out += i + 1 < chain.size() ? ",\n" : ":\n";
  }
  std::string where = file.empty() ? "vrkpp" : file;
  if (line > 0) where += ":" + std::to_string(line);
  out += Paint(kBold, where + ":") + " ";
  out += error ? Paint(kRed, "error:") : Paint(kMagenta, "warning:");
  // A message's notes follow it, each on a line of its own at the same place.
  static const std::string kNote = "\\nnote: ";
  const std::size_t notes = message.find(kNote);
  out += " " + message.substr(0, notes);
  if (!code.empty()) out += " [" + Paint(kCyan, code) + "]";
  out += "\n";
  for (std::size_t at = notes; at != std::string::npos;) {
    const std::size_t next = message.find(kNote, at + kNote.size());
    out += Paint(kBold, where + ":") + " " + Paint(kCyan, "note:") + " " +
           message.substr(at + kNote.size(), next == std::string::npos ? std::string::npos : next - at - kNote.size()) + "\n";
    at = next;
  }
  return out;
}

std::string MsvcText(bool error, const std::string& file, int line, const std::string& message, const std::string& code) {
  std::string out = file.empty() ? "vrkpp" : file;
  if (line > 0) out += "(" + std::to_string(line) + ")";
  out += error ? ": error" : ": warning";
  if (!code.empty()) out += " " + code;
  return out + ": " + message + "\n";
}

// The diagnostic as the machine-read forms take it, with the include chain
// that led to its file.
CliDiagnostic MachineRead(bool error, const std::string& file, int line, const std::string& message,
                          const std::string& code) {
  CliDiagnostic d{error, file, line, message, code, {}};
  for (const IncludeFrame* frame : ChainTo(file))
    d.includedFrom.push_back({Shown(frame->includingFile.c_str()), frame->includingLine});
  return d;
}

// A message on one line: control characters (a line end a message quotes)
// written as C escapes, so that a reader of lines sees one diagnostic.
std::string OneLine(const std::string& message) {
  std::string out;
  // As unsigned values, bytes from 0x80 up do not fall under the test for control characters and
  // pass unchanged.
  for (unsigned char c : message) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20) { char esc[8]; std::snprintf(esc, sizeof esc, "\\x%02X", c); out += esc; }
    else out += static_cast<char>(c);
  }
  return out;
}

void Emit(bool error, const std::string& file, int line, const std::string& rawMessage, const std::string& code) {
  if (error) ++gReport.errors;
  const bool lines = gReport.config.format == DiagnosticsFormat::Gcc || gReport.config.format == DiagnosticsFormat::Msvc;
  const std::string message = lines ? OneLine(rawMessage) : rawMessage;
  std::string text;
  switch (gReport.config.format) {
    case DiagnosticsFormat::Gcc: text = GccText(error, file, line, message, code); break;
    case DiagnosticsFormat::Msvc: text = MsvcText(error, file, line, message, code); break;
    case DiagnosticsFormat::Json: text = CliJsonLine(MachineRead(error, file, line, message, code)) + "\n"; break;
    case DiagnosticsFormat::Sarif: gReport.sarifResults.push_back(CliSarifResult({error, file, line, message, code, {}})); return;
    case DiagnosticsFormat::SarifResults: text = CliSarifResult({error, file, line, message, code, {}}) + "\n"; break;
  }
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// The sinks are called from the host library, which no exception may cross:
// a report that cannot be built for want of memory is written as it came.
void ReportSink(int severity, int number, const char* fileName, int line, const char* message) {
  try {
    bool error = severity == 'E';
    if (!error && gReport.config.noWarnings) return;
    if (!error && gReport.config.warningsAreErrors) error = true;
    Emit(error, Shown(fileName), line, message != nullptr ? message : "", Code(number));
  } catch (...) {
    if (severity == 'E') ++gReport.errors;
    std::fprintf(stderr, "%s:%d: PP%03d: %s\n", fileName != nullptr ? fileName : "vrkpp", line, number,
                 message != nullptr ? message : "");
  }
}

bool InBundledDirectory(const std::string& file) {
  for (const std::string& dir : gReport.config.bundledDirs) {
    // A matching prefix is not enough: for "/opt/inc" the file "/opt/inc/a.ch" is inside, but
    // "/opt/include/a.ch" is not, as the character after the prefix shows. The size test makes
    // sure that this character exists.
    if (dir.empty() || file.size() <= dir.size() || file.compare(0, dir.size(), dir) != 0) continue;
    char next = file[dir.size()];
    if (next == '/' || next == '\\' || dir.back() == '/' || dir.back() == '\\') return true;
  }
  return false;
}

// -H: a line for a file entered, as gcc writes it: one dot for each level
// of inclusion, then the file where it was found (named as a dependency
// rule names it).
void ShowEntered(const std::string& found, std::size_t depth) {
  std::string line(depth, '.');
  line += " " + found + "\n";
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void FollowSource(int event, const char* fileName, const char* shownName, const char* includingName,
                  int includingLine) {
  if (event == VK2_SOURCE_LEAVE) {
    if (!gReport.stack.empty()) gReport.stack.pop_back();
    return;
  }
  std::string file = fileName != nullptr ? fileName : "";
  std::string shown = shownName != nullptr ? shownName : file;
  // The standard header (a header named with -u is the program's own), what
  // it includes, and whatever the library found
  // in the host's own header directory (shown under another name than the
  // file's) belong to the product, not to the program.
  bool system = (event == VK2_SOURCE_HEADER && gReport.config.headerIsProducts) ||
                (!gReport.stack.empty() && gReport.stack.back().system) || shown != file || InBundledDirectory(file);
  gReport.stack.push_back({shown, includingName != nullptr ? includingName : "", includingLine, system});
  if (gReport.config.showIncludes) ShowEntered(CliDependencyName(Shown(file.c_str())), gReport.stack.size());
  for (const CliOpenedFile& f : gReport.opened)
    if (f.name == file) return;
  gReport.opened.push_back({file, system});
}

// Out of memory, a file is not followed: its include chain and dependency
// are missing, and the run has failed anyway.
void SourceSink(int event, const char* fileName, const char* shownName, const char* includingName, int includingLine) {
  try {
    FollowSource(event, fileName, shownName, includingName, includingLine);
  } catch (...) {
  }
}

}  // namespace

std::string CliVersionString() {
  unsigned v = vk2PPVersion();
  char version[32];
  std::snprintf(version, sizeof version, "%u.%u.%u", v >> 24, (v >> 16) & 0xFFu, v & 0xFFFFu);
  return version;
}

// `sarifResults` is not cleared, since one log covers all runs of the process.
void CliReportBegin(const CliReportConfig& config) {
  gReport.config = config;
  gReport.errors = 0;
  gReport.stack.clear();
  gReport.opened.clear();
  Vk2SetReportSink(ReportSink);
  Vk2SetSourceSink(SourceSink);
}

// The configuration, error count and opened files stay, so they can still be read, and
// CliReportOwn still works, after the run.
void CliReportEnd() {
  Vk2SetReportSink(nullptr);
  Vk2SetSourceSink(nullptr);
  gReport.stack.clear();
}

int CliReportErrorCount() { return gReport.errors; }

// Refers to the live list, which the next CliReportBegin empties; copy it to keep it longer.
const std::vector<CliOpenedFile>& CliReportOpenedFiles() { return gReport.opened; }

// Goes straight to Emit, so `noWarnings` has no effect here, and the problem raises the error
// count.
void CliReportOwn(const std::string& file, const std::string& message) { Emit(true, file, 0, message, ""); }

// Each non-empty line is taken as one finished JSON object and goes into the log unchecked. A last
// line without a newline is taken too. The error count does not change.
void CliReportAddSarifResults(const std::string& lines) {
  for (std::size_t start = 0; start < lines.size();) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    if (end > start) gReport.sarifResults.push_back(lines.substr(start, end - start));
    start = end + 1;
  }
}

void CliReportFinish(DiagnosticsFormat format) {
  if (format != DiagnosticsFormat::Sarif) return;
  const std::string log = CliSarifLog(gReport.sarifResults, CliVersionString());
  gReport.sarifResults.clear();
  std::fwrite(log.data(), 1, log.size(), stderr);
  std::fflush(stderr);
}
