// The driver: runs over one source logical line by logical line, sending
// directives to the dispatcher, copying empty lines through, and sending
// statements to the line processor.
#pragma once

struct SourceFile;

// Runs over `source` from its read position to its end; reports 505 when a
// conditional block is left open. Always 1.
int RunDriver(SourceFile* source);
// Hands the lower layers the functions they call upward: RunDriver to the
// include operation, the define pass to #if for its names. Every processing
// export calls it, and RunDriver on entry.
void DriverConnectLayers();
// Defines `name` with the whole of `value` (null: no value) in the
// DefineTable, as made in `originFile` (null: by the host; line 0).
void DefineIdentifier(const char* name, const char* value, const char* originFile);
// Defines __VERKAL2__, __VRK__, VRKVER and __WIN32__, made "<built-in>".
void DefinePredefinedIdentifiers();
