// The library's context: the state that the library keeps between and
// during calls. Each module that keeps state has a part of the context, a
// plain structure of its own made on the module's first use in that context
// (zero-filled, as a static object would be) and freed with the context.
// The context in use is always read at one fixed place, the room in use
// (gContext): a context that is not in use waits in its own block, and
// entering it moves its contents into the room (its parts stay where they
// were made). Each thread has a context of its own choice (ContextUse; the
// process's own until it chooses one), and every way into the library makes
// the call's context the one in use (ContextEnter), so that a host may run
// two installations one after the other, in turn, or side by side in two
// threads, one call at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "source/diagnostics.h"
#include "source/memory.h"
#include "source/output.h"
#include "source/source_file.h"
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
  PartSymbolTables,    // tables/symbol_table.cpp: the three tables
  PartDefinitionRuns,  // tables/definition_reuse.cpp: the header runs remembered
  PartRuleMemory,      // rules/rule_memory.cpp: the rule memory in use
  PartCollect,         // directives/collect.cpp: the collect texts
  PartDirective,       // directives/directive.cpp: the files #procreq requested
  PartIfDirective,     // directives/if_directive.cpp: the layers' hooks and the last token
  PartPlugin,          // directives/plugin.cpp: the plug-in's hook
  kContextParts,
};

// A part of at most kContextSmallPartBytes is made in the context's own
// room while that holds out: making it never allocates, so never stops.
inline constexpr std::size_t kContextSmallPartBytes = 1024;  // the parts of a few pointers and the header runs
inline constexpr std::size_t kContextSmallRoomBytes = 2048;  // every small part together, with room to spare

struct ContextSlot {
  void* state;                 // the part, or null before its first use
  void (*destroy)(void* state);
  std::size_t bytes;           // the size of the part's structure, for the checks
};

// The values one layer leaves for another.
struct ContextSideChannels {
  // Characters from a "#paste" in the command pass's input to its end, less
  // the pending directive's length: set by the line processor before the
  // directive runs, read by #paste to find its place in the output.
  std::int32_t pasteOffset;
  // Nesting count of optional clauses while a pattern is compiled, shared by
  // the source- and result-pattern compilers; both installations set it to 0.
  int optionalDepth;
  // Set by a statement that begins "TEXT INTO" or "TEXT TO", cleared once its
  // block is converted: meanwhile a statement line may end inside a string
  // without error 525, the block's raw text being still ahead. It belongs to
  // the file being read: each driver run starts with it clear and gives the
  // including file its own state back at the end.
  int textIntoPending;
};

// The contents of a context are used only in the room in use: pointers
// into them, kept by the context's own state, hold whenever it is in use.
struct LibraryContext {
  SourceState source;  // the position, the pending blanks, the include search
  OutputState output;  // the running call's output and the files read
  ProgressDisplay progress;
  ContextSideChannels side;
  // The statement observer in place (statements/statement_observer.h), or
  // null: read where every candidate is tried, so held here, a load away.
  const struct StatementObserver* observer;
  ContextSlot parts[kContextParts];
  // The block these contents belong to, null for the process's own: set at
  // creation and moved with the contents.
  LibraryContext* home;
  std::size_t smallUsed;  // bytes of the home block's `small` given to parts
  // The room of the small parts, in the context's own block (never moved,
  // so a part keeps its place; unused in the room in use). Kept last: the
  // contents moved are the bytes before it.
  alignas(std::max_align_t) unsigned char small[kContextSmallRoomBytes];
};

// The context in use: the room in use, the one the running call works in.
// It always points at the same place and is never written (a context
// entered moves into the room instead), so the hot path reads the room as
// a fixed address wherever the compiler sees the whole library.
extern LibraryContext* gContext;

// Makes `context` the calling thread's own from now on (null: the process's
// own) and the one in use. Like every call that may change the context in
// use, the caller makes sure that no other call runs meanwhile.
void ContextUse(LibraryContext* context);
// The context the calling thread chose with ContextUse, or the process's
// own block when it chose none; never null. Reads the thread's record: once
// per call.
LibraryContext* ContextOfThread();
// Makes `context` (null: the process's own; gContext: the one in use stays)
// the one in use. Each way into the library takes this step once it may
// touch the state (after the lock, where there is one); contents move only
// when the context changes, so calls that all run in one context never
// write anything here.
void ContextEnter(LibraryContext* context);
// A new, empty context; its parts are made as they are used.
LibraryContext* ContextCreate();
// Frees the parts of `context` (they are made again if it is used again)
// and, unless it is the process's own, the context; null is ignored. The
// context in use stays in use unless it was the one freed: the process's
// own is then. A calling thread that had chosen the context freed goes back
// to the process's own; another thread must not be using it.
void ContextDestroy(LibraryContext* context);

// Whether running out of memory stops without a report on the calling
// thread (source/memory.h's QuietMemoryScope), kept in the thread's record
// beside its context.
bool ThreadMemoryQuiet();
void ThreadSetMemoryQuiet(bool quiet);

// Makes a part of `bytes` zero-filled bytes in `slot`, to be ended by
// `destroy`; out of memory stops (never for a small part). Out of line: the first use is rare.
void* ContextPartMake(ContextSlot& slot, std::size_t bytes, void (*destroy)(void* state));

namespace context_detail {
template <typename T>
void Destroy(void* state) {
  static_cast<T*>(state)->~T();
}
}  // namespace context_detail

// The part `part` of the context in use, of type T, made on first use.
// T must be a plain structure that zero-filled bytes make (no constructor
// runs: the bytes are as a static object's would be).
template <typename T>
inline T& ContextPartOf(ContextPart part) {
  static_assert(std::is_standard_layout_v<T>, "a part is a plain structure");
  ContextSlot& slot = gContext->parts[part];
  void* state = slot.state;
  if (state == nullptr) [[unlikely]]
    state = ContextPartMake(slot, sizeof(T), &context_detail::Destroy<T>);  // its first use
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
