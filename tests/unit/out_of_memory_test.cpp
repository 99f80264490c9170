// Running out of memory is a clean stop. A small run of each family makes
// every request to the heap fail in turn, the first, the second, ... until
// a run no longer reaches the failing one: each run must end with its stop
// value (or 4015, or the compiler family's null), a report that says "out of
// memory", no output file, no exception out of an export and, under the
// sanitizers, no leak; and a run without failure right after it must give
// exactly what the first one gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include "out_of_memory_support.h"
#include "test_support.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkpp.h"

namespace {

using Outcome = OutOfMemoryOutcome;

class OutOfMemory : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestTempDir(std::string("oom_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    OutOfMemoryWriteFiles(dir_);
    cwd_ = std::make_unique<ScopedWorkingDirectory>(dir_);
    OutOfMemoryReportsBegin();
  }
  void TearDown() override {
    Vk2HeapFailAt(0);
    OutOfMemoryReportsEnd();
    PreProcessorUninstall();
    UninstallPreProcessor();
    InitOptions();
    cwd_.reset();
  }
  std::string dir_;
  std::unique_ptr<ScopedWorkingDirectory> cwd_;
};

TEST_F(OutOfMemory, EveryFailingRequestStopsTheStandAloneFamilyCleanly) {
  const Outcome clean = OutOfMemoryStandAloneRun(dir_);
  ASSERT_EQ(clean.results, (std::vector<int>{VRKPP_OK, VRKPP_OK, VRKPP_OK, VRKPP_OK}));
  ASSERT_NE(clean.text.find("QOut( \"hello\", (1 + 1) , 2 )"), std::string::npos) << clean.text;
  long n = 1;
  for (;; ++n) {
    SCOPED_TRACE("request " + std::to_string(n));
    Outcome failed;
    if (!OutOfMemoryRunFailingAt(n, [&] { failed = OutOfMemoryStandAloneRun(dir_); })) break;
    // The first call that did not succeed ran out of memory; what an
    // installation that stopped half way gives later is a result too.
    bool stopped = false;
    for (int r : failed.results) {
      if (!stopped && r != VRKPP_OK) {
        EXPECT_TRUE(r == kOutOfMemoryStop || r == VRKPP_SETUP_FAILURE) << r;
      }
      EXPECT_TRUE(r == VRKPP_OK || r == VRKPP_SETUP_FAILURE || (r >= 1 && r <= 27)) << r;
      stopped = stopped || r != VRKPP_OK;
    }
    EXPECT_TRUE(stopped) << "a failed request went unnoticed";
    // The file call that stopped wrote nothing.
    if (failed.results[1] != VRKPP_OK) {
      EXPECT_EQ(failed.text.substr(0, failed.text.find('|')), "");
    }
    Vk2TakeStop(nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(OutOfMemoryStandAloneRun(dir_), clean);
    if (HasFailure()) break;
  }
  EXPECT_GT(n, 50);  // the run asked for many blocks: the loop went through them
}

TEST_F(OutOfMemory, EveryFailingRequestStopsTheCompilerFamilyCleanly) {
  bool written = false;
  const Outcome clean = OutOfMemoryCompilerRun(dir_, written);
  ASSERT_EQ(clean.results, (std::vector<int>{1, 1, 1, 1}));
  ASSERT_TRUE(written);
  ASSERT_NE(clean.text.find("QOut( \"hello\", (1 + 1) , 2 )"), std::string::npos) << clean.text;
  long n = 1;
  for (;; ++n) {
    SCOPED_TRACE("request " + std::to_string(n));
    Outcome failed;
    OutOfMemoryReportsBegin();
    if (!OutOfMemoryRunFailingAt(n, [&] { failed = OutOfMemoryCompilerRun(dir_, written); })) break;
    EXPECT_TRUE(OutOfMemoryReported()) << "no report that memory ran out";
    // A stopped call gives no text and writes no file.
    if (failed.results.size() > 2 && failed.results[2] == 0) {
      EXPECT_FALSE(written);
    }
    EXPECT_EQ(OutOfMemoryCompilerRun(dir_, written), clean);
    if (HasFailure()) break;
  }
  EXPECT_GT(n, 50);
}

}  // namespace
