// vrkerr: the heap. The four functions of the compiler family never give
// null: a request that cannot be met ends the process with a message. The
// Try variants give null instead, for callers that test and stop cleanly.
// Every request of either kind is counted, so that a test can make the
// Nth one fail.
#include <cstdio>
#include <cstdlib>
#include "vrkpp/vrkerr.h"

namespace {

struct HeapFaults {
  long count = 0;    // requests made since the last Vk2HeapFailAt
  long failAt = 0;   // the request that fails, or 0
  bool failed = false;
};
HeapFaults gFaults;

// Whether this request is the one a test made fail.
bool InjectedFailure() {
  if (gFaults.failAt == 0 || ++gFaults.count != gFaults.failAt) return false;
  gFaults.failed = true;
  return true;
}

void* Allocate(unsigned size) { return InjectedFailure() ? nullptr : std::malloc(size == 0 ? 1 : size); }

void* AllocateZeroed(unsigned count, unsigned size) {
  return InjectedFailure() ? nullptr : std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
}

void* Resize(void* block, unsigned size) { return InjectedFailure() ? nullptr : std::realloc(block, size == 0 ? 1 : size); }

[[noreturn]] void OutOfMemory(unsigned long size) {
  std::fprintf(stderr, "vrkpp: fatal: out of memory (%lu bytes requested)\n", size);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

extern "C" {

void* ndbgmalloc(unsigned size) {
  void* block = Allocate(size);
  if (block == nullptr) OutOfMemory(size);
  return block;
}

void* ndbgcalloc(unsigned count, unsigned size) {
  void* block = AllocateZeroed(count, size);
  if (block == nullptr) OutOfMemory(static_cast<unsigned long>(count) * size);
  return block;
}

void* ndbgrealloc(void* block, unsigned size) {
  void* grown = Resize(block, size);
  if (grown == nullptr) OutOfMemory(size);
  return grown;
}

void ndbgfree(void* block) { std::free(block); }

void* Vk2TryMalloc(unsigned size) { return Allocate(size); }
void* Vk2TryCalloc(unsigned count, unsigned size) { return AllocateZeroed(count, size); }
void* Vk2TryRealloc(void* block, unsigned size) { return Resize(block, size); }

void Vk2HeapFailAt(long n) {
  gFaults.count = 0;
  gFaults.failAt = n > 0 ? n : 0;
  gFaults.failed = false;
}

int Vk2HeapFailed(void) { return gFaults.failed ? 1 : 0; }

}  // extern "C"
