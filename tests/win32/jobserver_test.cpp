// The jobserver module against make's pool on Windows: a named semaphore,
// one count a token.
#include <gtest/gtest.h>

#include <windows.h>
#include <string>
#include "cli/cli_jobserver.h"

namespace {

// The tokens left in the pool (taken and given back to count them).
int TokensIn(HANDLE semaphore) {
  int count = 0;
  while (WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0) ++count;
  if (count > 0) ReleaseSemaphore(semaphore, count, nullptr);
  return count;
}

TEST(Jobserver, NamedSemaphore) {
  const std::string name = "vrkpp_test_jobserver_" + std::to_string(GetCurrentProcessId());
  HANDLE semaphore = CreateSemaphoreA(nullptr, 2, 16, name.c_str());
  ASSERT_NE(semaphore, nullptr);
  {
    CliJobserver jobs;
    jobs.auth = name;
    EXPECT_TRUE(CliJobserverTake(jobs, 0));  // the first needs none
    EXPECT_EQ(TokensIn(semaphore), 2);
    EXPECT_TRUE(CliJobserverTake(jobs, 1));
    EXPECT_TRUE(CliJobserverTake(jobs, 2));
    EXPECT_EQ(TokensIn(semaphore), 0);
    EXPECT_FALSE(CliJobserverTake(jobs, 3)) << "no token is free";
    CliJobserverGive(jobs, 2);
    EXPECT_EQ(TokensIn(semaphore), 1);
    EXPECT_TRUE(CliJobserverTake(jobs, 2));
  }  // every token given back
  EXPECT_EQ(TokensIn(semaphore), 2);
  CloseHandle(semaphore);
}

TEST(Jobserver, UnreachableSemaphoreAllowsOneAtATime) {
  CliJobserver jobs;
  jobs.auth = "vrkpp_test_no_such_semaphore";
  EXPECT_TRUE(CliJobserverTake(jobs, 0));
  EXPECT_FALSE(CliJobserverTake(jobs, 1));
}

}  // namespace
