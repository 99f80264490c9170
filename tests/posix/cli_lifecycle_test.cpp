// What a run of the command line leaves on a POSIX machine: targets that
// are no regular files (a device, a FIFO, a directory, a symbolic link)
// survive failed runs; -j workers end with their parent, however it ends,
// and leave no process, no file collecting diagnostics and no output
// behind; a worker ended by a signal is named; the signals that end a run
// say so and remove its temporary files; the progress display on a
// terminal costs little.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// How a started vrkpp runs: its directory, arguments, standard output, and
// what the child sets up before it runs the program.
struct Launch {
  std::string dir;
  std::vector<std::string> args;
  int stdoutFd = -1;                 // -1: /dev/null
  std::string tmpDir;                // TMPDIR, when given
  std::function<void()> setUp;       // in the child, before exec
};

// Starts vrkpp as `launch` says, its standard error in dir/err.txt.
pid_t Start(const Launch& launch) {
  std::vector<const char*> argv = {VRKPP_CLI_PATH};
  for (const std::string& a : launch.args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const std::string err = launch.dir + "/err.txt";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(launch.dir.c_str()) != 0) _exit(127);
    int out = launch.stdoutFd >= 0 ? launch.stdoutFd : open("/dev/null", O_WRONLY);
    int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || errFd < 0 || dup2(out, 1) < 0 || dup2(errFd, 2) < 0) _exit(127);
    if (!launch.tmpDir.empty()) setenv("TMPDIR", launch.tmpDir.c_str(), 1);
    setenv("INCLUDE", "", 1);
    // A signal this test process ignores (a run in the background ignores
    // SIGINT and SIGQUIT) is the program's to handle.
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGXFSZ}) signal(s, SIG_DFL);
    struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (launch.setUp) launch.setUp();
    execv(VRKPP_CLI_PATH, const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  return raw;
}

// Waits (up to a minute, checking every 10 ms) until `done` holds.
bool Eventually(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::vector<std::string> Names(const std::string& dir, const std::string& suffix = "") {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) names.push_back(n);
  }
  return names;
}

// The processes whose working directory is `dir` (the workers of a run
// started there; this test process never works there).
std::vector<pid_t> ProcessesIn(const std::string& dir) {
  std::vector<pid_t> found;
  const fs::path wanted = fs::canonical(dir);
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string n = e.path().filename().string();
    if (n.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code error;
    const fs::path cwd = fs::read_symlink(e.path() / "cwd", error);
    if (!error && cwd == wanted) found.push_back(static_cast<pid_t>(std::stol(n)));
  }
  return found;
}

// The children of `parent`, from /proc/PID/stat ("pid (comm) state ppid").
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> found;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string n = e.path().filename().string();
    if (n.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadFileBytes((e.path() / "stat").string());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
      found.push_back(static_cast<pid_t>(std::stol(n)));
  }
  return found;
}

// A source whose #stdout text fills a pipe nobody reads: its worker waits
// in the write until it is ended (or the pipe is read).
std::string BlockingSource() {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "#stdout " + std::string(100, 'w') + "\n";
  return text + "? 1\n";
}

// ---- targets that are no regular files

enum class Kind { Device, Fifo, Directory, Link };

// Makes `path` a thing of `kind`; false when this process may not (a
// device needs root).
bool Make(Kind kind, const std::string& path) {
  switch (kind) {
    case Kind::Device: return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // the null device
    case Kind::Fifo: return mkfifo(path.c_str(), 0600) == 0;
    case Kind::Directory: return fs::create_directory(path);
    case Kind::Link: return symlink("behind.ppo", path.c_str()) == 0;
  }
  return false;
}

bool StillIs(Kind kind, const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  switch (kind) {
    case Kind::Device: return S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3);
    case Kind::Fifo: return S_ISFIFO(info.st_mode);
    case Kind::Directory: return S_ISDIR(info.st_mode);
    case Kind::Link: return S_ISLNK(info.st_mode);
  }
  return false;
}

