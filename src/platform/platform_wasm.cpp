// The platform layer for WebAssembly in a page or under Node.js: one thread,
// an in-memory file system that the page fills, no processes, no signals and
// no libraries to load. Files are reached through the C and C++ libraries
// the toolchain maps onto that file system. A "\" in a name opens as "/".
#include "platform/platform.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include "platform/platform_common.h"
#include "vrk_limits.h"
#include "vrkpp/vrkerr.h"

namespace fs = std::filesystem;

// One thread runs everything: the lock only records that it is held, so
// that a call made while another is running (from a plug-in hook or a sink)
// is refused instead of waiting for ever.
struct PlatformLock {
  bool held;
};

PlatformLock* PlatformLockCreateHeld() {
  auto* lock = static_cast<PlatformLock*>(ndbgmalloc(sizeof(PlatformLock)));
  lock->held = true;
  return lock;
}

int PlatformLockWait(PlatformLock* lock) {
  if (lock == nullptr || lock->held) return 0;  // the only thread cannot wait for itself
  lock->held = true;
  return 1;
}

void PlatformLockRelease(PlatformLock* lock) {
  if (lock != nullptr) lock->held = false;
}

void PlatformLockClose(PlatformLock* lock) { ndbgfree(lock); }

// No library can be loaded here (kPlatformLoadsLibraries is false).
void* PlatformLoadLibrary(const char*) { return nullptr; }
void* PlatformFindSymbol(void*, const char*) { return nullptr; }

namespace {

// `name` with every "\" turned into "/"; false when it is longer than a
// name the search can hand over.
bool NativeName(const char* name, std::string& out) {
  if (name == nullptr || std::strlen(name) >= kPathCapacity) return false;
  out = name;
  for (char& c : out)
    if (c == '\\') c = '/';
  return true;
}

void StoreText(char* reason, std::size_t size, const char* text) {
  if (reason != nullptr && size > 0) std::snprintf(reason, size, "%s", text);
}

fs::file_status StatusOf(const std::string& native) {
  std::error_code error;
  return fs::status(native, error);
}

}  // namespace

PlatformFileKind PlatformFileKindOf(const char* name) {
  std::string native;
  if (!NativeName(name, native)) return PLATFORM_MISSING;
  const fs::file_status status = StatusOf(native);
  if (fs::is_regular_file(status)) return PLATFORM_REGULAR;
  if (fs::is_directory(status)) return PLATFORM_DIRECTORY;
  return fs::exists(status) ? PLATFORM_OTHER : PLATFORM_MISSING;
}

int PlatformFileExists(const char* name) { return PlatformFileKindOf(name) != PLATFORM_MISSING ? 1 : 0; }

int PlatformRemoveRegularFile(const char* name) {
  std::string native;
  if (name == nullptr || !NativeName(name, native)) return 0;
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(native, error))) return 0;
  return fs::remove(native, error) ? 1 : 0;
}

std::FILE* PlatformOpenRead(const char* name, char* reason, std::size_t reasonSize) {
  std::string native;
  if (!NativeName(name, native)) {
    StoreText(reason, reasonSize, std::strerror(ENAMETOOLONG));
    return nullptr;
  }
  const PlatformFileKind kind = PlatformFileKindOf(name);
  if (kind == PLATFORM_DIRECTORY || kind == PLATFORM_OTHER) {
    StoreText(reason, reasonSize, kind == PLATFORM_DIRECTORY ? "it is a directory" : "it is not a regular file");
    return nullptr;
  }
  std::FILE* file = std::fopen(native.c_str(), "rb");
  if (file == nullptr) StoreText(reason, reasonSize, std::strerror(errno));
  return file;
}

int PlatformSameFile(const char* a, const char* b) {
  std::string nativeA;
  std::string nativeB;
  if (!NativeName(a, nativeA) || !NativeName(b, nativeB)) return 0;
  std::error_code error;
  return fs::equivalent(nativeA, nativeB, error) && !error ? 1 : 0;
}

namespace {

int WriteAll(void* context, const char* bytes, std::size_t count) {
  return std::fwrite(bytes, 1, count, static_cast<std::FILE*>(context)) == count ? 0 : (errno != 0 ? errno : ENOSPC);
}

// Writes the whole text to a new file `temporary`; the errno of the
// failure, or 0.
int WriteNewFile(const std::string& temporary, const char* bytes, std::size_t count, bool crlf) {
  std::FILE* file = std::fopen(temporary.c_str(), "wbx");
  if (file == nullptr) return errno != 0 ? errno : EIO;
  int error = crlf ? PlatformWriteCrLf(WriteAll, file, bytes, count) : WriteAll(file, bytes, count);
  if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  return error;
}

}  // namespace

