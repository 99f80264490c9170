// The process's own context and the pointer to the one in use.
#include "source/context.h"

namespace {

LibraryContext gOwnContext;

}  // namespace

LibraryContext* gContext = &gOwnContext;

void* ContextPartMake(ContextSlot& slot, std::size_t bytes, void (*destroy)(void* state)) {
  slot.state = MemoryAllocZeroed(1, bytes);
  slot.destroy = destroy;
  slot.bytes = bytes;
  return slot.state;
}

void ContextUse(LibraryContext* context) { gContext = context != nullptr ? context : &gOwnContext; }

LibraryContext* ContextCreate() { return static_cast<LibraryContext*>(MemoryAllocZeroed(1, sizeof(LibraryContext))); }

void ContextDestroy(LibraryContext* context) {
  if (context == nullptr) return;
  for (ContextSlot& slot : context->parts) {
    if (slot.state != nullptr) slot.destroy(slot.state);
    slot = ContextSlot{};
  }
  if (context != &gOwnContext) ndbgfree(context);
}
