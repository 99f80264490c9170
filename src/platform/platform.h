// The platform layer: the only code that knows the operating system. The
// lock, dynamic loading, file existence, text-mode files and path names in
// which "\" separates directories.
#pragma once
#include <cstddef>
#include <cstdio>

// ---- the lock: one unnamed mutual-exclusion object
struct PlatformLock;
// A new lock, already held by the calling thread; null on failure.
PlatformLock* PlatformLockCreateHeld();
// Waits without a time limit; 1 when taken, 0 on failure.
int PlatformLockWait(PlatformLock* lock);
void PlatformLockRelease(PlatformLock* lock);
// Closes the lock (it must not be held).
void PlatformLockClose(PlatformLock* lock);

// ---- dynamic loading; a loaded library is never released
void* PlatformLoadLibrary(const char* name);
void* PlatformFindSymbol(void* library, const char* name);

// ---- files. Names may use "\" as the directory separator.
// 1 when something (a file or a directory) exists under `name`.
int PlatformFileExists(const char* name);
// Opens `name` for reading; null on failure.
std::FILE* PlatformOpenRead(const char* name);
// The size of an open file, restoring its offset; -1 on failure.
long PlatformFileSize(std::FILE* file);
// Reads up to `size` bytes in text mode (CR LF read as LF); the count read.
std::size_t PlatformReadText(std::FILE* file, char* buffer, std::size_t size);
// Writes `count` bytes to `name`, each LF as CR LF, replacing the file.
// 0 when the file cannot be created.
int PlatformWriteText(const char* name, const char* bytes, std::size_t count);

// The separator that joins an include directory and a name.
#if defined(_WIN32)
inline constexpr char kPlatformDirSeparator = '\\';
#else
inline constexpr char kPlatformDirSeparator = '/';
#endif
// Joins `dir` and `name` with the separator (none doubled) into `out`;
// 0 when the result would not fit in `size` bytes.
int PlatformJoinPath(char* out, std::size_t size, const char* dir, const char* name);

// ---- the console
// 1 when `stream` is an interactive terminal.
int PlatformIsTerminal(std::FILE* stream);