// Failed runs name a device, a FIFO, an empty directory or a symbolic link
// as their output or dependency file, in every way a target is named; each
// is there afterwards as it was (and the file behind the link too). The
// device is the null device, as /dev/null is: as root, a removal would
// have taken it away.
TEST(CliLifecycle, FailedRunsLeaveTargetsThatAreNoRegularFiles) {
  const std::string dir = TestTempDir("cli_special_targets");
  WriteFileBytes(dir + "/bad.prg", "#error stop\n");
  WriteFileBytes(dir + "/bad2.prg", "#include \"none.ch\"\n");
  const char* runs[] = {"-q -o t bad.prg",       "-q -M -MF t bad.prg", "-q -MD -MF t bad.prg", "-q -MD -o t bad.prg",
                        "-q -o bad.ppo bad.prg", "-q bad.prg",          "-q -MD bad.prg",       "-q -j 2 bad.prg bad2.prg"};
  const struct {
    Kind kind;
    const char* name;
  } kinds[] = {{Kind::Device, "device"}, {Kind::Fifo, "FIFO"}, {Kind::Directory, "directory"}, {Kind::Link, "link"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    if (k.kind == Kind::Device && geteuid() != 0) {
      std::printf("a device node needs root: its case is skipped\n");
      continue;
    }
    for (const char* target : {"t", "t.d", "bad.ppo", "bad.d", "bad2.ppo"}) {
      fs::remove_all(dir + "/" + target);
      ASSERT_TRUE(Make(k.kind, dir + "/" + target)) << target;
    }
    WriteFileBytes(dir + "/behind.ppo", "behind\n");
    for (const char* run : runs) {
      SCOPED_TRACE(run);
      const int status = RunProgramIn(dir, VRKPP_CLI_PATH, std::string("--no-std-header ") + run);
      EXPECT_TRUE(status == 1 || (status == 2 && k.kind == Kind::Directory)) << status;
      for (const char* target : {"t", "t.d", "bad.ppo", "bad.d", "bad2.ppo"}) EXPECT_TRUE(StillIs(k.kind, dir + "/" + target)) << target;
      EXPECT_EQ(ReadFileBytes(dir + "/behind.ppo"), "behind\n");
    }
  }
  // The usage error names the directory.
  fs::remove_all(dir + "/t");
  ASSERT_TRUE(Make(Kind::Directory, dir + "/t"));
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header -o t bad.prg"), 2);
  EXPECT_NE(ReadTextFile(dir + "/err.txt").find("-o names a directory: t"), std::string::npos);
}

// A good run writes where a link leads and keeps the link; a link that
// leads nowhere is refused, and stays.
TEST(CliLifecycle, AnOutputThatIsALinkIsWrittenWhereItLeads) {
  const std::string dir = TestTempDir("cli_link_target");
  WriteFileBytes(dir + "/p.prg", "a\n");
  WriteFileBytes(dir + "/behind.ppo", "old\n");
  ASSERT_EQ(symlink("behind.ppo", (dir + "/p.ppo").c_str()), 0);
  ASSERT_EQ(symlink("nowhere/x.ppo", (dir + "/q.ppo").c_str()), 0);
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header p.prg"), 0);
  EXPECT_TRUE(StillIs(Kind::Link, dir + "/p.ppo"));
  EXPECT_EQ(ReadFileBytes(dir + "/behind.ppo"), "a\r\n");
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header -o q.ppo p.prg"), 1);
  EXPECT_NE(ReadTextFile(dir + "/err.txt").find("symbolic link that leads to no file"), std::string::npos)
      << ReadTextFile(dir + "/err.txt");
  EXPECT_TRUE(StillIs(Kind::Link, dir + "/q.ppo"));
}

// ---- the workers of -j

// Makes this process the one that orphans of its descendants are given to
// (and so waits for), for the scope.
struct OrphansComeHere {
  OrphansComeHere() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~OrphansComeHere() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

// True when this process has no child left, not even one that has ended
// and is not yet waited for.
bool NoChildLeft() { return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

// A run of three files whose workers wait on a full pipe, ended by
// `signal` once every worker has started: the parent stops and waits for
// them, removes their files and ends by the signal; nothing is left
// running, no worker is left for another process to wait for (this one
// would be given it), no diagnostics file stays, no output is written.
TEST(CliLifecycle, AnEndingSignalStopsTheWorkersAndLeavesNothing) {
  OrphansComeHere orphans;
  const struct {
    int signal;
    const char* message;
  } endings[] = {{SIGTERM, "vrkpp: terminated (SIGTERM)\n"},
                 {SIGINT, "vrkpp: interrupted (SIGINT)\n"},
                 {SIGHUP, "vrkpp: hung up (SIGHUP)\n"},
                 {SIGQUIT, "vrkpp: quit (SIGQUIT)\n"}};
  for (const auto& ending : endings) {
    const int signal = ending.signal;
    SCOPED_TRACE(strsignal(signal));
    const std::string dir = TestTempDir("cli_signal_" + std::to_string(signal));
    const std::string tmp = dir + "/tmp";
    fs::create_directories(tmp);
    for (const char* f : {"a.prg", "b.prg", "c.prg"}) WriteFileBytes(dir + "/" + f, BlockingSource());
    int pipe[2];
    ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);  // the read end is this process's alone
    const pid_t parent = Start({dir, {"-q", "--no-std-header", "-j", "3", "a.prg", "b.prg", "c.prg"}, pipe[1], tmp, {}});
    close(pipe[1]);
    ASSERT_TRUE(Eventually([&] { return ProcessesIn(dir).size() == 4; }));
    kill(parent, signal);
    const int raw = WaitFor(parent);
    close(pipe[0]);
    ASSERT_TRUE(WIFSIGNALED(raw)) << raw;
    EXPECT_EQ(WTERMSIG(raw), signal);
    EXPECT_EQ(ProcessesIn(dir), std::vector<pid_t>{}) << "a worker outlived its parent";
    EXPECT_TRUE(NoChildLeft()) << "a worker was left unwaited for";
    EXPECT_EQ(Names(tmp), std::vector<std::string>{});
    EXPECT_EQ(Names(dir, ".ppo"), std::vector<std::string>{});
    EXPECT_EQ(ReadTextFile(dir + "/err.txt"), ending.message);
  }
}

// A parent killed outright cannot stop its workers: they end by
// themselves, write nothing, and leave no file behind.
TEST(CliLifecycle, WorkersEndWithAParentKilledOutright) {
  const std::string dir = TestTempDir("cli_parent_killed");
  const std::string tmp = dir + "/tmp";
  fs::create_directories(tmp);
  for (const char* f : {"a.prg", "b.prg"}) WriteFileBytes(dir + "/" + f, BlockingSource());
  int pipe[2];
  ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);  // the read end is this process's alone
  const pid_t parent = Start({dir, {"-q", "--no-std-header", "-j", "2", "a.prg", "b.prg"}, pipe[1], tmp, {}});
  close(pipe[1]);
  ASSERT_TRUE(Eventually([&] { return ProcessesIn(dir).size() == 3; }));
  kill(parent, SIGKILL);
  WaitFor(parent);
  close(pipe[0]);  // a worker that did not end would now run on and write its output
  EXPECT_TRUE(Eventually([&] { return ProcessesIn(dir).empty(); })) << "the workers outlived their parent";
  EXPECT_EQ(Names(dir, ".ppo"), std::vector<std::string>{});
  EXPECT_EQ(Names(tmp), std::vector<std::string>{}) << "a file that collected a worker's diagnostics is left";
}

// A worker ended by a signal said nothing itself: the parent names its
// file and the signal, fails the run, and removes the file's old output;
// the other workers finish.
TEST(CliLifecycle, AWorkerEndedByASignalIsNamedAndItsTargetRemoved) {
  const std::string dir = TestTempDir("cli_worker_killed");
  const std::string tmp = dir + "/tmp";
  fs::create_directories(tmp);
  for (const char* f : {"a", "b"}) {
    WriteFileBytes(dir + "/" + f + ".prg", BlockingSource());
    WriteFileBytes(dir + "/" + f + ".ppo", "an old output\r\n");
  }
  int pipe[2];
  ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);  // the read end is this process's alone
  const pid_t parent = Start({dir, {"-q", "--no-std-header", "-j", "2", "a.prg", "b.prg"}, pipe[1], tmp, {}});
  close(pipe[1]);
  ASSERT_TRUE(Eventually([&] { return ChildrenOf(parent).size() == 2; }));
  const pid_t victim = ChildrenOf(parent)[0];
  std::string command = ReadFileBytes("/proc/" + std::to_string(victim) + "/cmdline");
  const std::string file = command.substr(command.rfind('\0', command.size() - 2) + 1, 5);  // the last argument
  ASSERT_TRUE(file == "a.prg" || file == "b.prg") << file;
  const std::string other = file == "a.prg" ? "b" : "a";
  kill(victim, SIGKILL);
  std::thread drain([&] {
    char buffer[4096];
    while (read(pipe[0], buffer, sizeof buffer) > 0) {
    }
  });
  const int raw = WaitFor(parent);
  drain.join();
  close(pipe[0]);
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_NE(ReadTextFile(dir + "/err.txt").find(file + ": error: its process was ended by signal 9 ("), std::string::npos)
      << ReadTextFile(dir + "/err.txt");
  EXPECT_FALSE(fs::exists(dir + "/" + file.substr(0, 1) + ".ppo"));
  EXPECT_NE(ReadFileBytes(dir + "/" + other + ".ppo").find("? 1"), std::string::npos);
  EXPECT_EQ(Names(tmp), std::vector<std::string>{});
}

