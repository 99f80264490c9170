// The process's own context, the pointer to the one in use and each
// thread's record.
#include "source/context.h"

#include <cstring>

namespace {

LibraryContext gOwnContext;

// What a thread keeps of its own: the context it chose (null: the process's
// own) and whether running out of memory is quiet. One record, so that a
// thread's state is one object wherever threads are emulated; read once per
// call, never on the hot path.
struct ThreadRecord {
  LibraryContext* context;
  bool memoryQuiet;
};

thread_local ThreadRecord gThread{};

}  // namespace

LibraryContext* gContext = &gOwnContext;

namespace {

constexpr std::size_t kPartAlignment = alignof(std::max_align_t);

bool InSmallRoom(const LibraryContext& context, const void* state) {
  const auto* byte = static_cast<const unsigned char*>(state);
  return byte >= context.small && byte < context.small + sizeof context.small;
}

}  // namespace

void* ContextPartMake(ContextSlot& slot, std::size_t bytes, void (*destroy)(void* state)) {
  const std::size_t rounded = (bytes + kPartAlignment - 1) / kPartAlignment * kPartAlignment;
  if (bytes <= kContextSmallPartBytes && rounded <= sizeof gContext->small - gContext->smallUsed) {
    slot.state = gContext->small + gContext->smallUsed;  // zero-filled: the room is zeroed when its parts go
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
  gThread.context = context != &gOwnContext ? context : nullptr;
  ContextEnter(context);
}

LibraryContext* ContextOfThread() { return gThread.context != nullptr ? gThread.context : &gOwnContext; }

void ContextEnter(LibraryContext* context) {
  LibraryContext* use = context != nullptr ? context : &gOwnContext;
  if (gContext != use) gContext = use;
}

bool ThreadMemoryQuiet() { return gThread.memoryQuiet; }
void ThreadSetMemoryQuiet(bool quiet) { gThread.memoryQuiet = quiet; }

LibraryContext* ContextCreate() { return static_cast<LibraryContext*>(MemoryAllocZeroed(1, sizeof(LibraryContext))); }

void ContextDestroy(LibraryContext* context) {
  if (context == nullptr) return;
  for (ContextSlot& slot : context->parts) {
    if (slot.state != nullptr) {
      slot.destroy(slot.state);
      if (!InSmallRoom(*context, slot.state)) ndbgfree(slot.state);
    }
    slot = ContextSlot{};
  }
  std::memset(context->small, 0, context->smallUsed);
  context->smallUsed = 0;
  if (context == &gOwnContext) return;
  if (gThread.context == context) gThread.context = nullptr;
  if (gContext == context) gContext = &gOwnContext;
  ndbgfree(context);
}
