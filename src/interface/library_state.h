// The state the exports alone hold. Each other part of the library keeps
// its own: the tables in tables/, the include search and position in
// source/, the #procreq list in directives/.
#pragma once

struct PlatformLock;

struct LibraryState {
  PlatformLock* lock = nullptr;  // stand-alone family only; null when not installed
};

extern LibraryState Library;
