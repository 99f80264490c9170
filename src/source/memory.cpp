// The library's heap over the host's, and the stop when it runs out.
#include "source/memory.h"

#include <cstdint>
#include "source/context.h"
#include "source/diagnostics.h"
#include "vrkpp/vrkerr.h"

namespace {

// A size the host's 32-bit requests cannot carry is as much out of memory
// as a refused one.
constexpr std::size_t kLargestRequest = UINT32_MAX;

}  // namespace

// Per thread (in the thread's record): a call that has not yet taken the
// lock runs beside the one that holds it.
QuietMemoryScope::QuietMemoryScope() : before(ThreadMemoryQuiet()) { ThreadSetMemoryQuiet(true); }
QuietMemoryScope::~QuietMemoryScope() { ThreadSetMemoryQuiet(before); }

void MemoryExhausted() {
  if (ThreadMemoryQuiet()) throw FatalStop{ErrNoRecord - kStopValueBase};
  PpFatalError(ErrNoRecord, 0, nullptr);
}

void* MemoryAlloc(std::size_t size) {
  void* block = size <= kLargestRequest ? Vk2TryMalloc(static_cast<unsigned>(size)) : nullptr;
  if (block == nullptr) MemoryExhausted();
  return block;
}

void* MemoryAllocZeroed(std::size_t count, std::size_t size) {
  const bool fits = size == 0 || count <= kLargestRequest / size;
  void* block = fits ? Vk2TryCalloc(static_cast<unsigned>(count), static_cast<unsigned>(size)) : nullptr;
  if (block == nullptr) MemoryExhausted();
  return block;
}

void* MemoryResize(void* block, std::size_t size) {
  void* resized = size <= kLargestRequest ? Vk2TryRealloc(block, static_cast<unsigned>(size)) : nullptr;
  if (resized == nullptr) MemoryExhausted();
  return resized;
}

struct CodeBuf* MemoryCodeBuf(unsigned long size) {
  struct CodeBuf* buf = CodeBuf(size);
  if (buf == nullptr) MemoryExhausted();
  return buf;
}
