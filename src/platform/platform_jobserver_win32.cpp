// The jobserver on Windows: make's named semaphore, one count a token.
#include "platform/platform_jobserver.h"

#include <windows.h>

// Taking a token is a wait that lowers the count of an existing semaphore by one, and giving it
// back raises the count again.
struct PlatformJobserver {
  HANDLE semaphore;
};

PlatformJobserver* PlatformJobserverOpen(const char* auth) {
  if (auth == nullptr || *auth == '\0') return nullptr;
  // The wait needs SYNCHRONIZE and the release needs SEMAPHORE_MODIFY_STATE.
  HANDLE semaphore = OpenSemaphoreA(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, auth);
  if (semaphore == nullptr) return nullptr;
  return new PlatformJobserver{semaphore};
}

int PlatformJobserverTryTake(PlatformJobserver* server, char* token) {
  // A zero timeout polls; a semaphore carries no byte, so the token is a fixed one that
  // PlatformJobserverGive ignores.
  if (server == nullptr || WaitForSingleObject(server->semaphore, 0) != WAIT_OBJECT_0) return 0;
  *token = '+';
  return 1;
}

void PlatformJobserverGive(PlatformJobserver* server, char) {
  if (server != nullptr) ReleaseSemaphore(server->semaphore, 1, nullptr);
}

void PlatformJobserverClose(PlatformJobserver* server) {
  if (server == nullptr) return;
  CloseHandle(server->semaphore);
  delete server;
}
