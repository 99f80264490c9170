// The state the exports alone hold.
#include "interface/library_state.h"

LibraryState Library;
