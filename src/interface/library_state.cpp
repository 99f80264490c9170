// Process-wide state of the library.
#include "interface/library_state.h"

#include "vrkpp/vrkerr.h"

LibraryState Library;
int OptionalDepth = 0;

void IncludeDirsClear() {
  for (int i = 0; i < Library.includeDirCount; ++i) {
    ndbgfree(Library.includeDirs[i]);
    Library.includeDirs[i] = nullptr;
  }
  Library.includeDirCount = 0;
}
