// The command-line host: parses the arguments and runs the preprocessor
// through one of its two families of exports.
#pragma once

enum CliExit : int {
  CliSuccess = 0,      // no error was reported
  CliErrors = 1,       // an error was reported or processing stopped
  CliUsageError = 2,   // bad arguments, or a file that cannot be read
};

// Runs the host with the program's arguments; returns the exit status.
int VrkppMain(int argc, char** argv);
