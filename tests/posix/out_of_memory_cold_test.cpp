// Running out of memory from a cold start: each failing request is tried in
// a child process of its own, forked before the library has done anything,
// so that the requests that only a first run makes (the pools, the caches,
// the first blocks of everything) fail too. Each child stops cleanly, then
// runs once more without failure, hands its outcome to the parent and, under
// the sanitizers, is checked for leaks when it exits.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include "out_of_memory_support.h"
#include "test_support.h"
#include "vrkpp/vrkpp.h"

namespace {

enum ChildExit : int {
  ChildFailedCleanly = 0,  // the request failed, the run stopped, the next run was whole
  ChildNotReached = 10,    // the run made fewer requests
  ChildWrong = 11,         // a check failed
};

// A family's run, and whether a failed one shows that it stopped: the
// stand-alone family through a result, the compiler family through its
// report.
struct Family {
  OutOfMemoryOutcome (*run)(const std::string& dir);
  bool (*stopped)(const OutOfMemoryOutcome& failed, bool reported);
};

OutOfMemoryOutcome StandAloneRun(const std::string& dir) { return OutOfMemoryStandAloneRun(dir); }

bool StandAloneStopped(const OutOfMemoryOutcome& failed, bool) {
  for (int r : failed.results)
    if (r != VRKPP_OK) return true;
  return false;
}

OutOfMemoryOutcome CompilerRun(const std::string& dir) {
  bool written = false;
  OutOfMemoryOutcome o = OutOfMemoryCompilerRun(dir, written);
  if (o.results.size() > 2 && o.results[2] == 0 && written) o.results.push_back(-1);  // a file without a text
  return o;
}

bool CompilerStopped(const OutOfMemoryOutcome& failed, bool reported) {
  for (int r : failed.results)
    if (r == -1) return false;
  return reported;
}

// In the child: request n fails (none for 0); then a run without failure,
// whose outcome goes to `dir`/outcome.txt.
[[noreturn]] void Child(const Family& family, long n, const std::string& dir) {
  OutOfMemoryReportsBegin();
  OutOfMemoryOutcome failed;
  const bool reached = OutOfMemoryRunFailingAt(n, [&] { failed = family.run(dir); });
  const bool reported = OutOfMemoryReported();
  WriteFileBytes(dir + "/outcome.txt", OutOfMemoryOutcomeText(family.run(dir)));
  OutOfMemoryReportsEnd();
  if (n > 0 && !reached) std::exit(ChildNotReached);
  if (n > 0 && !family.stopped(failed, reported)) std::exit(ChildWrong);
  std::exit(ChildFailedCleanly);  // exit, not _exit: the leak check runs
}

int RunChild(const Family& family, long n, const std::string& dir) {
  const pid_t pid = fork();
  if (pid == 0) Child(family, n, dir);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void EveryRequestFailsFromColdStart(const Family& family, const std::string& name) {
  const std::string dir = TestTempDir("oom_cold_" + name);
  OutOfMemoryWriteFiles(dir);
  ScopedWorkingDirectory cwd(dir);
  ASSERT_EQ(RunChild(family, 0, dir), ChildFailedCleanly);
  const std::string clean = ReadFileBytes(dir + "/outcome.txt");
  ASSERT_NE(clean.find("QOut( \"hello\", (1 + 1) , 2 )"), std::string::npos) << clean;
  long n = 1;
  for (;; ++n) {
    SCOPED_TRACE("request " + std::to_string(n));
    const int exit = RunChild(family, n, dir);
    if (exit == ChildNotReached) break;
    ASSERT_EQ(exit, ChildFailedCleanly);
    ASSERT_EQ(ReadFileBytes(dir + "/outcome.txt"), clean);
  }
  EXPECT_GT(n, 50);  // the run asks for many blocks: the loop went through them
}

TEST(OutOfMemoryCold, EveryRequestOfTheStandAloneFamilyFailsInTurn) {
  EveryRequestFailsFromColdStart({StandAloneRun, StandAloneStopped}, "standalone");
}

TEST(OutOfMemoryCold, EveryRequestOfTheCompilerFamilyFailsInTurn) {
  EveryRequestFailsFromColdStart({CompilerRun, CompilerStopped}, "compiler");
}

}  // namespace
