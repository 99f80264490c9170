// The line processor: reads a statement line and rewrites it with the
// definitions, translate rules and command rules until nothing changes.
#pragma once

struct SourceFile;
struct ConditionalStack;

// Processes the statement at the read position; its line end stays unread.
// `suppressOutput` is option 29's state.
void ProcessStatement(SourceFile* source, ConditionalStack* stack, int suppressOutput);
