// Running out of memory is a clean stop. A small run of each family makes
// every request to the heap fail in turn, the first, the second, ... until
// a run no longer reaches the failing one: each run must end with its stop
// value (or 4015, or the compiler family's null), a report that says "out of
// memory", no output file, no exception out of an export and, under the
// sanitizers, no leak; and a run without failure right after it must give
// exactly what the first one gave.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include "directives/collect.h"
#include "platform/platform.h"
#include "source/diagnostics.h"
#include "test_support.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

namespace fs = std::filesystem;

namespace {

char* C(const std::string& s) { return const_cast<char*>(s.c_str()); }

constexpr int kOutOfMemoryStop = ErrNoRecord - kStopValueBase;

// A header and a source that reach every kind of allocation: definitions,
// rules of each kind, an include, a conditional, collected text, a TEXT
// block, a required file, captures and the output.
void WriteFiles(const std::string& dir) {
  fs::create_directories(dir + "/inc");
  WriteFileBytes(dir + "/h.ch",
                 "#define GREETING \"hello\"\n"
                 "#command SAY <x> [TO <y>] => QOut( GREETING, <x> [, <y>] )\n"
                 "#xtranslate TWICE(<v>) => (<v> + <v>)\n"
                 "#command TEXT INTO <v> => text literal <v>\n");
  WriteFileBytes(dir + "/inc/i.ch", "#define FROM_INCLUDE 1\n");
  WriteFileBytes(dir + "/p.prg",
                 "#include \"i.ch\"\n"
                 "SAY TWICE(FROM_INCLUDE) TO 2\n"
                 "x := [a b] ; y := GREETING\n"
                 "#ifdef GREETING\n#collect ? 1\n#endif\n"
                 "#procreq \"p.prg\"\n"
                 "TEXT INTO v\nline one\nENDTEXT\n"
                 "#paste\n");
}

std::vector<std::string> gReports;

void CaptureReports(int, int number, const char*, int, const char* message) {
  gReports.push_back(std::to_string(number) + " " + (message != nullptr ? message : ""));
}

bool ReportsSayOutOfMemory() {
  for (const std::string& r : gReports)
    if (r.find("out of memory") != std::string::npos) return true;
  return false;
}

// What one run gave.
struct Outcome {
  std::vector<int> results;
  std::string text;  // the output file, or the compiler's text
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
  for (int r : o.results) *out << r << " ";
  *out << "\n" << Visible(o.text);
}

// Collected text lives from call to call by design, also when a stop came
// between #collect and #paste: each run starts without.
Outcome StandAloneRun(const std::string& dir) {
  CollectResetForTests();
  fs::remove(dir + "/p.ppo");
  Outcome o;
  PlatformSetEnvironment("INCLUDE", C(dir + "/inc"));
  o.results.push_back(PreProcessorInstall(C("h.ch")));
  o.results.push_back(PreProcessFile(C("p.prg"), C("p.ppo")));
  char out[256] = {};
  o.results.push_back(PreProcessLine(C("SAY TWICE(3)"), out, sizeof out - 1));
  o.results.push_back(PreProcessorUninstall());
  o.text = ReadFileBytes(dir + "/p.ppo") + "|" + out;
  PlatformSetEnvironment("INCLUDE", nullptr);
  return o;
}

Outcome CompilerRun(const std::string& dir, bool& fileWritten) {
  CollectResetForTests();
  fs::remove(dir + "/p.ppo");
  Outcome o;
  const int installed = InstallPreProcessor();
  o.results.push_back(installed);
  fileWritten = false;
  if (!installed) return o;
  InitOptions();
  OptionNew(OptNoError, C("NOERROR"), 0, 0);
  OptionNew(OptQuiet, C("Q"), 1, 0);
  OptionNew(OptStdHeader, C("U"), 0, 1);
  OptionSetString(OptStdHeader, C("h.ch"));
  DMM_addIncludePath(C(dir + "/inc"));
  o.results.push_back(DMM_defineIdent(C("FROM_HOST"), C("1")));
  struct CodeBuf* text = preprocess(C("p.prg"), 1);
  o.results.push_back(text != nullptr ? 1 : 0);
  if (text != nullptr) o.text.assign(text->bytes, text->count);
  CodeBufDelete(&text);
  o.results.push_back(UninstallPreProcessor());
  fileWritten = fs::exists(dir + "/p.ppo");
  return o;
}

// Makes the nth request fail during `run`; false when the run made fewer
// than n requests.
template <typename Run>
bool RunFailingAt(long n, Run run) {
  gReports.clear();
  Vk2HeapFailAt(n);
  run();
  const bool reached = Vk2HeapFailed() != 0;
  Vk2HeapFailAt(0);
  return reached;
}

class OutOfMemory : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestTempDir(std::string("oom_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    WriteFiles(dir_);
    cwd_ = std::make_unique<ScopedWorkingDirectory>(dir_);
    Vk2SetReportSink(CaptureReports);
  }
  void TearDown() override {
    Vk2HeapFailAt(0);
    Vk2SetReportSink(nullptr);
    PreProcessorUninstall();
    UninstallPreProcessor();
    InitOptions();
    cwd_.reset();
  }
  std::string dir_;
  std::unique_ptr<ScopedWorkingDirectory> cwd_;
};

TEST_F(OutOfMemory, EveryFailingRequestStopsTheStandAloneFamilyCleanly) {
  const Outcome clean = StandAloneRun(dir_);
  ASSERT_EQ(clean.results, (std::vector<int>{VRKPP_OK, VRKPP_OK, VRKPP_OK, VRKPP_OK}));
  ASSERT_NE(clean.text.find("QOut( \"hello\", (1 + 1) , 2 )"), std::string::npos) << clean.text;
  long n = 1;
  for (;; ++n) {
    SCOPED_TRACE("request " + std::to_string(n));
    Outcome failed;
    if (!RunFailingAt(n, [&] { failed = StandAloneRun(dir_); })) break;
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
    EXPECT_EQ(StandAloneRun(dir_), clean);
    if (HasFailure()) break;
  }
  EXPECT_GT(n, 50);  // the run asked for many blocks: the loop went through them
}

TEST_F(OutOfMemory, EveryFailingRequestStopsTheCompilerFamilyCleanly) {
  bool written = false;
  const Outcome clean = CompilerRun(dir_, written);
  ASSERT_EQ(clean.results, (std::vector<int>{1, 1, 1, 1}));
  ASSERT_TRUE(written);
  ASSERT_NE(clean.text.find("QOut( \"hello\", (1 + 1) , 2 )"), std::string::npos) << clean.text;
  long n = 1;
  for (;; ++n) {
    SCOPED_TRACE("request " + std::to_string(n));
    Outcome failed;
    if (!RunFailingAt(n, [&] { failed = CompilerRun(dir_, written); })) break;
    EXPECT_TRUE(ReportsSayOutOfMemory()) << (gReports.empty() ? "no report" : gReports.back());
    // A stopped call gives no text and writes no file.
    if (failed.results.size() > 2 && failed.results[2] == 0) {
      EXPECT_FALSE(written);
    }
    EXPECT_EQ(CompilerRun(dir_, written), clean);
    if (HasFailure()) break;
  }
  EXPECT_GT(n, 50);
}

}  // namespace
