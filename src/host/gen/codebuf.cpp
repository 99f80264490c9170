// vrkgen: CodeBuf, a byte buffer that doubles its capacity as it fills.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"

namespace {

constexpr unsigned long kMinimumCapacity = 16;
constexpr uint32_t kMaximumCapacity = 0x80000000u;  // counts are 32-bit

void Reserve(struct CodeBuf* buf, uint64_t needed) {
  if (needed <= buf->capacity) return;
  if (needed > kMaximumCapacity) {
    // A text beyond 2 GiB cannot be counted in 32 bits: out of memory. (A
    // huge request to the heap is no way to say so: it may well succeed.)
    std::fprintf(stderr, "vrkpp: fatal: out of memory (a buffer of %llu bytes)\n",
                 static_cast<unsigned long long>(needed));
    std::fflush(stderr);
    std::abort();
  }
  uint64_t capacity = buf->capacity;
  while (capacity < needed) capacity *= 2;
  if (capacity > kMaximumCapacity) capacity = kMaximumCapacity;
  buf->bytes = static_cast<char*>(ndbgrealloc(buf->bytes, static_cast<unsigned>(capacity)));
  buf->capacity = static_cast<uint32_t>(capacity);
}

}  // namespace

extern "C" {

struct CodeBuf* CodeBuf(unsigned long size) {
  auto* buf = static_cast<struct CodeBuf*>(ndbgmalloc(sizeof(struct CodeBuf)));
  if (size < kMinimumCapacity) size = kMinimumCapacity;
  if (size > kMaximumCapacity) size = kMaximumCapacity;
  buf->bytes = static_cast<char*>(ndbgmalloc(static_cast<unsigned>(size)));
  buf->count = 0;
  buf->capacity = static_cast<uint32_t>(size);
  return buf;
}

void CodeBufPutByte(struct CodeBuf* buf, char byte) {
  if (buf == nullptr) return;
  Reserve(buf, static_cast<uint64_t>(buf->count) + 1);
  buf->bytes[buf->count++] = byte;
}

void CodeBufPutData(struct CodeBuf* buf, char* data, int count) {
  if (buf == nullptr || data == nullptr || count <= 0) return;
  Reserve(buf, static_cast<uint64_t>(buf->count) + static_cast<uint64_t>(count));
  std::memcpy(buf->bytes + buf->count, data, static_cast<std::size_t>(count));
  buf->count += static_cast<uint32_t>(count);
}

void CodeBufDelete(struct CodeBuf** buf) {
  if (buf == nullptr || *buf == nullptr) return;
  ndbgfree((*buf)->bytes);
  ndbgfree(*buf);
  *buf = nullptr;
}

}  // extern "C"
