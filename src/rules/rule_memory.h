// The memory of compiled rules: a table's rules are compiled into blocks of
// its own, handed out in order and given back all at once when the table
// goes, instead of one heap block per node, list, record and text. A
// compile whose rule is not kept (not stored, or identical to one held)
// gives back all it took. Outside a compile, parts come from the heap
// (anything made after the rule was stored).
#pragma once
#include <cstddef>

struct RuleMemoryBlock;

struct RuleMemory {
  RuleMemoryBlock* newest = nullptr;  // blocks chained to older ones
};

RuleMemory* RuleMemoryCreate();
// Frees every block; the rules in them must be gone. Null is ignored.
void RuleMemoryDestroy(RuleMemory* memory);

// Zero-filled room for `bytes`: from the memory of the compile under way,
// `fromMemory` set; else from the heap, `fromMemory` clear.
void* RuleMemoryTake(std::size_t bytes, bool& fromMemory);
// Gives a block back: to the heap when it came from there; a block of a
// rule memory waits for its memory to go.
void RuleMemoryGive(void* block, bool fromMemory);

// While it lives, the parts of rules come from `memory` (the heap for
// null). Unless kept, all it took is given back at its end: its rule was
// not kept, or the compile was stopped.
class RuleMemoryScope {
 public:
  explicit RuleMemoryScope(RuleMemory* memory);
  ~RuleMemoryScope();
  RuleMemoryScope(const RuleMemoryScope&) = delete;
  RuleMemoryScope& operator=(const RuleMemoryScope&) = delete;
  void Keep() { kept_ = true; }

 private:
  RuleMemory* memory_;
  RuleMemory* previous_;
  RuleMemoryBlock* block_;  // the newest block and its use when the scope began
  std::size_t used_;
  bool kept_ = false;
};
