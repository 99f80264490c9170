// One fuzz input through the compiler family in the working directory, with
// every diagnostic swallowed. Standard output is the caller's affair.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include "directives/collect.h"
#include "source/source_file.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace {

void Silent(int, int, const char*, int, const char*) {}

void WriteFile(const char* name, const std::string& bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

int FuzzRunInput(const std::string& input, const std::string& name, bool noError,
                 const std::string& fixedHeader, std::string* text) {
  std::size_t nul = input.find('\0');
  std::string header = nul == std::string::npos ? std::string() : input.substr(0, nul);
  std::string source = nul == std::string::npos ? input : input.substr(nul + 1);
  std::string headerName = name + ".ch";
  std::string sourceName = name + ".prg";
  WriteFile(headerName.c_str(), fixedHeader.empty() ? header : "#include \"" + fixedHeader + "\"\n" + header);
  WriteFile(sourceName.c_str(), source);
  InstallPreProcessor();
  InitOptions();
  if (noError) OptionNew(OptNoError, const_cast<char*>("NOERROR"), 0, 0);
  OptionNew(OptQuiet, const_cast<char*>("Q"), 1, 0);
  OptionNew(OptStdHeader, const_cast<char*>("U"), 0, 1);
  OptionSetString(OptStdHeader, headerName.data());
  struct CodeBuf* result = preprocess(sourceName.data(), 0);
  int gave = result != nullptr ? 1 : 0;
  if (result != nullptr && text != nullptr) text->assign(result->bytes, result->count);
  CodeBufDelete(&result);
  IncludeDirsClear();
  UninstallPreProcessor();
  CollectResetForTests();
  return gave;
}

int FuzzPreprocess(const std::string& input) {
  // Parallel fuzzing processes share the directory: names of their own.
  // VRKPP_FUZZ_HEADER names a fixed header (the standard one, say) that
  // the input's own header includes first.
  const char* fixed = std::getenv("VRKPP_FUZZ_HEADER");
  Vk2SetReportSink(Silent);
  int gave = FuzzRunInput(input, "fuzz_" + std::to_string(getpid()), true, fixed != nullptr ? fixed : "", nullptr);
  Vk2SetReportSink(nullptr);
  return gave;
}