int PlatformReplaceFile(const char* name, const char* bytes, std::size_t count, bool crlf, char* reason,
                        std::size_t reasonSize) {
  std::string native;
  if (!NativeName(name, native)) {
    StoreText(reason, reasonSize, std::strerror(ENAMETOOLONG));
    return 0;
  }
  // The text goes to a new name beside the target, which it replaces only
  // when complete: the target holds its old text or the whole new one.
  std::string temporary;
  for (int attempt = 0; temporary.empty() || fs::exists(StatusOf(temporary)); ++attempt)
    temporary = native + ".vrkpp-" + std::to_string(attempt);
  int error = WriteNewFile(temporary, bytes, count, crlf);
  std::error_code renamed;
  if (error == 0) fs::rename(temporary, native, renamed);
  if (error == 0 && renamed) error = renamed.value();
  if (error != 0) {
    std::remove(temporary.c_str());
    StoreText(reason, reasonSize, std::strerror(error));
    return 0;
  }
  return 1;
}

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] + 32) : a[i];
    char y = (b[i] >= 'A' && b[i] <= 'Z') ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The entries of `dir` equal to `part` ignoring case: how many, and the
// first two in `first` and `second`.
int MatchesIgnoringCase(const std::string& dir, const std::string& part, std::string& first, std::string& second) {
  std::error_code error;
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.empty() ? "." : dir, error)) {
    const std::string entryName = entry.path().filename().string();
    if (!SameIgnoringCase(entryName, part)) continue;
    if (count == 0) first = entryName;
    if (count == 1) second = entryName;
    ++count;
  }
  return count;
}

std::string Joined(const std::string& dir, const std::string& part) {
  return dir.empty() || dir.back() == '/' ? dir + part : dir + "/" + part;
}

}  // namespace

int PlatformFindIgnoringCase(const char* name, char* out, std::size_t size) {
  std::string native;
  if (size == 0 || !NativeName(name, native)) return 0;
  std::string path = native[0] == '/' ? "/" : "";
  bool differs = false;  // some part was taken with another letter case
  for (std::size_t at = 0; at < native.size();) {
    const std::size_t end = native.find('/', at) == std::string::npos ? native.size() : native.find('/', at);
    const std::string part = native.substr(at, end - at);
    at = end + 1;
    if (part.empty()) continue;
    const std::string exact = Joined(path, part);
    if (part == "." || part == ".." || fs::exists(StatusOf(exact))) {
      path = exact;
      continue;
    }
    std::string first;
    std::string second;
    const int count = MatchesIgnoringCase(path, part, first, second);
    if (count == 0) return 0;
    if (count > 1) {
      const std::string both = Joined(path, first) + " and " + Joined(path, second);
      return PlatformCopyPrefix(out, size, both.c_str(), both.size()) ? -1 : 0;
    }
    path = Joined(path, first);
    differs = true;
  }
  if (!differs || path.size() >= kPathCapacity) return 0;
  return PlatformCopyPrefix(out, size, path.c_str(), path.size());
}

// A page has no executable file of its own.
int PlatformExecutableDirectory(char*, std::size_t) { return 0; }
int PlatformExecutablePath(char*, std::size_t) { return 0; }

int PlatformWriteTempFile(const char* bytes, std::size_t count, const char* suffix, char* out, std::size_t size) {
  static unsigned next = 0;
  std::error_code error;
  const std::string dir = fs::temp_directory_path(error).string();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = Joined(error ? "/tmp" : dir, "vrkpp-" + std::to_string(next++) + suffix);
    if (name.size() + 1 > size) return 0;
    const int failure = WriteNewFile(name, bytes, count, false);
    if (failure == EEXIST) continue;
    if (failure != 0) {
      std::remove(name.c_str());
      return 0;
    }
    return PlatformCopyPrefix(out, size, name.c_str(), name.size());
  }
  return 0;
}

// No signal ends a page.
void PlatformRemoveFilesOnSignal() {}

// No process can be started: callers do the work themselves.
int PlatformCanStartProcesses() { return 0; }
long PlatformSpawn(const char* const*, std::FILE*) { return -1; }
int PlatformWaitAny(const long*, int, int*, char*, std::size_t) { return -1; }
std::FILE* PlatformAnonymousFile() { return std::tmpfile(); }

int PlatformSetEnvironment(const char* name, const char* value) {
  if (name == nullptr) return 0;
  return (value == nullptr ? unsetenv(name) : setenv(name, value, 1)) == 0 ? 1 : 0;
}

// No command interpreter to run.
std::FILE* PlatformCommandOpen(const char*) { return nullptr; }
int PlatformCommandClose(std::FILE* stream) {
  if (stream != nullptr) std::fclose(stream);
  return -1;
}

// What the page shows is never a terminal: no colour, no progress display.
int PlatformIsTerminal(std::FILE*) { return 0; }

// The memory of a WebAssembly instance has no pages to advise.
std::size_t PlatformLargePageSize() { return 0; }
void PlatformAdviseLargePages(void*, std::size_t) {}

int PlatformDescriptorDup(int descriptor) { return dup(descriptor); }
int PlatformDescriptorDupTo(int descriptor, int target) { return dup2(descriptor, target); }
int PlatformDescriptorClose(int descriptor) { return ::close(descriptor); }
