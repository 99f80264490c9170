// The library's context: the state that the library keeps between and
// during calls, reached through one pointer. Each module that keeps state
// has a part of the context, a plain structure of its own made on the
// module's first use in that context (zero-filled, as a static object would
// be) and freed with the context. An installation works in the context in
// use (ContextUse); a host that wants two installations gives each its own
// context and uses it around its calls, one call at a time.
#pragma once
#include <cstddef>
#include <type_traits>

#include "source/memory.h"
#include "vrk_check.h"
#include "vrkpp/vrkerr.h"

// The parts, one per module that keeps state.
enum ContextPart : unsigned {
  PartExpressionWork,  // expr/expression.cpp: the recognizer's text and checkpoints
  PartExtentMemo,      // expr/extent_memo.cpp: the extents remembered, the open text's among them
  PartExpressionParser,  // expr/expression_parser.cpp: the parses stopped at the nesting limit
  PartMarkerMatch,     // rules/marker_match.cpp: the matcher's scratch and last word search
  PartMatchRecord,     // rules/matcher.cpp: the record of the attempt under way
  PartLineProcessor,   // statements/line_processor.cpp: the pass texts and the bracket stack
  PartTextBlock,       // statements/text_block.cpp: a TEXT block's lines
  kContextParts,
};

struct ContextSlot {
  void* state;                 // the part, or null before its first use
  void (*destroy)(void* state);
  std::size_t bytes;           // the size of the part's structure, for the checks
};

struct LibraryContext {
  ContextSlot parts[kContextParts];
};

// The context in use: the process's own until a host uses another.
extern LibraryContext* gContext;

// Uses `context` from now on (null: the process's own). The caller makes
// sure that no call runs in the context it leaves.
void ContextUse(LibraryContext* context);
// A new, empty context; its parts are made as they are used.
LibraryContext* ContextCreate();
// Frees the parts of `context` (they are made again if it is used again)
// and, unless it is the process's own, the context; null is ignored.
void ContextDestroy(LibraryContext* context);

// Makes a part of `bytes` zero-filled bytes in `slot`, to be freed by
// `destroy`; out of memory stops. Out of line: the first use is rare.
void* ContextPartMake(ContextSlot& slot, std::size_t bytes, void (*destroy)(void* state));

namespace context_detail {
template <typename T>
void Destroy(void* state) {
  static_cast<T*>(state)->~T();
  ndbgfree(state);
}
}  // namespace context_detail

// The part `part` of the context in use, of type T, made on first use.
// T must be a plain structure that zero-filled bytes make (no constructor
// runs: the bytes are as a static object's would be).
template <typename T>
inline T& ContextPartOf(ContextPart part) {
  static_assert(std::is_standard_layout_v<T>, "a part is a plain structure");
  ContextSlot& slot = gContext->parts[part];
  void* state = slot.state != nullptr ? slot.state : ContextPartMake(slot, sizeof(T), &context_detail::Destroy<T>);
  VRK_CHECK(slot.bytes == sizeof(T), "a context part is used as the structure it was made as");
  return *static_cast<T*>(state);
}
// The part `part` of the context in use when it has been made, else null;
// never makes it (so never allocates).
template <typename T>
inline T* ContextPartIfMade(ContextPart part) {
  const ContextSlot& slot = gContext->parts[part];
  VRK_CHECK(slot.state == nullptr || slot.bytes == sizeof(T), "a context part is used as the structure it was made as");
  return static_cast<T*>(slot.state);
}
