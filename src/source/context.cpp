// The room in use, the process's own context, and each thread's record.
#include "source/context.h"

#include <cstring>

static_assert(std::is_standard_layout_v<LibraryContext>, "a context is a plain structure");

namespace {

// The room in use and the process's own context's block: its small parts,
// and its contents while another context is in use. One object.
struct ContextRooms {
  LibraryContext inUse;
  LibraryContext own;
};

ContextRooms gContextRooms;

}  // namespace

LibraryContext* gContext = &gContextRooms.inUse;

namespace {

// What a thread keeps of its own: the context it chose (null: the process's
// own) and whether running out of memory is quiet. One record, so that a
// thread's state is one object wherever threads are emulated; read once per
// call, never on the hot path.
struct ThreadRecord {
  LibraryContext* context;
  bool memoryQuiet;
};

thread_local ThreadRecord gThread{};

constexpr std::size_t kPartAlignment = alignof(std::max_align_t);
// The contents that move between a context's block and the room in use.
constexpr std::size_t kMovedBytes = offsetof(LibraryContext, small);

LibraryContext* HomeOf(const LibraryContext& contents) {
  return contents.home != nullptr ? contents.home : &gContextRooms.own;
}

// `context` as a block: null is the process's own, gContext the one in use.
LibraryContext* BlockOf(LibraryContext* context) {
  if (context == nullptr) return &gContextRooms.own;
  return context == gContext ? HomeOf(*gContext) : context;
}

bool InSmallRoom(const LibraryContext& block, const void* state) {
  const auto* byte = static_cast<const unsigned char*>(state);
  return byte >= block.small && byte < block.small + sizeof block.small;
}

// The contents in use go back to their block and those of `block` come in.
void MoveIn(LibraryContext* block) {
  std::memcpy(static_cast<void*>(HomeOf(*gContext)), static_cast<const void*>(gContext), kMovedBytes);
  std::memcpy(static_cast<void*>(gContext), static_cast<const void*>(block), kMovedBytes);
}

// Ends the parts of the context in use; its small room is zeroed again.
void FreeParts() {
  LibraryContext* home = HomeOf(*gContext);
  for (ContextSlot& slot : gContext->parts) {
    if (slot.state != nullptr) {
      slot.destroy(slot.state);
      if (!InSmallRoom(*home, slot.state)) ndbgfree(slot.state);
    }
    slot = ContextSlot{};
  }
  std::memset(home->small, 0, gContext->smallUsed);
  gContext->smallUsed = 0;
}

}  // namespace

void* ContextPartMake(ContextSlot& slot, std::size_t bytes, void (*destroy)(void* state)) {
  const std::size_t rounded = (bytes + kPartAlignment - 1) / kPartAlignment * kPartAlignment;
  LibraryContext* home = HomeOf(*gContext);
  if (bytes <= kContextSmallPartBytes && rounded <= sizeof home->small - gContext->smallUsed) {
    slot.state = home->small + gContext->smallUsed;  // zero-filled: the room is zeroed when its parts go
    gContext->smallUsed += rounded;
  } else {
    VRK_CHECK(bytes > kContextSmallPartBytes, "the context's own room holds every small part");
    slot.state = MemoryAllocZeroed(1, bytes);
  }
  slot.destroy = destroy;
  slot.bytes = bytes;
  return slot.state;
}

void ContextUse(LibraryContext* context) {
  LibraryContext* block = BlockOf(context);
  gThread.context = block != &gContextRooms.own ? block : nullptr;
  ContextEnter(block);
}

LibraryContext* ContextOfThread() { return gThread.context != nullptr ? gThread.context : &gContextRooms.own; }

void ContextEnter(LibraryContext* context) {
  LibraryContext* block = BlockOf(context);
  if (block != HomeOf(*gContext)) MoveIn(block);
}

LibraryContext* ContextCreate() {
  auto* block = static_cast<LibraryContext*>(MemoryAllocZeroed(1, sizeof(LibraryContext)));
  block->home = block;
  return block;
}

// The parts are ended where they are used: in the room in use.
void ContextDestroy(LibraryContext* context) {
  if (context == nullptr) return;
  LibraryContext* block = BlockOf(context);
  LibraryContext* previous = HomeOf(*gContext);
  ContextEnter(block);
  FreeParts();
  if (block == &gContextRooms.own) {
    ContextEnter(previous);
    return;
  }
  if (gThread.context == block) gThread.context = nullptr;
  ContextEnter(previous != block ? previous : &gContextRooms.own);
  ndbgfree(block);
}

bool ThreadMemoryQuiet() { return gThread.memoryQuiet; }
void ThreadSetMemoryQuiet(bool quiet) { gThread.memoryQuiet = quiet; }
