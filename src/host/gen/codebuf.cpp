// vrkgen: CodeBuf, a byte buffer that doubles its capacity as it fills.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"

namespace {

constexpr unsigned long kMinimumCapacity = 16;
constexpr uint32_t kMaximumCapacity = 0x80000000u;  // counts are 32-bit

// Room for `needed` bytes in all: false when memory runs out or `needed`
// passes 2 GiB, which 32-bit counts cannot hold (a huge request to the heap
// is no way to tell: it may well succeed).
bool Reserve(struct CodeBuf* buf, uint64_t needed) {
  if (needed <= buf->capacity) return true;
  if (needed > kMaximumCapacity) return false;
  uint64_t capacity = buf->capacity;
  while (capacity < needed) capacity *= 2;
  if (capacity > kMaximumCapacity) capacity = kMaximumCapacity;
  void* grown = Vk2TryRealloc(buf->bytes, static_cast<unsigned>(capacity));
  if (grown == nullptr) return false;
  buf->bytes = static_cast<char*>(grown);
  buf->capacity = static_cast<uint32_t>(capacity);
  return true;
}

void Grow(struct CodeBuf* buf, uint64_t needed) {
  if (Reserve(buf, needed)) return;
  std::fprintf(stderr, "vrkpp: fatal: out of memory (a buffer of %llu bytes)\n", static_cast<unsigned long long>(needed));
  std::fflush(stderr);
  std::abort();
}

}  // namespace

extern "C" {

struct CodeBuf* CodeBuf(unsigned long size) {
  auto* buf = static_cast<struct CodeBuf*>(Vk2TryMalloc(sizeof(struct CodeBuf)));
  if (buf == nullptr) return nullptr;
  if (size < kMinimumCapacity) size = kMinimumCapacity;
  if (size > kMaximumCapacity) size = kMaximumCapacity;
  buf->bytes = static_cast<char*>(Vk2TryMalloc(static_cast<unsigned>(size)));
  if (buf->bytes == nullptr) {
    ndbgfree(buf);
    return nullptr;
  }
  buf->count = 0;
  buf->capacity = static_cast<uint32_t>(size);
  return buf;
}

int CodeBufReserve(struct CodeBuf* buf, unsigned long more) {
  return buf != nullptr && Reserve(buf, static_cast<uint64_t>(buf->count) + more) ? 1 : 0;
}

void CodeBufPutByte(struct CodeBuf* buf, char byte) {
  if (buf == nullptr) return;
  Grow(buf, static_cast<uint64_t>(buf->count) + 1);
  buf->bytes[buf->count++] = byte;
}

void CodeBufPutData(struct CodeBuf* buf, char* data, int count) {
  if (buf == nullptr || data == nullptr || count <= 0) return;
  Grow(buf, static_cast<uint64_t>(buf->count) + static_cast<uint64_t>(count));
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
