// The state the exports alone hold, and the gate of the stand-alone
// family's lifecycle.
#include "interface/library_state.h"

#include "platform/platform.h"

LibraryState Library;

LibraryCall::LibraryCall() {
  std::lock_guard<std::mutex> hold(Library.mutex);
  if (Library.lock == nullptr || Library.uninstalling) return;
  lock = Library.lock;
  context = Library.context;
  ++Library.calls;
}

LibraryCall::~LibraryCall() {
  if (lock == nullptr) return;
  std::lock_guard<std::mutex> hold(Library.mutex);
  if (--Library.calls == 0) Library.callsLeft.notify_all();
}

bool LibraryCallMayRun() {
  std::lock_guard<std::mutex> hold(Library.mutex);
  return !Library.uninstalling;
}

// The gate is never taken while the lock is being waited for, so that the
// two are always taken in one order (the lock, then the gate): the new lock
// is made outside it, and closed again when it cannot be the installation's.
PlatformLock* LibraryInstallBegin(LibraryContext* context) {
  PlatformLock* made = PlatformLockCreateHeld();
  if (made == nullptr) return nullptr;
  {
    std::lock_guard<std::mutex> hold(Library.mutex);
    if (Library.lock == nullptr && !Library.uninstalling) {
      Library.lock = made;
      Library.context = context;
      return made;
    }
  }
  PlatformLockRelease(made);
  PlatformLockClose(made);
  return nullptr;
}

void LibraryInstallUndo() {
  std::lock_guard<std::mutex> hold(Library.mutex);
  if (Library.lock == nullptr) return;
  PlatformLockRelease(Library.lock);
  PlatformLockClose(Library.lock);
  Library.lock = nullptr;
  Library.context = nullptr;
}

void LibraryUninstallBegin(PlatformLock** lock, bool* installed, LibraryContext** context) {
  std::lock_guard<std::mutex> hold(Library.mutex);
  *lock = nullptr;
  *context = nullptr;
  *installed = Library.lock != nullptr;
  if (Library.lock == nullptr || Library.uninstalling) return;
  Library.uninstalling = true;
  *lock = Library.lock;
  *context = Library.context;
}

void LibraryUninstallEnd() {
  std::unique_lock<std::mutex> hold(Library.mutex);
  Library.callsLeft.wait(hold, [] { return Library.calls == 0; });
  PlatformLockClose(Library.lock);
  Library.lock = nullptr;
  Library.context = nullptr;
  Library.uninstalling = false;
}
