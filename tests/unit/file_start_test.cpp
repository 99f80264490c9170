// Every file starts clean: a file that leaves something open at its end (a
// TEXT statement that opened no block, a block without ENDTEXT, a continued
// last line, a comment or string left open, a conditional block, a broken
// definition, a stop inside an include) changes nothing for the file that
// comes after it in the same process, in either family. Each golden source
// is run alone and after each such file, and must give the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include "cli/cli.h"
#include "golden_support.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A file that leaves one kind of thing open at its end, with the headers it
// includes. None defines anything that stays in force, so that the file
// after it has nothing to inherit but what the library keeps by design.
struct Leaver {
  const char* name;
  const char* text;
  const char* header;  // "stops.ch", or null
};

const Leaver kLeavers[] = {
    {"text_to", "TEXT TO x\n", nullptr},
    {"text_into_inactive", "#ifdef NOPE\nTEXT INTO v\n#endif\n", nullptr},
    {"text_block", "text QOut,e\nline one\n", nullptr},
    {"continuation", "x := 1 ;\n", nullptr},
    {"comment", "x := 1\n   /* open\n", nullptr},
    {"string", "? \"open\n", nullptr},
    {"conditional", "#ifndef NOPE\nx := 1\n", nullptr},
    {"parameters", "#define LEAVER_F(a\n", nullptr},
    {"clause", "#command LEAVER_C [a => b\n", nullptr},
    {"stop_in_include", "#include \"stops.ch\"\n? 2\n", "TEXT INTO v\n   /* x */ #include \"nothere.ch\"\n? \"open\n"},
};

std::string LeaverPath(const Leaver& leaver, const std::string& dir) {
  fs::create_directories(dir);
  if (leaver.header != nullptr) WriteFileBytes(dir + "/stops.ch", leaver.header);
  const std::string path = dir + "/" + leaver.name + ".prg";
  WriteFileBytes(path, leaver.text);
  return path;
}

// Runs the host with `args`; gives its exit status and what it wrote on
// standard error.
int RunHost(std::vector<std::string> args, std::string* messages = nullptr) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = VrkppMain(static_cast<int>(argv.size()), argv.data());
  const std::string written = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  if (messages != nullptr) *messages = written;
  return status;
}

// What the stand-alone family gave for main.prg: its result as the host
// tells it, its messages and the output file.
struct StandAloneRun {
  int status;
  std::string messages;
  std::string ppo;
};

// Runs main.prg, after `leaver` when it is not null, in one stand-alone
// installation, in a copy of case `name`'s directory.
StandAloneRun RunStandAlone(const std::string& name, const std::string& dir, const Leaver* leaver) {
  fs::remove_all(dir);
  fs::copy(fs::path(VRKPP_GOLDEN_DIR) / name, dir, fs::copy_options::recursive);
  fs::remove(dir + "/main.ppo");
  std::vector<std::string> args = {"vrkpp", "--standalone"};
  if (leaver != nullptr) args.push_back(LeaverPath(*leaver, dir + "/leaver"));
  args.push_back("main.prg");
  StandAloneRun run{};
  std::string messages;
  {
    ScopedWorkingDirectory cwd(dir);
    run.status = RunHost(args, &messages);
  }
  // The main file's messages: those that name it.
  for (std::size_t at = 0; at < messages.size();) {
    std::size_t end = messages.find('\n', at);
    if (end == std::string::npos) end = messages.size();
    const std::string line = messages.substr(at, end - at);
    if (line.find("main.prg") != std::string::npos) run.messages += line + "\n";
    at = end + 1;
  }
  run.ppo = ReadFileBytes(dir + "/main.ppo");
  return run;
}

class FileStartsClean : public testing::TestWithParam<int> {};

// The compiler family, as the host runs it for one file after another in
// one process: each golden source after the leaver still gives exactly its
// golden output and diagnostics.
TEST_P(FileStartsClean, CompilerFamilyGoldenSourcesAfterIt) {
  const Leaver& leaver = kLeavers[GetParam()];
  const std::string dir = TestTempDir(std::string("leaver_c_") + leaver.name);
  const std::string path = LeaverPath(leaver, dir);
  for (const std::string& name : GoldenCases()) {
    SCOPED_TRACE(name);
    {
      ScopedWorkingDirectory cwd(dir);
      RunHost({"vrkpp", "-q", "--no-std-header", "-o", dir + "/leaver.ppo", path});
    }
    ExpectGoldenRun(name, RunGoldenCase(name, dir + "/main.ppo"));
  }
}

// The stand-alone family: the leaver and the golden source in one
// installation, as `vrkpp --standalone a.prg main.prg` runs them, give what
// the golden source gives in an installation of its own. Every source is
// run alone first, before any leaver has run.
TEST_P(FileStartsClean, StandAloneFamilyGoldenSourcesAfterIt) {
  const Leaver& leaver = kLeavers[GetParam()];
  const std::string dir = TestTempDir(std::string("leaver_s_") + leaver.name);
  std::vector<StandAloneRun> alone;
  for (const std::string& name : GoldenCases()) alone.push_back(RunStandAlone(name, dir + "/alone", nullptr));
  std::size_t i = 0;
  for (const std::string& name : GoldenCases()) {
    SCOPED_TRACE(name);
    const StandAloneRun after = RunStandAlone(name, dir + "/after", &leaver);
    EXPECT_EQ(after.messages, alone[i].messages);
    EXPECT_EQ(after.ppo, alone[i].ppo);
    ++i;
  }
}

INSTANTIATE_TEST_SUITE_P(Leavers, FileStartsClean, testing::Range(0, static_cast<int>(std::size(kLeavers))),
                         [](const testing::TestParamInfo<int>& param) { return std::string(kLeavers[param.param].name); });

// The issue's own case: a source that leaves TEXT TO open, then one whose
// unterminated string must still stop the stand-alone call with 525.
TEST(FileStartsCleanCase, TextToLeavesNoSilencedStringBehind) {
  const std::string dir = TestTempDir("leaver_text_to");
  WriteFileBytes(dir + "/a.prg", "TEXT TO x\n");
  WriteFileBytes(dir + "/b.prg", "? 1\n? \"abc\n? 2\n");
  ScopedWorkingDirectory cwd(dir);
  std::string messages;
  EXPECT_EQ(RunHost({"vrkpp", "--standalone", "a.prg", "b.prg"}, &messages), 1);
  EXPECT_NE(messages.find("b.prg: stopped by error PP525 at b.prg:2: "), std::string::npos) << messages;
  EXPECT_FALSE(fs::exists(dir + "/b.ppo"));
}

}  // namespace
