// The command-line host: parses the arguments and runs the preprocessor
// through one of its two families of exports.
#pragma once

enum CliExit : int {
  CliSuccess = 0,      // no error was reported
  CliErrors = 1,       // an error was reported or processing stopped
  CliUsageError = 2,   // bad arguments, or a file that cannot be read
};

// Runs the host with the program's arguments; returns the exit status.
// `mayRunChildren`: the running program is vrkpp itself, which may start
// copies of itself for a run over several files (the tests, which call this
// in their own process, run those files one after the other instead).
int VrkppMain(int argc, char** argv, bool mayRunChildren = false);
