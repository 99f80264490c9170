// The gathered text and its stack. Saved texts are held by address, so the
// stack is one of its own with pointer-wide entries; otherwise it behaves
// as the conditional stack: 255 levels, deeper pushes counted but empty.
#include "directives/collect.h"
#include "source/context.h"

#include <algorithm>
#include <cstdint>
#include "source/diagnostics.h"
#include "source/memory.h"
#include "source/output.h"
#include "source/source_file.h"
#include "vrk_limits.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"


namespace {

constexpr unsigned long kCollectInitialCapacity = 256;

struct CollectStack {
  struct CodeBuf* entries[kCollectStackEntries];  // saved texts; entry 0 unused
  std::int32_t depth;  // levels pushed, those beyond the 255th included
};

// The collect texts: the module's part of the context.
struct CollectState {
  struct CodeBuf* text = nullptr;  // the gathered text; null while absent
  CollectStack* stack = nullptr;   // null until the first #collect
};

// This module's part of the context.
CollectState& CollectTexts() { return ContextPartOf<CollectState>(PartCollect); }

bool Stored(std::int32_t depth) { return depth > 0 && depth < kCollectStackEntries; }

// Takes the saved text of the top level (null for a level without one).
struct CodeBuf* CollectStackPop(CollectStack* stack) {
  struct CodeBuf* text = nullptr;
  if (Stored(stack->depth)) std::swap(text, stack->entries[stack->depth]);
  --stack->depth;
  return text;
}

// Inserts `text` at (length - PasteOffset + 1) of the output, or appends it
// when that position is not within the output text.
void InsertIntoOutput(const struct CodeBuf* text) {
  const std::int64_t length = OutputSize(gContext->output.current);
  OutputInsertAt(gContext->output.current, length - static_cast<std::int64_t>(gContext->side.pasteOffset) + 1,
                 text->bytes, text->count);
}

}  // namespace

void CollectDirective(SourceFile* source) {
  if (CollectTexts().stack == nullptr)
    CollectTexts().stack = static_cast<CollectStack*>(MemoryAllocZeroed(1, sizeof(CollectStack)));
  if (CollectTexts().text == nullptr) CollectTexts().text = MemoryCodeBuf(kCollectInitialCapacity);
  int c;
  while ((c = SourceNextChar(source)) >= 0 && c != '\n') {
    MemoryCodeBufRoom(CollectTexts().text, 1);
    CodeBufPutByte(CollectTexts().text, static_cast<char>(c));
  }
  char separator[] = "; ";
  MemoryCodeBufRoom(CollectTexts().text, 2);
  CodeBufPutData(CollectTexts().text, separator, 2);
  // The directive's line keeps its empty output line.
  if (c == '\n') OutputKeepLine(gContext->output.current);
}

void PushCollectDirective(SourceFile* source) {
  CollectDirective(source);
  CollectStack* stack = CollectTexts().stack;
  ++stack->depth;
  if (Stored(stack->depth)) {
    stack->entries[stack->depth] = CollectTexts().text;
    CollectTexts().text = nullptr;
    return;
  }
  CodeBufDelete(&CollectTexts().text);
  PpError(ErrConditionalTooDeep, 0, nullptr);
}

void PasteDirective() {
  if (CollectTexts().text == nullptr) return;
  InsertIntoOutput(CollectTexts().text);
  CollectTexts().text->count = 0;
}

void PopPasteDirective() {
  if (CollectTexts().stack == nullptr) return;
  CodeBufDelete(&CollectTexts().text);
  if (CollectTexts().stack->depth <= 0) return;
  CollectTexts().text = CollectStackPop(CollectTexts().stack);
  PasteDirective();
}

void CollectResetForTests() {
  CodeBufDelete(&CollectTexts().text);
  if (CollectTexts().stack == nullptr) return;
  while (CollectTexts().stack->depth > 0) {
    struct CodeBuf* text = CollectStackPop(CollectTexts().stack);
    CodeBufDelete(&text);
  }
  ndbgfree(CollectTexts().stack);
  CollectTexts().stack = nullptr;
}
