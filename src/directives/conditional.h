// The conditional stack: 256 signed entries and a depth. Entry 0 (always 1)
// stands for the text outside any block; the state in force is the entry at
// the current depth. Also serves as a small general stack.
#pragma once
#include <cstdint>
#include "vrk_limits.h"

struct SourceFile;

struct ConditionalStack {
  std::int32_t entries[kConditionalEntries];
  std::int32_t depth;
  bool overflowReported;  // 522 was reported since the stack was last empty
};

// A new stack: entry 0 = 1, depth 0.
ConditionalStack* ConditionalStackCreate();
// Frees the stack whatever its depth; null is ignored.
void ConditionalStackFree(ConditionalStack* stack);
// The entry at the current depth / one below (entry 0 at depth 0). Levels
// beyond the 255th read as inactive.
std::int32_t ConditionalStackCurrent(const ConditionalStack* stack);
std::int32_t ConditionalStackEnclosing(const ConditionalStack* stack);
int ConditionalStackIsEmpty(const ConditionalStack* stack);
// Pops: the top entry (value form) or 1 (plain form); 0 when empty.
std::int32_t ConditionalStackPopValue(ConditionalStack* stack);
int ConditionalStackPop(ConditionalStack* stack);
// Pushes `value`; beyond 255 levels stores nothing. The first push beyond
// them since the stack was last empty reports error 522 at `line`; the
// levels after it are the same cause and report nothing more.
void ConditionalStackPush(ConditionalStack* stack, std::int32_t value, int line);
// Flips the top entry between 0 and 1 (nothing at depth 0).
void ConditionalStackToggle(ConditionalStack* stack);

// Owns a stack for a scope.
struct ConditionalStackGuard {
  ConditionalStack* stack;
  ConditionalStackGuard() : stack(ConditionalStackCreate()) {}
  ~ConditionalStackGuard() { ConditionalStackFree(stack); }
  ConditionalStackGuard(const ConditionalStackGuard&) = delete;
  ConditionalStackGuard& operator=(const ConditionalStackGuard&) = delete;
};
