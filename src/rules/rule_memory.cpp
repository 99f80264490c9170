// Rule memory: blocks of growing size, each filled from its start.
#include "rules/rule_memory.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/platform.h"
#include "source/memory.h"
#include "vrk_limits.h"
#include "vrkpp/vrkerr.h"
#include "source/context.h"

struct RuleMemoryBlock {
  RuleMemoryBlock* older;
  void* allocation;  // what the heap gave: the block itself, or the allocation a large page block lies in
  std::size_t size;  // bytes of room after the header
  std::size_t used;
};

namespace {

// This module's part of the context: the memory new rules are made in.
struct RuleMemoryPart {
  RuleMemory* current;
};
RuleMemoryPart& MemoryState() { return ContextPartOf<RuleMemoryPart>(PartRuleMemory); }
// The memory in use, or null: read on every part taken, so without making
// the part (a part never made holds none).
RuleMemory* CurrentMemory() {
  const RuleMemoryPart* part = ContextPartIfMade<RuleMemoryPart>(PartRuleMemory);
  return part != nullptr ? part->current : nullptr;
}

constexpr std::size_t kAlignment = kRuleMemoryAlignment;
constexpr std::size_t kHeader = (sizeof(RuleMemoryBlock) + kAlignment - 1) / kAlignment * kAlignment;
static_assert(alignof(void*) <= kAlignment && alignof(std::uint64_t) <= kAlignment, "parts hold pointers");

char* RoomOf(RuleMemoryBlock* block) { return reinterpret_cast<char*>(block) + kHeader; }

// A block that is one large page, aligned, in a zero-filled allocation of
// two (so large a one is fresh from the system, untouched), advised to be
// backed by a large page: its header faults in all of it at once instead of
// a small page at a time.
RuleMemoryBlock* LargeBlockCreate(std::size_t large) {
  void* allocation = MemoryAllocZeroed(1, static_cast<unsigned>(2 * large));
  const auto start = reinterpret_cast<std::uintptr_t>(allocation);
  auto* page = reinterpret_cast<char*>((start + large - 1) / large * large);
  PlatformAdviseLargePages(page, large);
  auto* block = reinterpret_cast<RuleMemoryBlock*>(page);
  block->allocation = allocation;
  block->size = large - kHeader;
  return block;
}

// A new newest block with room for at least `bytes`, twice the size of the
// one before up to the largest size; where the system has large pages, one
// of at least kRuleMemoryLargePagesFrom bytes is a large page instead.
[[gnu::noinline]] RuleMemoryBlock* BlockAdd(RuleMemory* memory, std::size_t bytes) {
  std::size_t size = memory->newest != nullptr ? memory->newest->size * 2 : kRuleMemoryFirstBlock;
  if (size > kRuleMemoryLargestBlock) size = kRuleMemoryLargestBlock;
  if (size < bytes) size = bytes;
  const std::size_t large = PlatformLargePageSize();
  RuleMemoryBlock* block = nullptr;
  if (large != 0 && size >= kRuleMemoryLargePagesFrom && kHeader + bytes <= large) {
    block = LargeBlockCreate(large);
  } else {
    // Room not handed out is kept zero-filled, so parts need no clearing.
    block = static_cast<RuleMemoryBlock*>(MemoryAllocZeroed(1, static_cast<unsigned>(kHeader + size)));
    block->allocation = block;
    block->size = size;
  }
  block->older = memory->newest;
  block->used = 0;
  memory->newest = block;
  return block;
}

void* Carve(RuleMemory* memory, std::size_t bytes) {
  bytes = (bytes + kAlignment - 1) / kAlignment * kAlignment;
  RuleMemoryBlock* block = memory->newest;
  if (block == nullptr || block->size - block->used < bytes) [[unlikely]]
    block = BlockAdd(memory, bytes);
  char* room = RoomOf(block) + block->used;
  block->used += bytes;
  return room;
}

}  // namespace

RuleMemory* RuleMemoryCreate() { return new (MemoryAllocZeroed(1, sizeof(RuleMemory))) RuleMemory{}; }

void RuleMemoryDestroy(RuleMemory* memory) {
  if (memory == nullptr) return;
  while (RuleMemoryBlock* block = memory->newest) {
    memory->newest = block->older;
    ndbgfree(block->allocation);
  }
  ndbgfree(memory);
}

void* RuleMemoryTake(std::size_t bytes, bool& fromMemory) {
  RuleMemory* memory = CurrentMemory();
  fromMemory = memory != nullptr;
  if (fromMemory) [[likely]]
    return Carve(memory, bytes);
  return MemoryAllocZeroed(1, static_cast<unsigned>(bytes));
}

void RuleMemoryGive(void* block, bool fromMemory) {
  if (!fromMemory) ndbgfree(block);
}

RuleMemoryScope::RuleMemoryScope(RuleMemory* memory)
    : memory_(memory), previous_(MemoryState().current), block_(memory != nullptr ? memory->newest : nullptr),
      used_(block_ != nullptr ? block_->used : 0) {
  MemoryState().current = memory;
}

RuleMemoryScope::~RuleMemoryScope() {
  MemoryState().current = previous_;
  if (kept_ || memory_ == nullptr) return;
  while (memory_->newest != block_) {  // the blocks added since
    RuleMemoryBlock* block = memory_->newest;
    memory_->newest = block->older;
    ndbgfree(block->allocation);
  }
  if (block_ != nullptr) {
    std::memset(RoomOf(block_) + used_, 0, block_->used - used_);  // zero again, as room not handed out is
    block_->used = used_;
  }
}
