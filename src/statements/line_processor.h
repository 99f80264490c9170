// The line processor: reads a statement line and rewrites it with the
// definitions, translate rules and command rules until nothing changes.
#pragma once
#include <cstddef>
#include <cstdint>

struct SourceFile;
struct ConditionalStack;
struct SymbolTable;

// Processes the statement at the read position; its line end stays unread.
// `suppressOutput` is OptNoStatementOutput's state.
void ProcessStatement(SourceFile* source, ConditionalStack* stack, int suppressOutput);
// One token pass: copies `line` into `out` (capacity `size`), replacing the
// leftmost token that a rule of `table` matches. `defineMode` 1 for the
// DefineTable (identifier tokens, define-mode tokens), 0 for the
// TranslateTable. 1 when `out` differs from `line`.
int ApplyTokenRules(const char* line, char* out, std::uint32_t size, SymbolTable* table, int defineMode);
// The token passes walk lines of at least `length` characters with notes
// for the next pass (statements/walk_memo.h): kWalkMemoMinLength unless a
// test asks for every line (0) or none (SIZE_MAX). The notes change no
// output.
void LineProcessorSetWalkNotesFrom(std::size_t length);
