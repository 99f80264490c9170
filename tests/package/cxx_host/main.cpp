// A C++ host of the compiler family: registers the options a compiler
// registers, names the standard header's directory and adds a definition,
// and prints the preprocessed text of one file. Usage: cxx_host SOURCE.
#include <cstdio>
#include <vrkpp/vrkpp.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: cxx_host SOURCE\n", stderr);
    return 2;
  }
  // The library's version, its header's and the installed files' agree.
  unsigned wanted = (VRKPP_VERSION_MAJOR << 24) | (VRKPP_VERSION_MINOR << 16) | VRKPP_VERSION_BUILD;
  if (vk2PPVersion() != wanted) {
    std::fprintf(stderr, "cxx_host: library version %#x, header %s\n", vk2PPVersion(), VRKPP_VERSION_STRING);
    return 1;
  }
  if (!InstallPreProcessor()) return 1;
  InitOptions();
  char noError[] = "NOERROR", quiet[] = "Q", header[] = "U", home[] = "HOSTDIR";
  OptionNew(OptNoError, noError, 0, 0);
  OptionNew(OptQuiet, quiet, 1, 0);
  OptionNew(OptStdHeader, header, 0, 1);
  // The bundled header's directory as the host's own: searched last, and
  // named as written in the output, wherever vrkpp is installed.
  char stdDir[] = STD_HEADER_DIR, name[] = "GREETING", value[] = "\"hi\"";
  OptionNew(OptHostHeaderDir, home, 0, 1);
  OptionSetString(OptHostHeaderDir, stdDir);
  DMM_defineIdent(name, value);
  struct CodeBuf* text = preprocess(argv[1], 0);
  int status = text != nullptr && Vk2ErrorCount() == 0 ? 0 : 1;
  if (text != nullptr) std::fwrite(text->bytes, 1, text->count, stdout);
  CodeBufDelete(&text);
  UninstallPreProcessor();
  return status;
}
