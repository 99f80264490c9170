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
// Defines __VERKAL2__, __VRK__, VRKVER and __WIN32__ with DMM_defineIdent.
void DefinePredefinedIdentifiers();
