// The library's heap: every block comes from the host's heap (vrkerr) and
// goes back through ndbgfree. A request that cannot be met is a clean stop:
// "out of memory" (error 515) is reported as a fatal error and the stop
// unwinds the call, whose owners free what it holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include "vrkpp/vrkgen.h"

// Reports running out of memory and stops (FatalStop), or, inside a
// QuietMemoryScope, stops without a report.
[[noreturn]] void MemoryExhausted();
// A block of `size` bytes; never null (out of memory stops).
void* MemoryAlloc(std::size_t size);
// `count` zeroed elements of `size` bytes; never null.
void* MemoryAllocZeroed(std::size_t count, std::size_t size);
// `block` (null: none) resized to `size` bytes; never null. Out of memory,
// `block` stays as it was and still belongs to the caller.
void* MemoryResize(void* block, std::size_t size);
// A new host byte buffer with room for `size` bytes; never null.
struct CodeBuf* MemoryCodeBuf(unsigned long size);
// Makes room in `buf` for `more` bytes after those in use, so that the
// host's appends never have to grow it; out of memory stops. Inline: every
// byte of the output passes here.
inline void MemoryCodeBufRoom(struct CodeBuf* buf, std::size_t more) {
  if (static_cast<std::uint64_t>(buf->count) + more > buf->capacity && !CodeBufReserve(buf, more)) MemoryExhausted();
}

// Held where the library must not report (a stand-alone call before it has
// taken the lock): running out of memory stops without a report, and the
// export returns its failure code.
struct QuietMemoryScope {
  bool before;
  QuietMemoryScope();
  ~QuietMemoryScope();
  QuietMemoryScope(const QuietMemoryScope&) = delete;
  QuietMemoryScope& operator=(const QuietMemoryScope&) = delete;
};
