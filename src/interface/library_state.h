// The state the exports alone hold. Each other part of the library keeps
// its own: the tables in tables/, the include search and position in
// source/, the #procreq list in directives/.
//
// The stand-alone family's lifecycle is guarded: a gate that lives for the
// process stands in front of the lock, so that no call waits on a lock that
// an uninstallation closes, uninstalling waits for the running call, and a
// call that arrives during or after an uninstallation is refused instead of
// touching what it frees.
#pragma once
#include <condition_variable>
#include <mutex>

struct LibraryContext;
struct PlatformLock;

// Lives for the process (constant-initialised, so that no call can come
// before it exists); the gate guards the lock's pointer, the
// uninstallation's mark and the count of calls that may be waiting on the
// lock.
struct LibraryState {
  PlatformLock* lock = nullptr;  // stand-alone family only; null when not installed
  // The context the installation was made in: every call of the family runs
  // in it, whichever thread makes the call.
  LibraryContext* context = nullptr;
  std::mutex mutex;              // the gate
  std::condition_variable callsLeft;
  bool uninstalling = false;
  int calls = 0;
};

extern LibraryState Library;

// Held by a stand-alone processing call for its whole length: `lock` is the
// installation's lock, which stays open until the call has left, or null
// when the family is not installed or is being uninstalled (the call
// returns 4015); `context` is the installation's.
struct LibraryCall {
  PlatformLock* lock = nullptr;
  LibraryContext* context = nullptr;
  LibraryCall();
  ~LibraryCall();
  LibraryCall(const LibraryCall&) = delete;
  LibraryCall& operator=(const LibraryCall&) = delete;
};
// After the call has taken the lock: false when an uninstallation began
// meanwhile, which waits for the lock; the call then gives it back and
// returns 4015 without touching the library's state.
bool LibraryCallMayRun();

// Installation in `context`: creates the lock, held by the caller, and
// makes it and `context` the installation's; null when already installed,
// while an uninstallation is under way, or when the lock cannot be created.
PlatformLock* LibraryInstallBegin(LibraryContext* context);
// Undoes LibraryInstallBegin after a failed installation: releases and
// closes the lock; the family is not installed.
void LibraryInstallUndo();
// Uninstallation, first half: refuses every call from now on and gives the
// lock, which the caller then waits for (the running call ends first).
// `lock` stays null when not installed or when another uninstallation is
// under way; `installed` tells the two apart. `context` receives the
// installation's context whenever `lock` is given.
void LibraryUninstallBegin(PlatformLock** lock, bool* installed, LibraryContext** context);
// Second half, after the state is freed and the lock released: waits until
// the refused calls have left, closes the lock; the family is uninstalled
// and may be installed again.
void LibraryUninstallEnd();
