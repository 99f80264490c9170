// Fuzz target: rule definitions made from the input's first part (each
// line's first byte chooses the directive), then the statements of its
// second part, through the compiler family (FuzzRules).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return FuzzInitialize(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzRules(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
