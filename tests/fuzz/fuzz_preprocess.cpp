// Fuzz target: the input is split at its first NUL into a header and a
// source, both preprocessed in the compiler family without NOERROR, so that
// processing runs on past every error that does not stop it. Built with
// -DVRKPP_FUZZ=ON and clang; the corpus it finds is replayed by the tests.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return FuzzInitialize(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzPreprocess(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
