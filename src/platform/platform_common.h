// What the POSIX and Win32 halves of the platform layer share; not for use
// outside src/platform and its tests.
#pragma once
#include <cstddef>
#include "platform/platform.h"

// Writes every byte handed to it, or returns the system's error code (0 on
// success). `context` is the half's open file.
using PlatformByteSink = int (*)(void* context, const char* bytes, std::size_t count);

// Hands `bytes` to `sink` with CR LF in place of each LF, staged through a
// fixed buffer: no allocation, and no size to overflow however long the
// text. The sink's error code, or 0.
int PlatformWriteCrLf(PlatformByteSink sink, void* context, const char* bytes, std::size_t count);

// Copies the first `length` characters of `text` and a NUL into `out`; 0
// when they do not fit in `size` bytes.
int PlatformCopyPrefix(char* out, std::size_t size, const char* text, std::size_t length);

// Writes `bytes` to `name` through a temporary file in its directory that
// replaces `name` only when complete, LF written as CR LF when `crlf`: the
// body of PlatformWriteText and PlatformWriteFile, one for each system.
int PlatformReplaceFile(const char* name, const char* bytes, std::size_t count, bool crlf, char* reason,
                        std::size_t reasonSize);

// The C runtime's file descriptor calls, by their names on each system:
// a copy of `descriptor` (-1 on failure), `descriptor` copied onto
// `target`, and closing.
int PlatformDescriptorDup(int descriptor);
int PlatformDescriptorDupTo(int descriptor, int target);
int PlatformDescriptorClose(int descriptor);

// Hands each file registered with PlatformRemoveOnSignal to `remove`; for
// the handler that runs when a signal or console interrupt ends the
// process, so it only reads fixed arrays (and `remove` must be safe there).
void PlatformRemoveRegisteredFiles(void (*remove)(const char* name));

// Forgets its registration when the scope ends.
struct PlatformSignalSlot {
  explicit PlatformSignalSlot(int registered) : slot(registered) {}
  int slot;
  ~PlatformSignalSlot() { PlatformKeepOnSignal(slot); }
  PlatformSignalSlot(const PlatformSignalSlot&) = delete;
  PlatformSignalSlot& operator=(const PlatformSignalSlot&) = delete;
};
