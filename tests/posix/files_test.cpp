// What only a POSIX system can set up: FIFOs, devices and system files as
// sources, a file-size limit and the signal it sends during a write.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "interface/library_state.h"
#include "platform/platform.h"
#include "source/output.h"
#include "source/source_file.h"
#include "test_support.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace {

char* C(const std::string& s) { return const_cast<char*>(s.c_str()); }

// The reason a load of `path` fails, or "<loaded>".
std::string LoadFailure(const std::string& path) {
  SourceGuard source(SourceCreateForFile(path.c_str()));
  char reason[kReasonCapacity] = "";
  if (SourceLoad(source.held, reason, sizeof reason)) return "<loaded>";
  EXPECT_EQ(source.held->buffer, nullptr);
  EXPECT_EQ(source.held->stream, nullptr);
  return reason;
}

TEST(PosixFiles, OnlyRegularFilesAreReadAndNoneIsWaitedOn) {
  std::string dir = TestTempDir("posix_kinds");
  std::string fifo = dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // opening it for reading would wait for a writer
  struct Case { std::string path; std::string reason; } cases[] = {
      {dir + "/nothing.prg", "No such file or directory"},
      {dir, "it is a directory"},
      {fifo, "it is not a regular file"},
      {"/dev/zero", "it is not a regular file"},
      {"/proc/self/status", "it is a system file whose size is not known"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadFailure(c.path), c.reason) << c.path;
}

TEST(PosixFiles, IncludesAndSourcesThatAreNotRegularFilesAreReported) {
  std::string dir = TestTempDir("posix_include");
  ScopedWorkingDirectory cwd(dir);
  ASSERT_EQ(mkfifo("fifo.ch", 0600), 0);
  ASSERT_EQ(mkfifo("fifo.prg", 0600), 0);
  WriteFileBytes("main.prg", "#include \"fifo.ch\"\n#include \"/dev/zero\"\nx\n");
  ASSERT_EQ(InstallPreProcessor(), 1);
  InitOptions();
  OptionNew(OptQuiet, C("Q"), 1, 0);
  OptionNew(OptStdHeader, C("U"), 0, 1);
  OptionSetString(OptStdHeader, nullptr);
  {
    DiagnosticCapture diagnostics;
    struct CodeBuf* text = preprocess(C("main.prg"), 0);
    EXPECT_EQ(diagnostics.Lines(), "main.prg:1: error PP508\nmain.prg:2: error PP508\n");
    ASSERT_EQ(diagnostics.messages.size(), 2u);
    EXPECT_EQ(diagnostics.messages[0], "cannot open or read include file 'fifo.ch' (it is not a regular file)");
    ASSERT_NE(text, nullptr);
    CodeBufDelete(&text);
    EXPECT_EQ(preprocess(C("fifo.prg"), 0), nullptr);
    EXPECT_EQ(diagnostics.messages.back(), "cannot open or read 'fifo.prg' (it is not a regular file)");
  }
  UninstallPreProcessor();
  ASSERT_EQ(PreProcessorInstall(nullptr), VRKPP_OK);
  for (const char* name : {"fifo.prg", "/dev/zero", "/proc/self/status"})
    EXPECT_EQ(PreProcessFile(C(name), C("out.ppo")), VRKPP_SOURCE_UNREADABLE) << name;
  EXPECT_FALSE(std::filesystem::exists("out.ppo"));
  PreProcessorUninstall();
}

TEST(PosixFiles, TheCommandLineRefusesAFifoWithoutWaiting) {
  std::string dir = TestTempDir("posix_cli");
  ASSERT_EQ(mkfifo((dir + "/f.prg").c_str(), 0600), 0);
  for (const char* mode : {"--no-std-header", "--standalone"}) {
    std::string command = "cd '" + dir + "' && '" + VRKPP_CLI_PATH + "' " + mode + " f.prg 2>err.txt";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2) << mode;
  }
}

// The names in `dir` other than `keep`.
std::vector<std::string> OtherFiles(const std::string& dir, const std::string& keep) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename() != keep) names.push_back(entry.path().filename().string());
  return names;
}

