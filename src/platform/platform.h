// The platform layer: the only code that knows the operating system (POSIX,
// 32-bit Windows, or WebAssembly in a page). The lock, dynamic loading,
// file existence, text-mode files and path names in which "\" separates
// directories.
#pragma once
#include <cstddef>
#include <cstdio>

// ---- the lock: one unnamed mutual-exclusion object
struct PlatformLock;
// A new lock, already held by the calling thread; null on failure.
PlatformLock* PlatformLockCreateHeld();
// Waits without a time limit; 1 when taken, 0 on failure. A lock whose
// holder's thread ended without releasing it is taken over: 1, and the lock
// goes on working for every later caller.
int PlatformLockWait(PlatformLock* lock);
void PlatformLockRelease(PlatformLock* lock);
// Closes the lock (it must not be held).
void PlatformLockClose(PlatformLock* lock);

// ---- dynamic loading; a loaded library is never released
// False where the system loads no libraries (WebAssembly, where the whole
// program is one module): there #pragma PPPLUGIN is refused as when the host
// refuses plug-ins, and PlatformLoadLibrary finds nothing.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kPlatformLoadsLibraries = false;
#else
inline constexpr bool kPlatformLoadsLibraries = true;
#endif
void* PlatformLoadLibrary(const char* name);
void* PlatformFindSymbol(void* library, const char* name);

// ---- files. Names may use "\" as the directory separator.
// 1 when something (a file or a directory) exists under `name`.
int PlatformFileExists(const char* name);
// Opens the regular file `name` for reading, without waiting on anything
// (a FIFO or device is refused, never opened in a way that blocks, and so
// is a system file that gives bytes while its size reads 0); null on
// failure, with the reason stored in `reason` when it is given.
std::FILE* PlatformOpenRead(const char* name, char* reason = nullptr, std::size_t reasonSize = 0);
// The size of an open file, restoring its offset; -1 on failure.
long PlatformFileSize(std::FILE* file);
// Reads up to `size` bytes in text mode (CR LF, and any run of CRs before an
// LF, read as LF; every other CR kept); the count read.
std::size_t PlatformReadText(std::FILE* file, char* buffer, std::size_t size);
// What a name refers to, without opening it (opening a FIFO can block).
enum PlatformFileKind { PLATFORM_MISSING, PLATFORM_REGULAR, PLATFORM_DIRECTORY, PLATFORM_OTHER };
PlatformFileKind PlatformFileKindOf(const char* name);
// 1 when `a` and `b` both name one existing file (also through different
// spellings or links); 0 otherwise.
int PlatformSameFile(const char* a, const char* b);
// Writes `count` bytes to `name`, each LF as CR LF, through a temporary file
// in the same directory that is renamed over `name` only once it is complete:
// `name` holds either its previous content or the whole new text. 1 on
// success; 0 on failure, with the temporary file removed and, when `reason`
// is given, the system's reason ("No space left on device") stored there.
// A target that exists and is no regular file or directory (a device such
// as /dev/null or NUL, a FIFO) is written in place instead, never replaced;
// a directory is refused; a symbolic link is written where it leads and
// stays a link (one that leads nowhere is refused).
// A target that already holds exactly the text, and is the file a
// replacement would make (on POSIX: a regular file of this user with one
// name and the mode a new file gets), may be left as it is with its times
// made now instead of being replaced.
int PlatformWriteText(const char* name, const char* bytes, std::size_t count, char* reason = nullptr,
                      std::size_t reasonSize = 0);
// The same, the bytes written exactly as given.
int PlatformWriteFile(const char* name, const char* bytes, std::size_t count, char* reason = nullptr,
                      std::size_t reasonSize = 0);
// Removes `name` only when it is itself a regular file: a directory, a
// device, a FIFO, a socket or a symbolic link is left alone. 1 when removed.
int PlatformRemoveRegularFile(const char* name);
// For a case-sensitive file system: finds `name` (separators "\" or "/")
// taking, for each part of it that has no exact match, the one directory
// entry whose name differs from it only in ASCII letter case. 1 with the
// name found in `out`; 0 when a part has no such entry, when every part
// matches exactly (nothing to fall back to), or when the result does
// not fit; -1 when a part has several, with the first two found, joined by
// " and ", in `out`.
int PlatformFindIgnoringCase(const char* name, char* out, std::size_t size);
// The directory of the running executable (no separator at the end); 0
// when it cannot be found or does not fit in `size` bytes.
int PlatformExecutableDirectory(char* out, std::size_t size);

