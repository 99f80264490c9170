// The conditional stack's operations. Levels beyond the 255th are counted
// in the depth but never stored; they read as inactive, and popping them
// yields 0, so no read or write leaves the 256 entries.
#include "directives/conditional.h"

#include "source/diagnostics.h"
#include "source/memory.h"
#include "vrkpp/vrkerr.h"

namespace {

bool Stored(std::int32_t depth) { return depth >= 0 && depth < kConditionalEntries; }

}  // namespace

ConditionalStack* ConditionalStackCreate() {
  auto* stack = static_cast<ConditionalStack*>(MemoryAllocZeroed(1, sizeof(ConditionalStack)));
  // The zeroed memory already leaves the other entries inactive and `overflowReported` false; only
  // entry 0 must be 1, or text outside any block would be skipped.
  stack->entries[0] = 1;
  stack->depth = 0;
  return stack;
}

void ConditionalStackFree(ConditionalStack* stack) { ndbgfree(stack); }

std::int32_t ConditionalStackCurrent(const ConditionalStack* stack) {
  return Stored(stack->depth) ? stack->entries[stack->depth] : 0;
}

std::int32_t ConditionalStackEnclosing(const ConditionalStack* stack) {
  if (stack->depth <= 0) return stack->entries[0];
  // At depth 256 this still reads the stored entry 255, although the current level reads as 0.
  return Stored(stack->depth - 1) ? stack->entries[stack->depth - 1] : 0;
}

int ConditionalStackIsEmpty(const ConditionalStack* stack) { return stack->depth <= 0 ? 1 : 0; }

std::int32_t ConditionalStackPopValue(ConditionalStack* stack) {
  if (stack->depth <= 0) return 0;
  // Read before the pop, which moves the depth off this entry.
  std::int32_t value = Stored(stack->depth) ? stack->entries[stack->depth] : 0;
  ConditionalStackPop(stack);
  return value;
}

int ConditionalStackPop(ConditionalStack* stack) {
  if (stack->depth <= 0) return 0;
  // Leaving one level too many does not rearm the report: going from 256 to 255 and back stays
  // silent until the depth reaches 0.
  if (--stack->depth == 0) stack->overflowReported = false;
  return 1;
}

void ConditionalStackPush(ConditionalStack* stack, std::int32_t value, int line) {
  // Counted even when nothing is stored, so that each later pop matches its own push.
  ++stack->depth;
  if (Stored(stack->depth)) {
    stack->entries[stack->depth] = value;
    return;
  }
  if (stack->overflowReported) return;
  stack->overflowReported = true;
  PpError(ErrConditionalTooDeep, line, nullptr);
}

void ConditionalStackToggle(ConditionalStack* stack) {
  // Entry 0 must stay 1, and a level beyond the 255th has no entry to flip.
  if (stack->depth <= 0 || !Stored(stack->depth)) return;
  stack->entries[stack->depth] = stack->entries[stack->depth] == 0 ? 1 : 0;
}
