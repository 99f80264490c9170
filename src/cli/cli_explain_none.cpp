// The explanation mode in a build without the explanation library (built
// only where the JSON library is found).
#include <cstdio>

#include "cli/cli.h"
#include "cli/cli_explain.h"

int CliRunExplain(const CliOptions&) {
  std::fputs("vrkpp: --explain is not part of this build (it needs the JSON library)\n", stderr);
  return CliUsageError;
}