// The separator that joins an include directory and a name, and the
// longest name, made absolute, that the system's file functions take (a
// longer one is not found, never cut).
#if defined(_WIN32)
inline constexpr char kPlatformDirSeparator = '\\';
inline constexpr std::size_t kPlatformNameLimit = 259;  // MAX_PATH less its NUL
#else
inline constexpr char kPlatformDirSeparator = '/';
inline constexpr std::size_t kPlatformNameLimit = 4095;  // PATH_MAX less its NUL
#endif
// Joins `dir` and `name` with the separator (none doubled) into `out`;
// 0 when the result would not fit in `size` bytes.
int PlatformJoinPath(char* out, std::size_t size, const char* dir, const char* name);

// The path of the running executable; 0 when it cannot be found or does
// not fit in `size` bytes.
int PlatformExecutablePath(char* out, std::size_t size);
// Creates a new file in the system's temporary directory holding `count`
// bytes exactly, its name ending in `suffix`; 1 with the name in `out`.
int PlatformWriteTempFile(const char* bytes, std::size_t count, const char* suffix, char* out, std::size_t size);

// ---- signals
// From now on a signal that ends the process (SIGTERM, SIGINT, SIGHUP,
// SIGQUIT, SIGXFSZ; on Windows a console interrupt, Ctrl+C or Ctrl+Break,
// or the console closing) first says so on standard error, ends the
// processes PlatformSpawn started and waits for them, and removes the
// temporary file PlatformWriteText or PlatformWriteFile is writing and the
// files registered below; the process then ends as the signal would. A
// signal ignored when the program started stays ignored.
void PlatformRemoveFilesOnSignal();
// Registers `name` to be removed by such a signal; a slot for
// PlatformKeepOnSignal, or -1 when no slot is free.
int PlatformRemoveOnSignal(const char* name);
// Forgets the registration of `slot` (-1 is ignored).
void PlatformKeepOnSignal(int slot);

// ---- processes
// 1 when this system can start the processes below (0: callers do the work
// in their own process).
int PlatformCanStartProcesses();
// A new, empty temporary file without a name, open for reading and
// writing: nothing is left of it once it is closed and every process that
// holds it has ended, however they end. Null on failure.
std::FILE* PlatformAnonymousFile();
// Starts the program `argv[0]` with the arguments `argv` (null-terminated),
// its standard error going to `errors` (from PlatformAnonymousFile; read it
// back from its start once the process has ended) and its standard output
// shared with this process. The child ends when
// this process ends, however it ends (on Linux it is sent SIGTERM; on
// Windows it is in a job that the system closes with this process). The
// process's id for PlatformWaitAny (on Windows its handle), or -1 when it
// cannot be started (or the system cannot start processes, or kMaxJobs
// are running).
long PlatformSpawn(const char* const* argv, std::FILE* errors);
// Waits until one of the `count` processes in `ids` ends; its index, with
// its exit status in `status` (128 + the signal number when a signal ended
// it; on Windows 255 for an exception). When a signal or an exception ended
// it, `abnormal` (when given) says which ("signal 11 (Segmentation
// fault)"), otherwise it is emptied. -1 on failure.
int PlatformWaitAny(const long* ids, int count, int* status, char* abnormal = nullptr, std::size_t abnormalSize = 0);

// ---- the environment
// Gives the variable `name` the text `value`, or removes it when `value` is
// null; getenv sees the change at once. 1 on success, 0 on failure.
int PlatformSetEnvironment(const char* name, const char* value);

// ---- commands
// The command interpreter PlatformCommandOpen uses: the POSIX shell, or
// cmd.exe on Windows (its own syntax for changing directory and setting a
// variable; both take arguments in double quotes).
#if defined(_WIN32)
inline constexpr bool kPlatformCommandIsCmd = true;
#else
inline constexpr bool kPlatformCommandIsCmd = false;
#endif
// Runs `command` with the command interpreter; its standard output is read
// as text from the stream returned (the system's line ends arrive as LF).
// Null on failure.
std::FILE* PlatformCommandOpen(const char* command);
// Waits for the command of `stream` and closes the stream: the command's
// exit status, or -1 when it did not end normally.
int PlatformCommandClose(std::FILE* stream);

// ---- the console
// While `on`, what is written to standard output goes to standard error;
// off restores standard output. Both streams are flushed first.
void PlatformStdoutToStderr(bool on);
// 1 when `stream` is an interactive terminal.
int PlatformIsTerminal(std::FILE* stream);

// The size of a large page when the system backs memory advised for them
// with such pages, which one page fault fills at once; 0 when it does not.
std::size_t PlatformLargePageSize();
// Advises the system to back the `length` bytes at `start` (both multiples
// of PlatformLargePageSize) with large pages.
void PlatformAdviseLargePages(void* start, std::size_t length);
