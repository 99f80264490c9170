// The platform layer's portable part: stream sizes, text-mode reading, the
// CR LF writer both halves use, and the joining of path names.
#include "platform/platform.h"

#include <cstdio>
#include <csignal>
#include <cstring>
#include "platform/platform_common.h"
#include "vrk_limits.h"

long PlatformFileSize(std::FILE* file) {
  long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return size;
}

std::size_t PlatformReadText(std::FILE* file, char* buffer, std::size_t size) {
  std::size_t n = std::fread(buffer, 1, size, file);
  std::size_t kept = 0;
  // Each run up to a CR moves down as a whole; a run of CRs directly before
  // an LF is part of the line end and dropped (CR CR LF, written by tools
  // that turn LF into CR LF once too often); any other CR stays.
  for (std::size_t i = 0; i < n;) {
    const void* cr = std::memchr(buffer + i, '\r', n - i);
    const std::size_t run = cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - (buffer + i)) : n - i;
    std::memmove(buffer + kept, buffer + i, run);
    kept += run;
    i += run;
    if (i == n) break;
    std::size_t crs = 0;
    while (i + crs < n && buffer[i + crs] == '\r') ++crs;
    if (i + crs >= n || buffer[i + crs] != '\n') {
      std::memmove(buffer + kept, buffer + i, crs);  // not before an LF: kept
      kept += crs;
    }
    i += crs;
  }
  // A CR that ends one read and an LF that starts the file's rest cannot
  // occur: the whole file is read at once.
  return kept;
}

int PlatformWriteCrLf(PlatformByteSink sink, void* context, const char* bytes, std::size_t count) {
  char staged[kWriteStagingCapacity];
  std::size_t k = 0;
  // The staging is handed on whenever it has no room for a CR LF; between
  // line ends, bytes are staged a run at a time.
  for (std::size_t i = 0; i < count;) {
    if (k + 2 > sizeof staged) {
      if (int error = sink(context, staged, k)) return error;
      k = 0;
    }
    if (bytes[i] == '\n') {
      staged[k++] = '\r';
      staged[k++] = '\n';
      ++i;
      continue;
    }
    const std::size_t room = sizeof staged - 1 - k < count - i ? sizeof staged - 1 - k : count - i;
    const void* lf = std::memchr(bytes + i, '\n', room);
    const std::size_t run = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - (bytes + i)) : room;
    std::memcpy(staged + k, bytes + i, run);
    k += run;
    i += run;
  }
  return sink(context, staged, k);
}

namespace {

// Files to remove when a signal or console interrupt ends the process: the
// temporary file being written, and the temporary files a host registered.
// The handlers read only these arrays.
constexpr int kSignalFiles = kSignalRemovedFiles;
char gSignalFiles[kSignalFiles][kPathCapacity + 16];
volatile std::sig_atomic_t gSignalFileUsed[kSignalFiles];

}  // namespace

int PlatformRemoveOnSignal(const char* name) {
  if (name == nullptr || std::strlen(name) >= sizeof gSignalFiles[0]) return -1;
  for (int i = 0; i < kSignalFiles; ++i) {
    if (gSignalFileUsed[i]) continue;
    std::strcpy(gSignalFiles[i], name);
    gSignalFileUsed[i] = 1;
    return i;
  }
  return -1;
}

void PlatformKeepOnSignal(int slot) {
  if (slot >= 0 && slot < kSignalFiles) gSignalFileUsed[slot] = 0;
}

void PlatformRemoveRegisteredFiles(void (*remove)(const char* name)) {
  for (int i = 0; i < kSignalFiles; ++i)
    if (gSignalFileUsed[i]) remove(gSignalFiles[i]);
}

int PlatformCopyPrefix(char* out, std::size_t size, const char* text, std::size_t length) {
  if (length + 1 > size) return 0;
  std::memcpy(out, text, length);
  out[length] = '\0';
  return 1;
}

int PlatformWriteText(const char* name, const char* bytes, std::size_t count, char* reason,
                      std::size_t reasonSize) {
  return PlatformReplaceFile(name, bytes, count, true, reason, reasonSize);
}

int PlatformWriteFile(const char* name, const char* bytes, std::size_t count, char* reason,
                      std::size_t reasonSize) {
  return PlatformReplaceFile(name, bytes, count, false, reason, reasonSize);
}

int PlatformJoinPath(char* out, std::size_t size, const char* dir, const char* name) {
  std::size_t d = std::strlen(dir);
  std::size_t n = std::strlen(name);
  bool needSeparator = d > 0 && dir[d - 1] != '\\' && dir[d - 1] != '/';
  std::size_t total = d + (needSeparator ? 1 : 0) + n;
  if (total + 1 > size) return 0;
  std::memcpy(out, dir, d);
  if (needSeparator) out[d++] = kPlatformDirSeparator;
  std::memcpy(out + d, name, n + 1);
  return 1;
}

void PlatformStdoutToStderr(bool on) {
  static int saved = -1;  // standard output while it is diverted
  std::fflush(stdout);
  std::fflush(stderr);
  if (on && saved < 0) {
    saved = PlatformDescriptorDup(1);
    PlatformDescriptorDupTo(2, 1);
  } else if (!on && saved >= 0) {
    PlatformDescriptorDupTo(saved, 1);
    PlatformDescriptorClose(saved);
    saved = -1;
  }
}
