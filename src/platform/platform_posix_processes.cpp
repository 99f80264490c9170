// The platform layer's processes on POSIX systems: the signals that end a
// run, which stop its child processes and remove its temporary files, and
// the children themselves, which end with their parent and are waited for.
#include "platform/platform.h"

#include <fcntl.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/platform_common.h"
#include "vrk_limits.h"

extern char** environ;  // the environment a started process inherits

namespace {

void UnlinkName(const char* name) { unlink(name); }

// The signals that end a run: each stops the run's processes, removes its
// temporary files, says so on standard error and ends the process as the
// signal would (a file-size limit reached counts as such an ending too).
constexpr struct {
  int number;
  const char* message;  // written whole by the handler
} kEndingSignals[] = {
    {SIGTERM, "vrkpp: terminated (SIGTERM)\n"},          {SIGINT, "vrkpp: interrupted (SIGINT)\n"},
    {SIGHUP, "vrkpp: hung up (SIGHUP)\n"},               {SIGQUIT, "vrkpp: quit (SIGQUIT)\n"},
    {SIGXFSZ, "vrkpp: file size limit exceeded (SIGXFSZ)\n"},
};

void EndingSignals(sigset_t* set) {
  sigemptyset(set);
  for (const auto& s : kEndingSignals) sigaddset(set, s.number);
}

// The processes this one started and has not yet waited for; only the
// handler below and the process functions touch them, the latter with the
// ending signals blocked.
pid_t gChildren[kMaxJobs];
volatile std::sig_atomic_t gChildUsed[kMaxJobs];

// Asks every running child to end, then waits for each: none outlives the
// run, and none is left unwaited for.
void StopChildren() {
  for (int i = 0; i < kMaxJobs; ++i)
    if (gChildUsed[i]) kill(gChildren[i], SIGTERM);
  for (int i = 0; i < kMaxJobs; ++i) {
    if (!gChildUsed[i]) continue;
    while (waitpid(gChildren[i], nullptr, 0) < 0 && errno == EINTR) {
    }
    gChildUsed[i] = 0;
  }
}

extern "C" void RemoveFilesAndEnd(int signal) {
  for (const auto& s : kEndingSignals)
    if (s.number == signal) {
      ssize_t ignored = ::write(2, s.message, std::strlen(s.message));
      (void)ignored;
    }
  StopChildren();
  PlatformRemoveRegisteredFiles(UnlinkName);
  std::signal(signal, SIG_DFL);
  std::raise(signal);  // delivered when the handler returns: the process ends by the signal
}

}  // namespace

void PlatformRemoveFilesOnSignal() {
  struct sigaction action {};
  action.sa_handler = RemoveFilesAndEnd;
  EndingSignals(&action.sa_mask);  // one ending at a time
  for (const auto& s : kEndingSignals) {
    struct sigaction previous {};
    // A signal ignored when the program started (nohup) stays ignored.
    if (sigaction(s.number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
      continue;
    sigaction(s.number, &action, nullptr);
  }
}


namespace {

// Keeps the ending signals off while a child is started or forgotten, so
// that the handler never misses a child nor waits for one already waited for.
struct EndingSignalsHeld {
  sigset_t previous;
  EndingSignalsHeld() {
    sigset_t ending;
    EndingSignals(&ending);
    sigprocmask(SIG_BLOCK, &ending, &previous);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};

int FreeChildSlot() {
  for (int i = 0; i < kMaxJobs; ++i)
    if (!gChildUsed[i]) return i;
  return -1;
}

void ForgetChild(pid_t pid) {
  for (int i = 0; i < kMaxJobs; ++i)
    if (gChildUsed[i] && gChildren[i] == pid) gChildUsed[i] = 0;
}

// In the child, before it runs the program: it ends with this process (on
// Linux), writes its standard error to `errorFd`, and takes the signal mask
// this process had. Only calls that are safe after fork.
[[noreturn]] void RunChild(const char* const* argv, int errorFd, pid_t parent, const sigset_t* mask) {
#if defined(__linux__)
  // A parent that ends in any way, even killed outright, ends its children;
  // one that ended before this line was reached leaves the child nothing to do.
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
#else
  (void)parent;
#endif
  if (dup2(errorFd, 2) < 0) _exit(127);
  // Until the program runs, an ending signal ends the child plainly: the
  // handler copied from this process would stop the other children.
  for (const auto& s : kEndingSignals) {
    struct sigaction current {};
    if (sigaction(s.number, nullptr, &current) == 0 && current.sa_handler == RemoveFilesAndEnd) signal(s.number, SIG_DFL);
  }
  sigprocmask(SIG_SETMASK, mask, nullptr);
  execve(argv[0], const_cast<char* const*>(argv), environ);
  _exit(127);
}

}  // namespace

std::FILE* PlatformAnonymousFile() {
  char name[kPathCapacity];
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0') dir = "/tmp";
  int length = std::snprintf(name, sizeof name, "%s/vrkpp-XXXXXX", dir);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof name) return nullptr;
  int fd = mkostemp(name, O_CLOEXEC);  // no other child holds it
  if (fd < 0) return nullptr;
  unlink(name);  // open, and nameless from now on
  std::FILE* file = fdopen(fd, "w+b");
  if (file == nullptr) ::close(fd);
  return file;
}

long PlatformSpawn(const char* const* argv, std::FILE* errors) {
  if (argv == nullptr || argv[0] == nullptr || errors == nullptr) return -1;
  EndingSignalsHeld held;
  const int slot = FreeChildSlot();
  if (slot < 0) return -1;
  const int errorFd = fileno(errors);
  const pid_t parent = getpid();
  std::fflush(nullptr);  // nothing buffered is written twice
  pid_t pid = fork();
  if (pid == 0) RunChild(argv, errorFd, parent, &held.previous);
  if (pid < 0) return -1;
  gChildren[slot] = pid;
  gChildUsed[slot] = 1;
  return static_cast<long>(pid);
}

namespace {

// The exit status of a child's raw wait status, and how it ended when a
// signal ended it.
int ChildStatus(int raw, char* abnormal, std::size_t size) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  const int signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
  if (abnormal != nullptr && size > 0) std::snprintf(abnormal, size, "signal %d (%s)", signal, strsignal(signal));
  return 128 + signal;
}

}  // namespace

int PlatformWaitAny(const long* ids, int count, int* status, char* abnormal, std::size_t abnormalSize) {
  if (abnormal != nullptr && abnormalSize > 0) abnormal[0] = '\0';
  for (;;) {
    // Which child ended, without waiting for it yet: it is forgotten and
    // waited for in one step, which the ending signals do not interrupt.
    siginfo_t info {};
    if (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    const pid_t pid = info.si_pid;
    int raw = 0;
    {
      EndingSignalsHeld held;
      while (waitpid(pid, &raw, 0) < 0)
        if (errno != EINTR) return -1;
      ForgetChild(pid);
    }
    for (int i = 0; i < count; ++i) {
      if (ids[i] != static_cast<long>(pid)) continue;
      *status = ChildStatus(raw, abnormal, abnormalSize);
      return i;
    }
  }
}

int PlatformCanStartProcesses() { return 1; }
