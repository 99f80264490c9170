// Runs the golden cases under tests/golden as the command-line host does:
// shared by the golden pairs and the differential check.
#pragma once
#include <string>
#include <vector>

// The case directories under `root` that hold a main.prg, sorted by name.
std::vector<std::string> CaseDirectories(const std::string& root);
// Those of tests/golden.
std::vector<std::string> GoldenCases();
// A case's name as a test name: every character but letters and digits "_".
std::string CaseTestName(const std::string& name);

// What one run of a case gave.
struct GoldenRun {
  int status = 0;           // the host's exit status
  std::string printed;      // standard output
  std::string diagnostics;  // "FILE:LINE: error PPnnn" lines
  std::string messages;     // the formatted message of each report, one a line
  std::string ppo;          // the bytes of the written main.ppo
};

// Whether case `name` expects an error (its expected.diag names one): its
// run fails, and its output is what standard output carries.
bool GoldenCaseFails(const std::string& name);

// Runs case `name` in its directory with its arguments (default
// "--no-std-header"), writing the .ppo to `outPath`.
GoldenRun RunGoldenCase(const std::string& name, const std::string& outPath);

// Checks `run` against case `name`'s expected files: its main.ppo, its
// expected.diag (none expected without it; exit status 1 when it holds an
// error) and its expected.stdout when there is one.
void ExpectGoldenRun(const std::string& name, const GoldenRun& run);

// The include directories a case's arguments give with -I, in order.
std::vector<std::string> CaseIncludeDirectories(const std::string& name);

// `text` with each opening line marker `#line 1 "DIR/NAME"@"NAME"`, where DIR
// is one of `dirs` and "/" is the separator `from` that the search put
// between the directory and the name as written, joined with `to` instead;
// every other byte is kept. The cases are written as Linux joins, with "/";
// Windows joins with "\" (kPlatformDirSeparator). A directory that ends in
// a separator of its own is joined with none, and stays as it is.
std::string MarkersJoinedWith(const std::string& text, const std::vector<std::string>& dirs, char from, char to);
