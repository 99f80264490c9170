// Fuzz target: PreProcessLine with an output size taken from the input, its
// result code and buffer checked against the oracles of FuzzLine; a broken
// oracle aborts, which the fuzzer reports as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return FuzzInitialize(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string problem = FuzzLine(std::string(reinterpret_cast<const char*>(data), size));
  if (!problem.empty()) {
    std::fprintf(stderr, "oracle broken: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
