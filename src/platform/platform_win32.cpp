// The platform layer for 32-bit Windows: an unnamed Win32 mutex for the
// lock, LoadLibraryA for plug-ins, GetFileAttributesA for existence,
// text-mode files whose lines end in CR LF on disk, and child processes in
// a job that ends with this process. Names are passed to the
// system as they are ("\" and "/" both separate directories).
#include "platform/platform.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <cstdlib>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "platform/platform_common.h"
#include "vrk_limits.h"
#include "vrkpp/vrkerr.h"

struct PlatformLock {
  HANDLE mutex;
};

PlatformLock* PlatformLockCreateHeld() {
  HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
  if (mutex == nullptr) return nullptr;
  auto* lock = static_cast<PlatformLock*>(Vk2TryMalloc(sizeof(PlatformLock)));
  if (lock == nullptr) {
    CloseHandle(mutex);
    return nullptr;
  }
  lock->mutex = mutex;
  return lock;
}

int PlatformLockWait(PlatformLock* lock) {
  if (lock == nullptr) return 0;
  switch (WaitForSingleObject(lock->mutex, INFINITE)) {
    case WAIT_OBJECT_0:
      return 1;
    case WAIT_ABANDONED:
      // The holder's thread ended inside a call. The system has handed the
      // mutex to this thread, which must release it like any other.
      return 1;
    default:
      return 0;
  }
}

void PlatformLockRelease(PlatformLock* lock) {
  if (lock != nullptr) ReleaseMutex(lock->mutex);
}

void PlatformLockClose(PlatformLock* lock) {
  if (lock == nullptr) return;
  CloseHandle(lock->mutex);
  ndbgfree(lock);
}

void* PlatformLoadLibrary(const char* name) {
  if (name == nullptr) return nullptr;
  return reinterpret_cast<void*>(LoadLibraryA(name));
}

