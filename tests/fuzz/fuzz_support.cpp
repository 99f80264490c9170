// One fuzz input through the compiler family in the working directory, with
// every diagnostic swallowed. Standard output is the caller's affair.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include "directives/collect.h"
#include "interface/library_state.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"

namespace {

void Silent(int, int, const char*, int, const char*) {}

void WriteFile(const char* name, const std::string& bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

int FuzzPreprocess(const std::string& input) {
  std::size_t nul = input.find('\0');
  std::string header = nul == std::string::npos ? std::string() : input.substr(0, nul);
  std::string source = nul == std::string::npos ? input : input.substr(nul + 1);
  // Parallel fuzzing processes share the directory: names of their own.
  const std::string id = std::to_string(getpid());
  std::string headerName = "fuzz_" + id + ".ch";
  std::string sourceName = "fuzz_" + id + ".prg";
  // VRKPP_FUZZ_HEADER names a fixed header (the standard one, say) that
  // the input's own header includes first.
  const char* fixed = std::getenv("VRKPP_FUZZ_HEADER");
  WriteFile(headerName.c_str(), fixed != nullptr ? "#include \"" + std::string(fixed) + "\"\n" + header : header);
  WriteFile(sourceName.c_str(), source);
  Vk2SetReportSink(Silent);
  InstallPreProcessor();
  InitOptions();
  OptionNew(31, const_cast<char*>("NOERROR"), 0, 0);
  OptionNew(12, const_cast<char*>("Q"), 1, 0);
  OptionNew(16, const_cast<char*>("U"), 0, 1);
  OptionSetString(16, headerName.data());
  struct CodeBuf* text = preprocess(sourceName.data(), 0);
  int gave = text != nullptr ? 1 : 0;
  CodeBufDelete(&text);
  IncludeDirsClear();
  UninstallPreProcessor();
  CollectResetForTests();
  Vk2SetReportSink(nullptr);
  return gave;
}
