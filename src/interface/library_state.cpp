// The state the exports alone hold, and the gate of the stand-alone
// family's lifecycle.
#include "interface/library_state.h"

#include <condition_variable>
#include <mutex>
#include "platform/platform.h"

LibraryState Library;

namespace {

// Lives for the process (constant-initialised, so that no call can come
// before it exists): guards the lock's pointer, the uninstallation's mark
// and the count of calls that may be waiting on the lock.
struct Gate {
  std::mutex mutex;
  std::condition_variable callsLeft;
  bool uninstalling = false;
  int calls = 0;
};
Gate gGate;

}  // namespace

LibraryCall::LibraryCall() {
  std::lock_guard<std::mutex> hold(gGate.mutex);
  if (Library.lock == nullptr || gGate.uninstalling) return;
  lock = Library.lock;
  ++gGate.calls;
}

LibraryCall::~LibraryCall() {
  if (lock == nullptr) return;
  std::lock_guard<std::mutex> hold(gGate.mutex);
  if (--gGate.calls == 0) gGate.callsLeft.notify_all();
}

bool LibraryCallMayRun() {
  std::lock_guard<std::mutex> hold(gGate.mutex);
  return !gGate.uninstalling;
}

// The gate is never taken while the lock is being waited for, so that the
// two are always taken in one order (the lock, then the gate): the new lock
// is made outside it, and closed again when it cannot be the installation's.
PlatformLock* LibraryInstallBegin() {
  PlatformLock* made = PlatformLockCreateHeld();
  if (made == nullptr) return nullptr;
  {
    std::lock_guard<std::mutex> hold(gGate.mutex);
    if (Library.lock == nullptr && !gGate.uninstalling) {
      Library.lock = made;
      return made;
    }
  }
  PlatformLockRelease(made);
  PlatformLockClose(made);
  return nullptr;
}

void LibraryInstallUndo() {
  std::lock_guard<std::mutex> hold(gGate.mutex);
  if (Library.lock == nullptr) return;
  PlatformLockRelease(Library.lock);
  PlatformLockClose(Library.lock);
  Library.lock = nullptr;
}

void LibraryUninstallBegin(PlatformLock** lock, bool* installed) {
  std::lock_guard<std::mutex> hold(gGate.mutex);
  *lock = nullptr;
  *installed = Library.lock != nullptr;
  if (Library.lock == nullptr || gGate.uninstalling) return;
  gGate.uninstalling = true;
  *lock = Library.lock;
}

void LibraryUninstallEnd() {
  std::unique_lock<std::mutex> hold(gGate.mutex);
  gGate.callsLeft.wait(hold, [] { return gGate.calls == 0; });
  PlatformLockClose(Library.lock);
  Library.lock = nullptr;
  gGate.uninstalling = false;
}
