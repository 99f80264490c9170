/* A C host of the stand-alone family, built from an installed vrkpp through
   pkg-config: installs with a header, preprocesses a file and a line, and
   checks the result codes. Usage: c_host HEADER SOURCE OUTPUT. */
#include <stdio.h>
#include <string.h>
#include <vrkpp/vrkpp.h>

static int Expect(const char* what, int got, int wanted) {
  if (got == wanted) return 0;
  fprintf(stderr, "c_host: %s gave %d, not %d\n", what, got, wanted);
  return 1;
}

int main(int argc, char** argv) {
  char line[] = "SAY 1 + 2";
  char missing[] = "no such file.prg";
  char out[64];
  int failures = 0;
  if (argc != 4) {
    fputs("usage: c_host HEADER SOURCE OUTPUT\n", stderr);
    return 2;
  }
  failures += Expect("PreProcessLine before installing", PreProcessLine(line, out, sizeof out - 1),
                     VRKPP_SETUP_FAILURE);
  failures += Expect("PreProcessorInstall", PreProcessorInstall(argv[1]), VRKPP_OK);
  failures += Expect("PreProcessFile", PreProcessFile(argv[2], argv[3]), VRKPP_OK);
  failures += Expect("PreProcessFile of a missing file", PreProcessFile(missing, argv[3]),
                     VRKPP_SOURCE_UNREADABLE);
  failures += Expect("PreProcessLine", PreProcessLine(line, out, sizeof out - 1), VRKPP_OK);
  printf("%s\n", out);
  failures += Expect("PreProcessorUninstall", PreProcessorUninstall(), 0);
  return failures == 0 ? 0 : 1;
}
