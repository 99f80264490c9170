// vrkpp-lsp: the language server on standard input and output.
#include <cstdio>
#include <cstring>
#include <iostream>
#include "cli/cli.h"
#include "lsp/lsp_server.h"
#include "vrkpp/vrkpp_version.h"

// Checks the options, then runs the server until its input ends or the client sends exit.
// LspServerStart must come before LspRun, since it sets the stream that replies go to. The usage
// text goes to stderr, leaving stdout to the protocol.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("vrkpp-lsp %s\n", VRKPP_VERSION_STRING);
      return 0;
    }
    if (std::strcmp(argv[i], "--stdio") != 0) {  // what clients commonly pass
      std::fprintf(stderr,
                   "usage: vrkpp-lsp [--stdio] [--version]\n"
                   "A language server speaking the Language Server Protocol on standard input and output.\n");
      return 2;
    }
  }
  LspServer server;
  LspServerStart(server, std::cout, CliStandardHeaderDirectory());
  return LspRun(server, std::cin);
}
