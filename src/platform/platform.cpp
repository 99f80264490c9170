// The platform layer for POSIX systems: a mutex for the lock, dlopen for
// plug-ins, stat for existence, and text-mode files whose lines end in
// CR LF on disk. A "\" in a name opens as "/".
#include "platform/platform.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <mutex>
#include <new>
#include "vrk_limits.h"
#include "vrkerr.h"

struct PlatformLock {
  std::mutex mutex;
};

PlatformLock* PlatformLockCreateHeld() {
  void* block = ndbgmalloc(sizeof(PlatformLock));
  auto* lock = new (block) PlatformLock;
  lock->mutex.lock();
  return lock;
}

int PlatformLockWait(PlatformLock* lock) {
  if (lock == nullptr) return 0;
  lock->mutex.lock();
  return 1;
}

void PlatformLockRelease(PlatformLock* lock) {
  if (lock != nullptr) lock->mutex.unlock();
}

void PlatformLockClose(PlatformLock* lock) {
  if (lock == nullptr) return;
  lock->~PlatformLock();
  ndbgfree(lock);
}

namespace {

// Copies `name` into `out` with every "\" turned into "/"; 0 when it does
// not fit.
int NativeName(char* out, std::size_t size, const char* name) {
  std::size_t n = std::strlen(name);
  if (n + 1 > size) return 0;
  for (std::size_t i = 0; i <= n; ++i) out[i] = name[i] == '\\' ? '/' : name[i];
  return 1;
}

}  // namespace

void* PlatformLoadLibrary(const char* name) {
  char native[kPathCapacity];
  if (name == nullptr || !NativeName(native, sizeof native, name)) return nullptr;
  return dlopen(native, RTLD_NOW | RTLD_LOCAL);
}

void* PlatformFindSymbol(void* library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  return dlsym(library, name);
}

int PlatformFileExists(const char* name) {
  char native[kPathCapacity];
  if (name == nullptr || !NativeName(native, sizeof native, name)) return 0;
  struct stat info;
  return stat(native, &info) == 0 ? 1 : 0;
}

std::FILE* PlatformOpenRead(const char* name) {
  char native[kPathCapacity];
  if (name == nullptr || !NativeName(native, sizeof native, name)) return nullptr;
  return std::fopen(native, "rb");
}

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
  for (std::size_t i = 0; i < n; ++i) {
    if (buffer[i] == '\r' && i + 1 < n && buffer[i + 1] == '\n') continue;
    buffer[kept++] = buffer[i];
  }
  // A CR that ends one read and an LF that starts the file's rest cannot
  // occur: the whole file is read at once.
  return kept;
}

int PlatformWriteText(const char* name, const char* bytes, std::size_t count) {
  char native[kPathCapacity];
  if (name == nullptr || !NativeName(native, sizeof native, name)) return 0;
  std::FILE* file = std::fopen(native, "wb");
  if (file == nullptr) return 0;
  // CR LF in place of each LF, staged through a fixed buffer: no allocation,
  // and no size to overflow however long the text.
  char staged[kWriteStagingCapacity];
  std::size_t k = 0;
  bool ok = true;
  for (std::size_t i = 0; i < count && ok; ++i) {
    if (k + 2 > sizeof staged) {
      ok = std::fwrite(staged, 1, k, file) == k;
      k = 0;
    }
    if (bytes[i] == '\n') staged[k++] = '\r';
    staged[k++] = bytes[i];
  }
  ok = ok && std::fwrite(staged, 1, k, file) == k;
  ok = std::fclose(file) == 0 && ok;
  return ok ? 1 : 0;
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

int PlatformIsTerminal(std::FILE* stream) { return stream != nullptr && isatty(fileno(stream)) ? 1 : 0; }
