// Runs the golden cases under tests/golden as the command-line host does:
// shared by the golden pairs and the differential check.
#pragma once
#include <string>
#include <vector>

// The case directories that hold a main.prg, sorted by name.
std::vector<std::string> GoldenCases();

// What one run of a case gave.
struct GoldenRun {
  int status = 0;           // the host's exit status
  std::string printed;      // standard output
  std::string diagnostics;  // "FILE:LINE: error PPnnn" lines
  std::string messages;     // the formatted message of each report, one a line
  std::string ppo;          // the bytes of the written main.ppo
};

// Runs case `name` in its directory with its arguments (default
// "--no-std-header"), writing the .ppo to `outPath`.
GoldenRun RunGoldenCase(const std::string& name, const std::string& outPath);

// `text` with the separator `from` that joins an include directory and the
// name as written, in each opening line marker `#line 1 "DIR/NAME"@"NAME"`,
// made `to`; every other byte is kept. The cases are written as Linux joins,
// with "/"; Windows joins with "\" (kPlatformDirSeparator).
std::string MarkersJoinedWith(const std::string& text, char from, char to);