// A file-size limit reached while the output is written ends the run with
// a message, the temporary file removed and the old output as it was.
TEST(CliLifecycle, AFileSizeLimitEndsTheRunWithAMessageAndNoTemporaryFile) {
  const std::string dir = TestTempDir("cli_file_size");
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "? \"a line of some length\", " + std::to_string(i) + "\n";
  WriteFileBytes(dir + "/p.prg", big);
  WriteFileBytes(dir + "/p.ppo", "an old output\r\n");
  const pid_t pid = Start({dir, {"--no-std-header", "p.prg"}, -1, "", [] {
                             struct rlimit limit = {65536, 65536};
                             setrlimit(RLIMIT_FSIZE, &limit);
                           }});
  const int raw = WaitFor(pid);
  ASSERT_TRUE(WIFSIGNALED(raw)) << raw;
  EXPECT_EQ(WTERMSIG(raw), SIGXFSZ);
  EXPECT_NE(ReadTextFile(dir + "/err.txt").find("vrkpp: file size limit exceeded (SIGXFSZ)"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(dir + "/p.ppo"), "an old output\r\n");
  std::vector<std::string> names = Names(dir);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"err.txt", "p.ppo", "p.prg"}));
}

// ---- the progress display

// On a terminal, a long source's display is repainted a few times a
// second, not every few lines, and ends on the source's last line.
TEST(CliLifecycle, TheProgressDisplayOnATerminalIsBrief) {
  const std::string dir = TestTempDir("cli_progress_tty");
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "? " + std::to_string(i) + "\n";
  WriteFileBytes(dir + "/big.prg", text);
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::vector<const char*> argv = {VRKPP_CLI_PATH, "--no-std-header", "big.prg", nullptr};
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0 || dup2(slave, 2) < 0) _exit(127);
    close(master);
    execv(VRKPP_CLI_PATH, const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  close(slave);
  std::string shown;
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
  close(master);
  const int raw = WaitFor(pid);
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  // Each repaint is some 45 bytes; every 17th line would be 5900 of them.
  EXPECT_LT(shown.size(), 64u * 1024) << "repainted " << shown.size() / 45 << " times or so";
  EXPECT_NE(shown.find("File: big.prg Line:100001"), std::string::npos) << Visible(shown.substr(0, 400));
}

}  // namespace
