// The platform layer for POSIX systems: a mutex for the lock, dlopen for
// plug-ins, stat for existence, and text-mode files whose lines end in
// CR LF on disk. A "\" in a name opens as "/".
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include "vrk_limits.h"
#include "vrkerr.h"

extern char** environ;  // the environment a started process inherits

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

PlatformFileKind PlatformFileKindOf(const char* name) {
  char native[kPathCapacity];
  if (name == nullptr || !NativeName(native, sizeof native, name)) return PLATFORM_MISSING;
  struct stat info;
  if (stat(native, &info) != 0) return PLATFORM_MISSING;
  if (S_ISREG(info.st_mode)) return PLATFORM_REGULAR;
  return S_ISDIR(info.st_mode) ? PLATFORM_DIRECTORY : PLATFORM_OTHER;
}

namespace {

void StoreReason(char* reason, std::size_t size, int error) {
  if (reason == nullptr || size == 0) return;
  std::snprintf(reason, size, "%s", std::strerror(error));
}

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

namespace {

// Writes through a temporary file in the target's directory, renamed over
// the target when complete; LF written as CR LF when `crlf`.
int WriteThroughTemporary(const char* name, const char* bytes, std::size_t count, bool crlf, char* reason,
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
  int error = crlf ? WriteCrLf(fd, bytes, count) : WriteAll(fd, bytes, count);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary, native) != 0) error = errno;
  if (error != 0) {
    std::remove(temporary);
    StoreReason(reason, reasonSize, error);
    return 0;
  }
  return 1;
}

}  // namespace

namespace {

bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
    char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

// Appends `part` to the path in `path` (length `length`), with a "/" unless
// the path is empty or ends in one; false when it does not fit.
bool AppendPart(char* path, std::size_t& length, std::size_t size, const char* part, std::size_t n) {
  bool slash = length > 0 && path[length - 1] != '/';
  if (length + (slash ? 1 : 0) + n + 1 > size) return false;
  if (slash) path[length++] = '/';
  std::memcpy(path + length, part, n);
  length += n;
  path[length] = '\0';
  return true;
}

// The entries of `dir` ("" for the working directory) equal to `part`
// ignoring case: how many, and the first two in `first` and `second`.
int MatchesIgnoringCase(const char* dir, const char* part, char* first, char* second, std::size_t size) {
  DIR* d = opendir(*dir == '\0' ? "." : dir);
  if (d == nullptr) return 0;
  int count = 0;
  while (struct dirent* e = readdir(d)) {
    if (!SameIgnoringCase(e->d_name, part)) continue;
    char* slot = count == 0 ? first : second;
    if (count < 2) std::snprintf(slot, size, "%s", e->d_name);
    ++count;
  }
  closedir(d);
  return count;
}

}  // namespace

int PlatformFindIgnoringCase(const char* name, char* out, std::size_t size) {
  char native[kPathCapacity];
  if (name == nullptr || size == 0 || !NativeName(native, sizeof native, name)) return 0;
  char path[kPathCapacity] = "";
  std::size_t length = 0;
  bool differs = false;  // some part was taken with another letter case
  if (native[0] == '/') {
    path[length++] = '/';
    path[length] = '\0';
  }
  for (const char* p = native; *p != '\0';) {
    while (*p == '/') ++p;
    std::size_t n = std::strcspn(p, "/");
    if (n == 0) break;
    std::string part(p, n);
    p += n;
    std::size_t before = length;
    if (!AppendPart(path, length, sizeof path, part.c_str(), n)) return 0;
    struct stat info;
    if (part == "." || part == ".." || stat(path, &info) == 0) continue;
    path[before] = '\0';
    length = before;
    char first[kPathCapacity];
    char second[kPathCapacity];
    int count = MatchesIgnoringCase(path, part.c_str(), first, second, sizeof first);
    if (count == 0) return 0;
    std::string dir(path, before);
    if (count > 1) {
      const char* slash = dir.empty() || dir.back() == '/' ? "" : "/";
      std::snprintf(out, size, "%s%s%s and %s%s%s", dir.c_str(), slash, first, dir.c_str(), slash, second);
      return -1;
    }
    if (!AppendPart(path, length, sizeof path, first, std::strlen(first))) return 0;
    differs = true;
  }
  if (!differs || length + 1 > size) return 0;
  std::memcpy(out, path, length + 1);
  return 1;
}

int PlatformWriteText(const char* name, const char* bytes, std::size_t count, char* reason,
                      std::size_t reasonSize) {
  return WriteThroughTemporary(name, bytes, count, true, reason, reasonSize);
}

int PlatformWriteFile(const char* name, const char* bytes, std::size_t count, char* reason,
                      std::size_t reasonSize) {
  return WriteThroughTemporary(name, bytes, count, false, reason, reasonSize);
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

int PlatformExecutablePath(char* out, std::size_t size) {
  ssize_t n = readlink("/proc/self/exe", out, size);
  if (n <= 0 || static_cast<std::size_t>(n) >= size) return 0;
  out[n] = '\0';
  return 1;
}

int PlatformWriteTempFile(const char* bytes, std::size_t count, const char* suffix, char* out, std::size_t size) {
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0') dir = "/tmp";
  int length = std::snprintf(out, size, "%s/vrkpp-XXXXXX%s", dir, suffix);
  if (length < 0 || static_cast<std::size_t>(length) >= size) return 0;
  int fd = mkstemps(out, static_cast<int>(std::strlen(suffix)));
  if (fd < 0) return 0;
  int error = WriteAll(fd, bytes, count);
  if (::close(fd) != 0 || error != 0) {
    std::remove(out);
    return 0;
  }
  return 1;
}

long PlatformSpawn(const char* const* argv, const char* errorFile) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawn_file_actions_addopen(&actions, 2, errorFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed != 0 ? -1 : static_cast<long>(pid);
}

int PlatformWaitAny(const long* ids, int count, int* status) {
  for (;;) {
    int raw = 0;
    pid_t pid = waitpid(-1, &raw, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    for (int i = 0; i < count; ++i) {
      if (ids[i] != static_cast<long>(pid)) continue;
      *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
      return i;
    }
  }
}

void PlatformStdoutToStderr(bool on) {
  static int saved = -1;
  std::fflush(stdout);
  std::fflush(stderr);
  if (on && saved < 0) {
    saved = dup(1);
    dup2(2, 1);
  } else if (!on && saved >= 0) {
    dup2(saved, 1);
    ::close(saved);
    saved = -1;
  }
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
