// The jobserver module against pools of tokens made here: an inherited
// pipe ("R,W") and a named pipe ("fifo:PATH"), as make makes them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include "cli/cli_jobserver.h"
#include "test_support.h"

namespace {

// The tokens left in the pool, read without waiting (and put back).
int TokensIn(int readEnd, int writeEnd) {
  int flags = fcntl(readEnd, F_GETFL);
  fcntl(readEnd, F_SETFL, flags | O_NONBLOCK);
  char buffer[64];
  ssize_t n = read(readEnd, buffer, sizeof buffer);
  fcntl(readEnd, F_SETFL, flags);
  if (n <= 0) return 0;
  EXPECT_EQ(write(writeEnd, buffer, static_cast<std::size_t>(n)), n);
  return static_cast<int>(n);
}

TEST(Jobserver, MakeflagsNameTheAuthLastGiven) {
  const struct {
    const char* makeflags;
    const char* auth;
  } cases[] = {
      {nullptr, ""},
      {"", ""},
      {"s -j", ""},
      {"-j4 --jobserver-auth=3,4", "3,4"},
      {" --jobserver-fds=5,6 -j", "5,6"},
      {"-j --jobserver-auth=fifo:/tmp/GMfifo7 --jobserver-auth=8,9", "8,9"},
      {"-j --jobserver-auth=fifo:/tmp/GMfifo7", "fifo:/tmp/GMfifo7"},
      {"--jobserver-auth=", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CliJobserverAuth(c.makeflags), c.auth) << (c.makeflags ? c.makeflags : "null");
}

// Three processes allowed by two tokens and the implicit one; a fourth
// waits; each token goes back when its process has been reaped, and all of
// them when the run ends early.
void ExpectTokensFollowTheProcesses(const std::string& auth, int readEnd, int writeEnd) {
  ASSERT_EQ(write(writeEnd, "++", 2), 2);
  {
    CliJobserver jobs;
    jobs.auth = auth;
    EXPECT_TRUE(CliJobserverTake(jobs, 0));  // the first needs none
    EXPECT_EQ(TokensIn(readEnd, writeEnd), 2);
    EXPECT_TRUE(CliJobserverTake(jobs, 1));
    EXPECT_TRUE(CliJobserverTake(jobs, 2));
    EXPECT_EQ(TokensIn(readEnd, writeEnd), 0);
    EXPECT_FALSE(CliJobserverTake(jobs, 3)) << "no token is free";
    CliJobserverGive(jobs, 2);  // one of three ended
    EXPECT_EQ(TokensIn(readEnd, writeEnd), 1);
    EXPECT_TRUE(CliJobserverTake(jobs, 2));
    EXPECT_EQ(TokensIn(readEnd, writeEnd), 0);
  }  // ended with three running: every token is given back
  EXPECT_EQ(TokensIn(readEnd, writeEnd), 2);
}

TEST(Jobserver, InheritedPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ExpectTokensFollowTheProcesses(std::to_string(fds[0]) + "," + std::to_string(fds[1]), fds[0], fds[1]);
  close(fds[0]);
  close(fds[1]);
}

TEST(Jobserver, NamedPipe) {
  const std::string fifo = TestTempDir("jobserver_fifo") + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int readEnd = open(fifo.c_str(), O_RDWR);
  ASSERT_GE(readEnd, 0);
  ExpectTokensFollowTheProcesses("fifo:" + fifo, readEnd, readEnd);
  close(readEnd);
}

// A pool that cannot be reached (descriptors make did not hand on, or that
// are no pipes): one process at a time, never more.
TEST(Jobserver, UnreachableAllowsOneAtATime) {
  for (const char* auth : {"250,251", "0,1x", "fifo:/nonexistent/fifo"}) {
    CliJobserver jobs;
    jobs.auth = auth;
    EXPECT_TRUE(CliJobserverTake(jobs, 0)) << auth;
    EXPECT_FALSE(CliJobserverTake(jobs, 1)) << auth;
  }
  CliJobserver none;  // no jobserver: -j alone decides
  EXPECT_TRUE(CliJobserverTake(none, 7));
}

}  // namespace
