// Helpers shared by the tests: temporary files, captured diagnostics, and
// the stand-alone and compiler set-ups.
#pragma once
#include <string>
#include <vector>

// A directory of its own under the test build tree, emptied on creation.
std::string TestTempDir(const std::string& name);
// Writes `bytes` to `path` exactly (no newline conversion).
void WriteFileBytes(const std::string& path, const std::string& bytes);
// The bytes of `path`, or "" when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// `dir` and `name` joined as the include search joins them, with the
// platform's separator ("/", or "\" on Windows).
std::string JoinedPath(const std::string& dir, const std::string& name);
// Runs `program` with `args` (quoted with double quotes, which both command
// interpreters take) in `dir` with "INCLUDE" empty; standard error goes to
// err.txt in `dir`, and standard output, read as text, to `out` when given.
// The exit status, or -1 when the program did not end normally.
int RunProgramIn(const std::string& dir, const std::string& program, const std::string& args,
                 std::string* out = nullptr);
// The text of `path` read as text (the system's line ends, CR LF on
// Windows, as LF), or "" when it cannot be read: for what a program wrote
// to a standard stream.
std::string ReadTextFile(const std::string& path);
// Shows newlines and control characters so that a failed comparison reads well.
std::string Visible(const std::string& text);

// Collects every diagnostic reported through vrkerr while it lives, as
// lines "FILE:LINE: error PP507" (without the message), and restores the
// default reporting afterwards.
struct DiagnosticCapture {
  DiagnosticCapture();
  ~DiagnosticCapture();
  std::string Lines() const;   // all reports, one per line
  std::vector<int> Numbers() const;
  std::vector<std::string> messages;  // the formatted message of each report
};

// Runs `fn` with the working directory changed to `dir`.
struct ScopedWorkingDirectory {
  explicit ScopedWorkingDirectory(const std::string& dir);
  ~ScopedWorkingDirectory();
  std::string previous;
};

// What one run of the command-line host gave.
struct ToolRun {
  int status = -1;
  std::string printed;      // standard output
  std::string diagnostics;  // standard error
};
// Runs the command-line host with `args` (the first is the program's name)
// in directory `dir`, capturing both outputs.
ToolRun RunToolIn(const std::string& dir, std::vector<std::string> args);
