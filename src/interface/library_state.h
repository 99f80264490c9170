// Process-wide state of the library that the exports set up and tear down.
#pragma once
#include "vrk_limits.h"

struct SymbolTable;
struct PlatformLock;
struct FixList;

struct LibraryState {
  SymbolTable* defineTable = nullptr;     // #define and DMM_defineIdent
  SymbolTable* translateTable = nullptr;  // #translate, #xtranslate
  SymbolTable* commandTable = nullptr;    // #command, #xcommand
  PlatformLock* lock = nullptr;           // stand-alone family only
  char* includeDirs[kMaxIncludeDirectories] = {};  // owned copies, in order
  int includeDirCount = 0;
  struct FixList* requiredFiles = nullptr;       // #procreq requests of the running call
};

extern LibraryState Library;

// Frees every include directory and empties the list.
void IncludeDirsClear();

// Nesting count of optional clauses kept by the pattern compilers; both
// installations set it to 0.
extern int OptionalDepth;
