// Helpers shared by the tests.
#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>
#include "cli/cli.h"
#include "platform/platform.h"
#include "source/diagnostics.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkpp_options.h"

namespace fs = std::filesystem;

namespace {

// The open mode decides whether line ends are converted, which is the one difference between the
// two public readers. A file that cannot be opened and an empty one both give "".
std::string ReadWhole(const std::string& path, std::ios::openmode mode) {
  std::ifstream in(path, mode);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string TestTempDir(const std::string& name) {
  fs::path dir = fs::path(VRKPP_TEST_TMP) / name;
  // Clearing first removes what an earlier run left. A second call with the same name also deletes
  // what the first call's user wrote there.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string JoinedPath(const std::string& dir, const std::string& name) {
  return dir + kPlatformDirSeparator + name;
}

std::string ReadTextFile(const std::string& path) { return ReadWhole(path, std::ios::in); }

// Builds one shell command. On a POSIX shell, dir "/t", program "/b/x" and args "a.prg" give: cd
// "/t" && INCLUDE= "/b/x" a.prg 2>err.txt. The && keeps the program from running when the
// directory change fails, and err.txt lands in the new directory because the redirection belongs
// to the last command.
int RunProgramIn(const std::string& dir, const std::string& program, const std::string& args, std::string* out) {
  const std::string exe = fs::path(program).make_preferred().string();
  const std::string where = fs::path(dir).make_preferred().string();
  std::string command = kPlatformCommandIsCmd
                            ? "cd /d \"" + where + "\" && set \"INCLUDE=\" && \"" + exe + "\" "
                            : "cd \"" + where + "\" && INCLUDE= \"" + exe + "\" ";
  command += args + " 2>err.txt";
  std::FILE* pipe = PlatformCommandOpen(command.c_str());
  if (pipe == nullptr) return -1;
  char buffer[4096];
  // Reads to the end even when the caller wants no output, so the program cannot stall on a full
  // pipe before the close collects its status.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    if (out != nullptr) out->append(buffer, n);
  return PlatformCommandClose(pipe);
}

std::string ReadFileBytes(const std::string& path) { return ReadWhole(path, std::ios::binary); }

std::string Visible(const std::string& text) {
  std::string out;
  // Unsigned, so that bytes from 0x80 up do not turn negative and pass for control characters;
  // they are copied unchanged.
  for (unsigned char c : text) {
    if (c == '\n') out += "\\n\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20) { char b[8]; std::snprintf(b, sizeof b, "\\x%02X", c); out += b; }
    else out += static_cast<char>(c);
  }
  return out;
}

namespace {

struct Report {
  char severity;
  int number;
  std::string file;
  int line;
};
std::vector<Report>* gReports = nullptr;
DiagnosticCapture* gCapture = nullptr;

// Adds to both lists in one call, so messages[i] belongs to the i-th entry of Lines() and
// Numbers().
void Sink(int severity, int number, const char* fileName, int line, const char* message) {
  if (gReports == nullptr) return;
  gReports->push_back({static_cast<char>(severity), number, fileName != nullptr ? fileName : "", line});
  gCapture->messages.push_back(message != nullptr ? message : "");
}

// Shared by all captures and cleared when one is constructed, so only one capture may live at a
// time.
std::vector<Report> gStore;

}  // namespace

DiagnosticCapture::DiagnosticCapture() {
  gStore.clear();
  gReports = &gStore;
  gCapture = this;
  // Registered last, once the store and both pointers are ready for a report.
  Vk2SetReportSink(Sink);
}

DiagnosticCapture::~DiagnosticCapture() {
  Vk2SetReportSink(nullptr);
  gReports = nullptr;
  gCapture = nullptr;
}

std::string DiagnosticCapture::Lines() const {
  std::string out;
  for (const Report& r : gStore) {
    out += r.file.empty() ? std::string("vrkpp") : r.file;
    if (r.line != 0) out += ":" + std::to_string(r.line);
    out += r.severity == 'E' ? ": error PP" : ": warning PP";
    out += std::to_string(r.number) + "\n";
  }
  return out;
}

std::vector<int> DiagnosticCapture::Numbers() const {
  std::vector<int> out;
  for (const Report& r : gStore) out.push_back(r.number);
  return out;
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& dir) : previous(fs::current_path().string()) {
  fs::current_path(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() { fs::current_path(previous); }

namespace {

// The progress display is set up once per process: switch it off for every
// test; the tests of the display itself reset it.
class QuietEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    InitOptions();
    OptionNew(OptQuiet, const_cast<char*>("Q"), 1, 0);
    // Comes after the quiet option is registered, since the display is set up from the options.
    ProgressSetUp();
  }
};

// Initialising this constant registers the environment before main runs; GoogleTest then owns and
// deletes the object.
const testing::Environment* const kQuiet = testing::AddGlobalTestEnvironment(new QuietEnvironment);

}  // namespace

// Calls the host's main function inside the test process, so its global state carries over between
// runs. `args` is taken by value to give argv writable strings that outlive the call.
ToolRun RunToolIn(const std::string& dir, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  ToolRun run;
  ScopedWorkingDirectory cwd(dir);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  run.status = VrkppMain(static_cast<int>(argv.size()), argv.data());
  run.diagnostics = testing::internal::GetCapturedStderr();
  run.printed = testing::internal::GetCapturedStdout();
  return run;
}