void* PlatformFindSymbol(void* library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

int PlatformFileExists(const char* name) {
  if (name == nullptr) return 0;
  return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

std::FILE* PlatformOpenRead(const char* name, char* reason, std::size_t reasonSize) {
  if (name == nullptr) return nullptr;
  PlatformFileKind kind = PlatformFileKindOf(name);
  const char* refusal = kind == PLATFORM_DIRECTORY ? "it is a directory"
                        : kind == PLATFORM_OTHER   ? "it is not a regular file"
                                                   : nullptr;
  std::FILE* file = refusal == nullptr ? std::fopen(name, "rb") : nullptr;
  if (file == nullptr && reason != nullptr && reasonSize > 0)
    std::snprintf(reason, reasonSize, "%s", refusal != nullptr ? refusal : std::strerror(errno));
  return file;
}

int PlatformSameFile(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return 0;
  BY_HANDLE_FILE_INFORMATION info[2];
  const char* names[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    HANDLE file = CreateFileA(names[i], 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    BOOL known = GetFileInformationByHandle(file, &info[i]);
    CloseHandle(file);
    if (!known) return 0;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
                 info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow
             ? 1
             : 0;
}

PlatformFileKind PlatformFileKindOf(const char* name) {
  if (name == nullptr) return PLATFORM_MISSING;
  DWORD attributes = GetFileAttributesA(name);
  if (attributes == INVALID_FILE_ATTRIBUTES) return PLATFORM_MISSING;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PLATFORM_DIRECTORY;
  // Devices ("CON", "NUL") report as archives; their kind says otherwise.
  HANDLE file = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return PLATFORM_REGULAR;
  DWORD type = GetFileType(file);
  CloseHandle(file);
  return type == FILE_TYPE_DISK ? PLATFORM_REGULAR : PLATFORM_OTHER;
}

namespace {

// The system's text for `error`, without the line end it carries.
void StoreReason(char* reason, std::size_t size, DWORD error) {
  if (reason == nullptr || size == 0) return;
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                           reason, static_cast<DWORD>(size), nullptr);
  if (n == 0) {
    std::snprintf(reason, size, "system error %lu", static_cast<unsigned long>(error));
    return;
  }
  while (n > 0 && (reason[n - 1] == '\r' || reason[n - 1] == '\n' || reason[n - 1] == ' ' ||
                   reason[n - 1] == '.')) {
    reason[--n] = '\0';
  }
}

// Writes every byte of `bytes` to the file `context` points to; the
// system's error code or 0.
int WriteAll(void* context, const char* bytes, std::size_t count) {
  HANDLE file = *static_cast<HANDLE*>(context);
  while (count > 0) {
    DWORD written = 0;
    DWORD chunk = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
    if (!WriteFile(file, bytes, chunk, &written, nullptr)) return static_cast<int>(GetLastError());
    if (written == 0) return ERROR_DISK_FULL;
    bytes += written;
    count -= written;
  }
  return 0;
}

// The directory part of `name` for GetTempFileNameA: up to its last "\",
// "/" or drive colon, or "." for a bare name. 0 when it does not fit.
int DirectoryOf(char* out, std::size_t size, const char* name) {
  std::size_t cut = 0;
  for (std::size_t i = 0; name[i] != '\0'; ++i) {
    if (name[i] == '\\' || name[i] == '/' || name[i] == ':') cut = i + 1;
  }
  if (cut == 0) return std::snprintf(out, size, ".") < static_cast<int>(size) ? 1 : 0;
  return PlatformCopyPrefix(out, size, name, cut);
}

}  // namespace

namespace {

// Writes to a device ("NUL", "CON") in place: a file cannot be moved over it.
int WriteInPlace(const char* name, const char* bytes, std::size_t count, bool crlf, char* reason,
                 std::size_t reasonSize) {
  HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    StoreReason(reason, reasonSize, GetLastError());
    return 0;
  }
  DWORD error = static_cast<DWORD>(crlf ? PlatformWriteCrLf(WriteAll, &file, bytes, count) : WriteAll(&file, bytes, count));
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  if (error != 0) StoreReason(reason, reasonSize, error);
  return error == 0 ? 1 : 0;
}

// A target that is a symbolic link (a reparse point) is written where it
// leads, and the link stays: moving a file over it would replace it. The
// name to write in `out`; false (with the reason) when it leads nowhere.
bool ResolveLink(const char* name, char* out, std::size_t size, char* reason, std::size_t reasonSize) {
  DWORD attributes = GetFileAttributesA(name);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    if (PlatformCopyPrefix(out, size, name, std::strlen(name))) return true;
    StoreReason(reason, reasonSize, ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  HANDLE file = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  DWORD n = 0;
  if (file != INVALID_HANDLE_VALUE) {
    n = GetFinalPathNameByHandleA(file, out, static_cast<DWORD>(size), FILE_NAME_NORMALIZED);
    CloseHandle(file);
  }
  if (n == 0 || n >= size) {
    if (reason != nullptr && reasonSize > 0) std::snprintf(reason, reasonSize, "it is a symbolic link that leads to no file");
    return false;
  }
  return true;
}

}  // namespace

int PlatformRemoveRegularFile(const char* name) {
  if (name == nullptr) return 0;
  DWORD attributes = GetFileAttributesA(name);
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
      PlatformFileKindOf(name) != PLATFORM_REGULAR)
    return 0;
  return DeleteFileA(name) ? 1 : 0;
}

int PlatformReplaceFile(const char* name, const char* bytes, std::size_t count, bool crlf, char* reason,
                        std::size_t reasonSize) {
  char directory[MAX_PATH];
  char temporary[MAX_PATH];
  char target[MAX_PATH];
  if (name == nullptr || !ResolveLink(name, target, sizeof target, reason, reasonSize)) return 0;
  name = target;
  if (!DirectoryOf(directory, sizeof directory, name)) {
    StoreReason(reason, reasonSize, ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  const PlatformFileKind kind = PlatformFileKindOf(name);
  if (kind == PLATFORM_DIRECTORY) {
    if (reason != nullptr && reasonSize > 0) std::snprintf(reason, reasonSize, "it is a directory");
    return 0;
  }
  if (kind == PLATFORM_OTHER) return WriteInPlace(name, bytes, count, crlf, reason, reasonSize);
  // A new, uniquely named file in the target's directory: the move below
  // stays on one volume.
  if (GetTempFileNameA(directory, "vrk", 0, temporary) == 0) {
    StoreReason(reason, reasonSize, GetLastError());
    return 0;
  }
  PlatformSignalSlot pending{PlatformRemoveOnSignal(temporary)};  // moved or removed below: an interrupt before then removes it
  HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  if (error == 0) {
    error = static_cast<DWORD>(crlf ? PlatformWriteCrLf(WriteAll, &file, bytes, count) : WriteAll(&file, bytes, count));
    if (!CloseHandle(file) && error == 0) error = GetLastError();
  }
  if (error == 0 && !MoveFileExA(temporary, name, MOVEFILE_REPLACE_EXISTING)) error = GetLastError();
  if (error != 0) {
    DeleteFileA(temporary);
    StoreReason(reason, reasonSize, error);
    return 0;
  }
  return 1;
}


// The file system ignores letter case: an exact search already found every
// name that differs only in case, so there is nothing to fall back to.
int PlatformFindIgnoringCase(const char*, char*, std::size_t) { return 0; }

int PlatformExecutableDirectory(char* out, std::size_t size) {
  char path[kPathCapacity];
  DWORD n = GetModuleFileNameA(nullptr, path, static_cast<DWORD>(sizeof path));
  if (n == 0 || n >= sizeof path) return 0;  // failed, or cut short
  char* cut = nullptr;
  for (char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/') cut = p;
  }
  if (cut == nullptr) return 0;
  std::size_t length = static_cast<std::size_t>(cut - path);
  if (length > 0 && path[length - 1] == ':') ++length;  // a drive's root keeps its "\"
  return PlatformCopyPrefix(out, size, path, length);
}

int PlatformSetEnvironment(const char* name, const char* value) {
  if (name == nullptr) return 0;
  // An empty value removes the variable; Windows keeps no empty ones.
  return _putenv_s(name, value == nullptr ? "" : value) == 0 ? 1 : 0;
}

std::FILE* PlatformCommandOpen(const char* command) {
  return command == nullptr ? nullptr : _popen(command, "rt");
}

int PlatformCommandClose(std::FILE* stream) { return _pclose(stream); }

int PlatformIsTerminal(std::FILE* stream) { return stream != nullptr && _isatty(_fileno(stream)) ? 1 : 0; }

int PlatformExecutablePath(char* out, std::size_t size) {
  DWORD n = GetModuleFileNameA(nullptr, out, static_cast<DWORD>(size));
  return n > 0 && n < size ? 1 : 0;
}

int PlatformWriteTempFile(const char* bytes, std::size_t count, const char* suffix, char* out, std::size_t size) {
  char directory[MAX_PATH];
  char base[MAX_PATH];
  DWORD n = GetTempPathA(static_cast<DWORD>(sizeof directory), directory);
  if (n == 0 || n >= sizeof directory || GetTempFileNameA(directory, "vrk", 0, base) == 0) return 0;
  DeleteFileA(base);  // the name is kept with the suffix added
  if (std::snprintf(out, size, "%s%s", base, suffix) >= static_cast<int>(size)) return 0;
  HANDLE file = CreateFileA(out, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  int error = WriteAll(&file, bytes, count);
  if (!CloseHandle(file) || error != 0) {
    DeleteFileA(out);
    return 0;
  }
  return 1;
}

int PlatformCanStartProcesses() { return 1; }

namespace {

// Appends `arg` to a command line as the C run-time's argument parser reads
// it back: in double quotes when it is empty or holds a blank, tab or quote,
// with the backslashes before a quote (or before the closing quote) doubled
// and each quote escaped.
void AppendArgument(std::string& line, const char* arg) {
  if (!line.empty()) line += ' ';
  if (*arg != '\0' && std::strpbrk(arg, " \t\"") == nullptr) {
    line += arg;
    return;
  }
  line += '"';
  std::size_t backslashes = 0;
  for (const char* p = arg;; ++p) {
    if (*p == '\\') {
      ++backslashes;
      continue;
    }
    if (*p == '\0' || *p == '"') line.append(backslashes, '\\');  // doubled below with the ones kept
    line.append(backslashes, '\\');
    backslashes = 0;
    if (*p == '\0') break;
    if (*p == '"') line += '\\';
    line += *p;
  }
  line += '"';
}

// An inheritable copy of `handle` for a child, or null.
HANDLE InheritableCopy(HANDLE handle) {
  HANDLE copy = nullptr;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

// The job every started process is put in. The system closes its last
// handle when this process ends, however it ends, and the job's limit then
// ends every process in it.
HANDLE ChildJob() {
  static HANDLE job = [] {
    HANDLE made = CreateJobObjectA(nullptr, nullptr);
    if (made == nullptr) return made;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return made;
  }();
  return job;
}

// The processes started and not yet waited for, for the console handler.
HANDLE gChildren[kMaxJobs];
volatile LONG gChildUsed[kMaxJobs];

void ForgetChild(HANDLE process) {
  for (int i = 0; i < kMaxJobs; ++i)
    if (gChildUsed[i] && gChildren[i] == process) InterlockedExchange(&gChildUsed[i], 0);
}

}  // namespace

std::FILE* PlatformAnonymousFile() {
  char directory[MAX_PATH];
  char name[MAX_PATH];
  DWORD n = GetTempPathA(static_cast<DWORD>(sizeof directory), directory);
  if (n == 0 || n >= sizeof directory || GetTempFileNameA(directory, "vrk", 0, name) == 0) return nullptr;
  // Deleted by the system when its last handle closes, a child's included.
  HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DeleteFileA(name);
    return nullptr;
  }
  int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, "w+b");
  if (stream == nullptr) _close(fd);
  return stream;
}

long PlatformSpawn(const char* const* argv, std::FILE* errors) {
  if (argv == nullptr || argv[0] == nullptr || errors == nullptr) return -1;
  std::string line;
  for (const char* const* a = argv; *a != nullptr; ++a) AppendArgument(line, *a);
  HANDLE error = InheritableCopy(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(errors))));
  if (error == nullptr) return -1;
  // Only these copies are inheritable, and only until the child has them:
  // the children of one run do not hold each other's files.
  HANDLE input = InheritableCopy(GetStdHandle(STD_INPUT_HANDLE));
  HANDLE output = InheritableCopy(GetStdHandle(STD_OUTPUT_HANDLE));
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION process = {};
  std::fflush(stdout);
  int slot = -1;
  for (int i = 0; i < kMaxJobs && slot < 0; ++i)
    if (!gChildUsed[i]) slot = i;
  // Started suspended, so that it is in the job before it runs.
  BOOL started = slot >= 0 && CreateProcessA(argv[0], line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                                             nullptr, &startup, &process);
  CloseHandle(error);
  if (input != nullptr) CloseHandle(input);
  if (output != nullptr) CloseHandle(output);
  if (!started) return -1;
  if (HANDLE job = ChildJob()) AssignProcessToJobObject(job, process.hProcess);
  gChildren[slot] = process.hProcess;
  InterlockedExchange(&gChildUsed[slot], 1);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  // The id is the process handle (a 32-bit value here), which the wait needs.
  return static_cast<long>(reinterpret_cast<std::intptr_t>(process.hProcess));
}

int PlatformWaitAny(const long* ids, int count, int* status, char* abnormal, std::size_t abnormalSize) {
  if (abnormal != nullptr && abnormalSize > 0) abnormal[0] = '\0';
  if (ids == nullptr || count <= 0 || status == nullptr) return -1;
  std::vector<HANDLE> handles;
  for (int i = 0; i < count; ++i) handles.push_back(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(ids[i])));
  // WaitForMultipleObjects takes at most 64 handles: more are polled in
  // groups of 64.
  const bool polled = count > MAXIMUM_WAIT_OBJECTS;
  for (;;) {
    for (int first = 0; first < count; first += MAXIMUM_WAIT_OBJECTS) {
      const int n = count - first < MAXIMUM_WAIT_OBJECTS ? count - first : MAXIMUM_WAIT_OBJECTS;
      DWORD r = WaitForMultipleObjects(static_cast<DWORD>(n), handles.data() + first, FALSE, polled ? 10 : INFINITE);
      if (r == WAIT_TIMEOUT) continue;
      if (r >= WAIT_OBJECT_0 + static_cast<DWORD>(n)) return -1;
      const int index = first + static_cast<int>(r - WAIT_OBJECT_0);
      DWORD code = 255;
      GetExitCodeProcess(handles[index], &code);
      ForgetChild(handles[index]);
      CloseHandle(handles[index]);
      // An exception's code (0xC0000005 and the like) is no exit status.
      *status = code <= 255 ? static_cast<int>(code) : 255;
      if (code > 255 && abnormal != nullptr && abnormalSize > 0)
        std::snprintf(abnormal, abnormalSize, "exception 0x%08lX", static_cast<unsigned long>(code));
      return index;
    }
  }
}

int PlatformDescriptorDup(int descriptor) { return _dup(descriptor); }
int PlatformDescriptorDupTo(int descriptor, int target) { return _dup2(descriptor, target); }
int PlatformDescriptorClose(int descriptor) { return _close(descriptor); }

namespace {

void DeleteName(const char* name) { DeleteFileA(name); }

// Runs in a thread of its own when Ctrl+C, Ctrl+Break, closing the console,
// logging off or shutting down ends the process: removes the registered
// files, then lets the system's handler end the process as it would.
BOOL WINAPI RemoveFilesAndEnd(DWORD) {
  static const char kMessage[] = "vrkpp: interrupted\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), kMessage, sizeof kMessage - 1, &written, nullptr);
  // The started processes end now, and are waited for, before their files go.
  if (HANDLE job = ChildJob()) TerminateJobObject(job, 1);
  for (int i = 0; i < kMaxJobs; ++i)
    if (gChildUsed[i]) WaitForSingleObject(gChildren[i], 10000);
  PlatformRemoveRegisteredFiles(DeleteName);
  return FALSE;
}

}  // namespace

void PlatformRemoveFilesOnSignal() { SetConsoleCtrlHandler(RemoveFilesAndEnd, TRUE); }

std::size_t PlatformLargePageSize() { return 0; }
void PlatformAdviseLargePages(void*, std::size_t) {}
