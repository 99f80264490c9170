// vrkerr: the heap. A request that cannot be met ends the process with a
// message, so callers never see null.
#include <cstdio>
#include <cstdlib>
#include "vrkpp/vrkerr.h"

namespace {

[[noreturn]] void OutOfMemory(unsigned long size) {
  std::fprintf(stderr, "vrkpp: fatal: out of memory (%lu bytes requested)\n", size);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

extern "C" {

void* ndbgmalloc(unsigned size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) OutOfMemory(size);
  return block;
}

void* ndbgcalloc(unsigned count, unsigned size) {
  void* block = std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
  if (block == nullptr) OutOfMemory(static_cast<unsigned long>(count) * size);
  return block;
}

void* ndbgrealloc(void* block, unsigned size) {
  void* grown = std::realloc(block, size == 0 ? 1 : size);
  if (grown == nullptr) OutOfMemory(size);
  return grown;
}

void ndbgfree(void* block) { std::free(block); }

}  // extern "C"