// Writes 1 MiB over `path` in a child process whose files may not grow
// past 4 KiB. With SIGXFSZ ignored the write fails (the disk is full as far
// as the child can tell), otherwise the signal kills the child during the
// write. The child's exit status: 0 when it saw one 524 naming the reason.
int WriteBeyondTheFileSizeLimit(const std::string& path, bool ignoreSignal) {
  pid_t child = fork();
  if (child == 0) {
    if (ignoreSignal) signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    OutputBuffer* out = OutputCreate(path.c_str());
    OutputPutString(out, std::string(1 << 20, 'x').c_str());
    DiagnosticCapture diagnostics;
    OutputWrite(out, nullptr);
    bool reported = diagnostics.Numbers() == std::vector<int>{524} &&
                    diagnostics.messages[0].find("(File too large)") != std::string::npos;
    _exit(reported ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(Output, AFailedOrKilledWriteLeavesThePreviousFileAsItWas) {
  std::string dir = TestTempDir("output_full");
  std::string path = dir + "/a.ppo";
  const std::string previous = "previous\r\noutput\r\n";
  WriteFileBytes(path, previous);

  int status = WriteBeyondTheFileSizeLimit(path, true);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "no 524 with the reason";
  EXPECT_EQ(ReadFileBytes(path), previous);
  EXPECT_EQ(OtherFiles(dir, "a.ppo"), std::vector<std::string>{}) << "the temporary file is left";

  status = WriteBeyondTheFileSizeLimit(path, false);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(ReadFileBytes(path), previous);
}

// A target that already holds the text is left in place with its times
// made now (a build tool sees it made again); one that differs, or that a
// replacement would not reproduce (another mode, another name linked to
// it), is replaced.
TEST(Output, ATargetHoldingTheTextAlreadyKeepsItsFileAndGetsNewTimes) {
  const std::string dir = TestTempDir("output_same");
  const std::string path = dir + "/a.ppo";
  auto inode = [&path] {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return info.st_ino;
  };
  auto modified = [&path] {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return info.st_mtim.tv_sec;
  };
  ASSERT_EQ(PlatformWriteText(path.c_str(), "a\nb\n", 4), 1);
  const ino_t first = inode();
  const struct timespec past[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
  ASSERT_EQ(PlatformWriteText(path.c_str(), "a\nb\n", 4), 1);
  EXPECT_EQ(inode(), first);
  EXPECT_GT(modified(), 1000);
  EXPECT_EQ(ReadFileBytes(path), "a\r\nb\r\n");

  ASSERT_EQ(PlatformWriteText(path.c_str(), "a\nbc", 4), 1);  // another text
  EXPECT_EQ(ReadFileBytes(path), "a\r\nbc");
  ASSERT_EQ(PlatformWriteText(path.c_str(), "a\nb", 3), 1);  // a prefix of what is there
  EXPECT_EQ(ReadFileBytes(path), "a\r\nb");

  const mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  const ino_t readOnly = inode();
  ASSERT_EQ(PlatformWriteText(path.c_str(), "a\nb", 3), 1);
  EXPECT_NE(inode(), readOnly);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);

  const std::string other = dir + "/b.ppo";
  ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
  const ino_t linked = inode();
  ASSERT_EQ(PlatformWriteText(path.c_str(), "a\nb", 3), 1);
  EXPECT_NE(inode(), linked);
  EXPECT_EQ(ReadFileBytes(other), "a\r\nb");
  EXPECT_EQ(OtherFiles(dir, "a.ppo"), std::vector<std::string>{"b.ppo"});
}

// Only a regular file is removed; a directory, a FIFO, a symbolic link
// (and the file it leads to) and a device are left as they are.
TEST(PosixFiles, OnlyARegularFileIsRemoved) {
  const std::string dir = TestTempDir("posix_remove");
  WriteFileBytes(dir + "/file", "x");
  WriteFileBytes(dir + "/behind", "y");
  std::filesystem::create_directory(dir + "/dir");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("behind", (dir + "/link").c_str()), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(mknod((dir + "/device").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
  }
  EXPECT_EQ(PlatformRemoveRegularFile((dir + "/file").c_str()), 1);
  EXPECT_FALSE(std::filesystem::exists(dir + "/file"));
  for (const char* kept : {"dir", "fifo", "link", "device", "missing"})
    EXPECT_EQ(PlatformRemoveRegularFile((dir + "/" + kept).c_str()), 0) << kept;
  EXPECT_EQ(ReadFileBytes(dir + "/behind"), "y");
  std::vector<std::string> left = OtherFiles(dir, "");
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = {"behind", "dir", "fifo", "link"};
  if (root) expected.insert(expected.begin() + 1, "device");
  EXPECT_EQ(left, expected);
}

// The stand-alone family's stop names the system's reason: a full device.
TEST(PosixFiles, AStandAloneStopKeepsTheSystemsReason) {
  const std::string dir = TestTempDir("posix_full_device");
  WriteFileBytes(dir + "/p.prg", "x := 1\n");
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--standalone -o /dev/full p.prg"), 1);
  const std::string err = ReadTextFile(dir + "/err.txt");
  EXPECT_NE(err.find("stopped by error PP524 at p.prg: cannot write output file '/dev/full' (No space left on device)"),
            std::string::npos)
      << err;
  struct stat device {};
  EXPECT_EQ(stat("/dev/full", &device), 0);
  EXPECT_TRUE(S_ISCHR(device.st_mode)) << "the failed output's removal took the device";
}

}  // namespace
