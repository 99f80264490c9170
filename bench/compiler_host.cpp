// The benchmark's compiler host: one installation of the compiler family,
// then every FILE preprocessed in turn with FILE.ppo written beside it, as a
// compiler does for the files of a project.
//   vrkpp_compiler_host [-u HEADER] [-I DIR]... FILE...
// Without -u the standard header STD.CH is searched in the -I directories.
// Exit status 0 when every file gave a text, 1 otherwise, 2 for a usage error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace {

char* Text(const std::string& s) { return const_cast<char*>(s.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  std::string header;
  std::vector<std::string> dirs;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-u") == 0 && i + 1 < argc) {
      header = argv[++i];
    } else if (std::strcmp(argv[i], "-I") == 0 && i + 1 < argc) {
      dirs.push_back(argv[++i]);
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty()) {
    std::fputs("usage: vrkpp_compiler_host [-u HEADER] [-I DIR]... FILE...\n", stderr);
    return 2;
  }
  if (!InstallPreProcessor()) return 1;
  InitOptions();
  OptionNew(OptQuiet, Text("Q"), 1, 0);
  OptionNew(OptStdHeader, Text("U"), 0, 1);
  if (!header.empty()) OptionSetString(OptStdHeader, Text(header));
  int status = 0;
  for (const std::string& file : files) {
    for (const std::string& dir : dirs) DMM_addIncludePath(Text(dir));  // each call empties the list
    struct CodeBuf* text = preprocess(Text(file), 1);
    if (text == nullptr) status = 1;
    CodeBufDelete(&text);
  }
  UninstallPreProcessor();
  return status;
}
