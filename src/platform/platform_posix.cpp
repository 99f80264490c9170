// The platform layer for POSIX systems: a robust pthread mutex for the lock,
// dlopen for plug-ins, stat for existence, and text-mode files whose lines
// end in CR LF on disk (the processes and signals are in
// platform_posix_processes.cpp). A "\" in a name opens as "/".
#include "platform/platform.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include "platform/platform_common.h"
#include "vrk_limits.h"
#include "vrkpp/vrkerr.h"

struct PlatformLock {
  pthread_mutex_t mutex;
};

PlatformLock* PlatformLockCreateHeld() {
  auto* lock = static_cast<PlatformLock*>(Vk2TryMalloc(sizeof(PlatformLock)));
  if (lock == nullptr) return nullptr;
  pthread_mutexattr_t attributes;
  bool made = pthread_mutexattr_init(&attributes) == 0;
  if (made) {
    // Robust: a holder that ends without releasing hands the lock on.
    made = pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
           pthread_mutex_init(&lock->mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
  }
  if (!made) {
    ndbgfree(lock);
    return nullptr;
  }
  PlatformLockWait(lock);
  return lock;
}

int PlatformLockWait(PlatformLock* lock) {
  if (lock == nullptr) return 0;
  int result = pthread_mutex_lock(&lock->mutex);
  // The holder's thread ended inside a call: the lock is ours now, and it
  // stays usable for every later caller.
  if (result == EOWNERDEAD) result = pthread_mutex_consistent(&lock->mutex);
  return result == 0 ? 1 : 0;
}

void PlatformLockRelease(PlatformLock* lock) {
  if (lock != nullptr) pthread_mutex_unlock(&lock->mutex);
}

void PlatformLockClose(PlatformLock* lock) {
  if (lock == nullptr) return;
  pthread_mutex_destroy(&lock->mutex);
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

PlatformFileKind PlatformFileKindOf(const char* name) {
  char native[kPathCapacity];
  if (name == nullptr || !NativeName(native, sizeof native, name)) return PLATFORM_MISSING;
  struct stat info;
  if (stat(native, &info) != 0) return PLATFORM_MISSING;
  if (S_ISREG(info.st_mode)) return PLATFORM_REGULAR;
  return S_ISDIR(info.st_mode) ? PLATFORM_DIRECTORY : PLATFORM_OTHER;
}

namespace {

// Writes every byte of `bytes` to the descriptor `context` points to; the
// errno of the failure or 0.
int WriteAll(void* context, const char* bytes, std::size_t count) {
  int fd = *static_cast<int*>(context);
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

}  // namespace

int PlatformRemoveRegularFile(const char* name) {
  char native[kPathCapacity];
  if (name == nullptr || !NativeName(native, sizeof native, name)) return 0;
  struct stat info;
  if (lstat(native, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return unlink(native) == 0 ? 1 : 0;
}

namespace {

// Writes to a target that exists and is no regular file (a device such as
// /dev/null, a FIFO) in place: renaming a file over it would replace the
// device itself.
int WriteInPlace(const char* native, const char* bytes, std::size_t count, bool crlf, char* reason,
                 std::size_t reasonSize) {
  int fd = ::open(native, O_WRONLY | O_NOCTTY);
  if (fd < 0) {
    StoreReason(reason, reasonSize, errno);
    return 0;
  }
  int error = crlf ? PlatformWriteCrLf(WriteAll, &fd, bytes, count) : WriteAll(&fd, bytes, count);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) StoreReason(reason, reasonSize, error);
  return error == 0 ? 1 : 0;
}

// Compares the bytes handed to it with the next bytes of the descriptor
// `fd`: 0 while they agree, 1 from the first difference on.
struct Comparison {
  int fd;
};

int CompareNext(void* context, const char* bytes, std::size_t count) {
  int fd = static_cast<Comparison*>(context)->fd;
  char held[kWriteStagingCapacity];
  while (count > 0) {
    const std::size_t want = count < sizeof held ? count : sizeof held;
    ssize_t n = ::read(fd, held, want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || std::memcmp(held, bytes, static_cast<std::size_t>(n)) != 0) return 1;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return 0;
}

// A target that already holds exactly the text to be written, and is the
// file replacing it would make (a regular file, no link, with one name, of
// this user, with the mode a new file gets), is left in place with its
// times made now: rewriting it would change nothing but its inode, and on
// some file systems replacing a file by a rename waits for its data to
// reach the disk. False when the target differs or cannot be compared.
bool KeepIfSame(const char* native, const char* bytes, std::size_t count, bool crlf, mode_t mode) {
  int fd = ::open(native, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool same = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == geteuid() &&
              (info.st_mode & 07777) == mode && static_cast<std::size_t>(info.st_size) >= count &&
              (crlf || static_cast<std::size_t>(info.st_size) == count);
  if (same) {
    Comparison comparison{fd};
    same = (crlf ? PlatformWriteCrLf(CompareNext, &comparison, bytes, count) : CompareNext(&comparison, bytes, count)) == 0;
    char extra;
    same = same && ::read(fd, &extra, 1) == 0;  // and nothing after it
    same = same && futimens(fd, nullptr) == 0;
  }
  ::close(fd);
  return same;
}

// A target that is a symbolic link is written where the link leads, and
// the link stays: renaming a file over the link would replace it. False
// (with the reason) for a link that leads nowhere.
bool ResolveLink(char* native, std::size_t size, char* reason, std::size_t reasonSize) {
  struct stat info;
  if (lstat(native, &info) != 0 || !S_ISLNK(info.st_mode)) return true;
  char* resolved = realpath(native, nullptr);
  if (resolved == nullptr || std::strlen(resolved) + 1 > size) {
    StoreText(reason, reasonSize, "it is a symbolic link that leads to no file");
    std::free(resolved);
    return false;
  }
  std::strcpy(native, resolved);
  std::free(resolved);
  return true;
}

}  // namespace

int PlatformReplaceFile(const char* name, const char* bytes, std::size_t count, bool crlf, char* reason,
                        std::size_t reasonSize) {
  char native[kPathCapacity];
  char temporary[kPathCapacity + 16];
  if (name == nullptr || !NativeName(native, sizeof native, name)) {
    StoreReason(reason, reasonSize, ENAMETOOLONG);
    return 0;
  }
  if (!ResolveLink(native, sizeof native, reason, reasonSize)) return 0;
  struct stat info;
  const bool exists = stat(native, &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) {
    StoreReason(reason, reasonSize, EISDIR);
    return 0;
  }
  if (exists && !S_ISREG(info.st_mode)) return WriteInPlace(native, bytes, count, crlf, reason, reasonSize);
  // The mode a newly created file gets (mkstemp gives 0600).
  mode_t mask = umask(0);
  umask(mask);
  const mode_t mode = 0666 & ~mask;
  if (exists && S_ISREG(info.st_mode) && KeepIfSame(native, bytes, count, crlf, mode)) return 1;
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
  PlatformSignalSlot pending{PlatformRemoveOnSignal(temporary)};  // renamed or removed below: a signal before then removes it
  fchmod(fd, mode);  // a .ppo gets the mode a newly created file would
  int error = crlf ? PlatformWriteCrLf(WriteAll, &fd, bytes, count) : WriteAll(&fd, bytes, count);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary, native) != 0) error = errno;
  if (error != 0) {
    std::remove(temporary);
    StoreReason(reason, reasonSize, error);
    return 0;
  }
  return 1;
}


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

int PlatformExecutableDirectory(char* out, std::size_t size) {
  char path[kPathCapacity];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path - 1) return 0;
  path[n] = '\0';
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return 0;
  std::size_t length = static_cast<std::size_t>(slash - path);
  if (length == 0) length = 1;  // the root directory keeps its "/"
  return PlatformCopyPrefix(out, size, path, length);
}

int PlatformSetEnvironment(const char* name, const char* value) {
  if (name == nullptr) return 0;
  return (value == nullptr ? unsetenv(name) : setenv(name, value, 1)) == 0 ? 1 : 0;
}

std::FILE* PlatformCommandOpen(const char* command) {
  return command == nullptr ? nullptr : popen(command, "r");
}

int PlatformCommandClose(std::FILE* stream) {
  int raw = pclose(stream);
  return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

int PlatformIsTerminal(std::FILE* stream) { return stream != nullptr && isatty(fileno(stream)) ? 1 : 0; }

#if defined(__linux__) && defined(__x86_64__) && defined(MADV_HUGEPAGE)
std::size_t PlatformLargePageSize() { return std::size_t{2} << 20; }
void PlatformAdviseLargePages(void* start, std::size_t length) { madvise(start, length, MADV_HUGEPAGE); }
#else
std::size_t PlatformLargePageSize() { return 0; }
void PlatformAdviseLargePages(void*, std::size_t) {}
#endif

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
  int error = WriteAll(&fd, bytes, count);
  if (::close(fd) != 0 || error != 0) {
    std::remove(out);
    return 0;
  }
  return 1;
}

int PlatformDescriptorDup(int descriptor) { return dup(descriptor); }
int PlatformDescriptorDupTo(int descriptor, int target) { return dup2(descriptor, target); }
int PlatformDescriptorClose(int descriptor) { return ::close(descriptor); }
