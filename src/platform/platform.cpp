// The platform layer for POSIX systems: a mutex for the lock, dlopen for
// plug-ins, stat for existence, and text-mode files whose lines end in
// CR LF on disk. A "\" in a name opens as "/".
#include "platform/platform.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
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

void StoreText(char* reason, std::size_t size, const char* text) {
  if (reason != nullptr && size > 0) std::snprintf(reason, size, "%s", text);
}

void StoreReason(char* reason, std::size_t size, int error) { StoreText(reason, size, std::strerror(error)); }

// Why the open file `fd` is not read as a source, or null when it is a
// regular file that can be read without waiting. A file whose size reads 0
// but that gives bytes is a system file whose length is not known.
const char* RegularFileRefusal(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return "its kind cannot be told";
  if (S_ISDIR(info.st_mode)) return "it is a directory";
  if (!S_ISREG(info.st_mode)) return "it is not a regular file";
  char probe;
  if (info.st_size == 0 && ::pread(fd, &probe, 1, 0) > 0) return "it is a system file whose size is not known";
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return "it cannot be read";
  return nullptr;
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

std::FILE* PlatformOpenRead(const char* name, char* reason, std::size_t reasonSize) {
  char native[kPathCapacity];
  if (name == nullptr || !NativeName(native, sizeof native, name)) {
    StoreReason(reason, reasonSize, ENAMETOOLONG);
    return nullptr;
  }
  int fd = ::open(native, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    StoreReason(reason, reasonSize, errno);
    return nullptr;
  }
  const char* refusal = RegularFileRefusal(fd);
  std::FILE* file = refusal == nullptr ? fdopen(fd, "rb") : nullptr;
  if (file == nullptr) {
    if (refusal != nullptr)
      StoreText(reason, reasonSize, refusal);
    else
      StoreReason(reason, reasonSize, errno);
    ::close(fd);
  }
  return file;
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

PlatformFileKind PlatformFileKindOf(const char* name) {
  char native[kPathCapacity];
  if (name == nullptr || !NativeName(native, sizeof native, name)) return PLATFORM_MISSING;
  struct stat info;
  if (stat(native, &info) != 0) return PLATFORM_MISSING;
  if (S_ISREG(info.st_mode)) return PLATFORM_REGULAR;
  return S_ISDIR(info.st_mode) ? PLATFORM_DIRECTORY : PLATFORM_OTHER;
}

int PlatformSameFile(const char* a, const char* b) {
  char nativeA[kPathCapacity];
  char nativeB[kPathCapacity];
  if (a == nullptr || b == nullptr || !NativeName(nativeA, sizeof nativeA, a) ||
      !NativeName(nativeB, sizeof nativeB, b))
    return 0;
  struct stat infoA;
  struct stat infoB;
  if (stat(nativeA, &infoA) != 0 || stat(nativeB, &infoB) != 0) return 0;
  return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino ? 1 : 0;
}

namespace {

// Writes every byte of `bytes` to `fd`; the errno of the failure or 0.
int WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return 0;
}

// CR LF in place of each LF, staged through a fixed buffer: no allocation,
// and no size to overflow however long the text. The errno or 0.
int WriteCrLf(int fd, const char* bytes, std::size_t count) {
  char staged[kWriteStagingCapacity];
  std::size_t k = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (k + 2 > sizeof staged) {
      if (int error = WriteAll(fd, staged, k)) return error;
      k = 0;
    }
    if (bytes[i] == '\n') staged[k++] = '\r';
    staged[k++] = bytes[i];
  }
  return WriteAll(fd, staged, k);
}

}  // namespace

int PlatformWriteText(const char* name, const char* bytes, std::size_t count, char* reason,
                      std::size_t reasonSize) {
  char native[kPathCapacity];
  char temporary[kPathCapacity + 16];
  if (name == nullptr || !NativeName(native, sizeof native, name)) {
    StoreReason(reason, reasonSize, ENAMETOOLONG);
    return 0;
  }
  // A short name in the target's directory: the rename stays on one file
  // system, and a target name at the system's length limit still works.
  const char* slash = std::strrchr(native, '/');
  int dirLength = slash == nullptr ? 0 : static_cast<int>(slash - native + 1);
  std::snprintf(temporary, sizeof temporary, "%.*s.vrkpp-XXXXXX", dirLength, native);
  int fd = mkstemp(temporary);
  if (fd < 0) {
    StoreReason(reason, reasonSize, errno);
    return 0;
  }
  // mkstemp gives 0600; a .ppo gets the mode a newly created file would.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  int error = WriteCrLf(fd, bytes, count);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary, native) != 0) error = errno;
  if (error != 0) {
    std::remove(temporary);
    StoreReason(reason, reasonSize, error);
    return 0;
  }
  return 1;
}

int PlatformExecutableDirectory(char* out, std::size_t size) {
  char path[kPathCapacity];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path - 1) return 0;
  path[n] = '\0';
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return 0;
  std::size_t length = static_cast<std::size_t>(slash - path);
  if (length == 0) length = 1;  // the root directory keeps its "/"
  if (length + 1 > size) return 0;
  std::memcpy(out, path, length);
  out[length] = '\0';
  return 1;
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
