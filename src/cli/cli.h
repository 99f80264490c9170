// The command-line host: parses the arguments and runs the preprocessor
// through one of its two families of exports.
#pragma once
#include <string>

enum CliExit : int {
  CliSuccess = 0,      // no error was reported
  CliErrors = 1,       // an error was reported or processing stopped
  CliUsageError = 2,   // bad arguments, or a file that cannot be read
};

// Runs the host with the program's arguments; returns the exit status.
// `mayRunChildren`: the running program is vrkpp itself, which may start
// copies of itself for a run over several files and removes its temporary
// files when a signal ends it, and leaves its last installation for the
// end of the process to free (the tests, which call this in their own
// process, run several files one after the other instead, and uninstall
// after each).
int VrkppMain(int argc, char** argv, bool mayRunChildren = false);

// The directory of the bundled standard header, found from the running
// executable: its own directory when it holds "STD.CH", else
// "../share/vrkpp" beside it (the installed layout); empty when neither
// does. Nothing compiled in from the build machine takes part.
std::string CliStandardHeaderDirectory();
