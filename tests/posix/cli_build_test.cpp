// The command-line host in the builds and on the file systems of POSIX
// machines: make and CMake + Ninja projects rebuild exactly the outputs
// whose headers changed, a run ended by SIGTERM leaves no partial output,
// include names fall back across letter case, and inputs that are no
// regular files are refused.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <regex>
#include <thread>
#include <sstream>
#include <string>
#include <vector>
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Runs a shell command in `dir`; its exit status, its output in `out`.
int Shell(const std::string& dir, const std::string& command, std::string* out = nullptr) {
  std::string full = "cd '" + dir + "' && " + command + " 2>&1";
  std::FILE* pipe = popen(full.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  int raw = pclose(pipe);
  if (out != nullptr) *out = text;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Gives a file the current time, newer than every output built before.
// Makes `path` newer than everything written before: file times follow a
// clock that moves a few milliseconds at a time, so a file written in the
// same step would otherwise keep the same time, and make would see nothing
// to do.
void Touch(const std::string& path) {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  utime(path.c_str(), nullptr);
}

// Three programs: a.prg and b.prg include common.ch, c.prg includes
// only.ch through a directory given with -I.
void WriteProject(const std::string& dir) {
  fs::create_directories(dir + "/inc");
  WriteFileBytes(dir + "/a.prg", "#include \"common.ch\"\n? COMMON\n");
  WriteFileBytes(dir + "/b.prg", "#include \"common.ch\"\n? COMMON + 1\n");
  WriteFileBytes(dir + "/c.prg", "#include \"only.ch\"\n? ONLY\n");
  WriteFileBytes(dir + "/common.ch", "#define COMMON 1\n");
  WriteFileBytes(dir + "/inc/only.ch", "#define ONLY 3\n");
}

// The .ppo names a build's output mentions as rebuilt ("BUILD x.ppo"),
// sorted.
std::string Rebuilt(const std::string& log) {
  std::vector<std::string> found;
  std::regex built("BUILD ([a-z]+\\.ppo)");
  for (std::sregex_iterator it(log.begin(), log.end(), built), end; it != end; ++it) found.push_back((*it)[1].str());
  std::sort(found.begin(), found.end());
  std::string names;
  for (const std::string& n : found) names += n + " ";
  return names;
}

// Builds the project of WriteProject in `dir` with `build` four times: all
// three outputs, none, those of common.ch after it changed, that of
// only.ch after it changed.
void ExpectExactRebuilds(const std::string& dir, const std::string& sources, const std::string& build) {
  const struct {
    const char* touched;
    const char* rebuilt;
  } steps[] = {{nullptr, "a.ppo b.ppo c.ppo "}, {nullptr, ""}, {"common.ch", "a.ppo b.ppo "}, {"inc/only.ch", "c.ppo "}};
  for (const auto& step : steps) {
    if (step.touched != nullptr) Touch(sources + "/" + step.touched);
    std::string log;
    ASSERT_EQ(Shell(dir, build, &log), 0) << log;
    EXPECT_EQ(Rebuilt(log), step.rebuilt) << (step.touched != nullptr ? step.touched : "(nothing touched)");
  }
}

TEST(CliBuild, MakeRebuildsExactlyTheOutputsOfAChangedHeader) {
  const std::string dir = TestTempDir("cli_make");
  WriteProject(dir);
  WriteFileBytes(dir + "/Makefile",
                 "VRKPP = " + std::string(VRKPP_CLI_PATH) +
                     "\nall: a.ppo b.ppo c.ppo\n"
                     "%.ppo: %.prg\n"
                     "\t@echo BUILD $@\n"
                     "\t@$(VRKPP) -q -MMD -MP -I inc -o $@ $<\n"
                     "-include $(wildcard *.d)\n");
  ExpectExactRebuilds(dir, dir, "make");
  EXPECT_EQ(ReadFileBytes(dir + "/c.d"), "c.ppo: c.prg \\\n  inc/only.ch\n\ninc/only.ch:\n");
  std::string log;
  // A header that is gone: -MP's phony target keeps make going, and the
  // run that then fails leaves no output for the next make to trust.
  WriteFileBytes(dir + "/c.prg", "? 3\n");
  fs::remove(dir + "/inc/only.ch");
  ASSERT_EQ(Shell(dir, "make", &log), 0) << log;
  EXPECT_EQ(Rebuilt(log), "c.ppo ");
  WriteFileBytes(dir + "/a.prg", "#include \"none.ch\"\n");
  Touch(dir + "/a.prg");
  EXPECT_NE(Shell(dir, "make", &log), 0);
  EXPECT_FALSE(fs::exists(dir + "/a.ppo"));
  EXPECT_NE(Shell(dir, "make", &log), 0) << "the failed output is made again, not taken as done";
}

TEST(CliBuild, CMakeAndNinjaRebuildThroughTheDepfile) {
  const std::string dir = TestTempDir("cli_cmake");
  WriteProject(dir + "/src");
  WriteFileBytes(dir + "/src/CMakeLists.txt",
                 "cmake_minimum_required(VERSION 3.20)\n"
                 "project(ppo NONE)\n"
                 "set(VRKPP " + std::string(VRKPP_CLI_PATH) + ")\n"
                 "foreach(name a b c)\n"
                 "  add_custom_command(OUTPUT ${name}.ppo\n"
                 "    COMMAND ${CMAKE_COMMAND} -E echo BUILD ${name}.ppo\n"
                 "    COMMAND ${VRKPP} -q -MD -MF ${name}.ppo.d -MT ${name}.ppo -I ${CMAKE_SOURCE_DIR}/inc\n"
                 "            -o ${name}.ppo ${CMAKE_SOURCE_DIR}/${name}.prg\n"
                 "    DEPENDS ${CMAKE_SOURCE_DIR}/${name}.prg\n"
                 "    DEPFILE ${name}.ppo.d)\n"
                 "  list(APPEND outputs ${name}.ppo)\n"
                 "endforeach()\n"
                 "add_custom_target(ppo ALL DEPENDS ${outputs})\n");
  std::string log;
  ASSERT_EQ(Shell(dir, "cmake -S src -B out -G Ninja", &log), 0) << log;
  ExpectExactRebuilds(dir, dir + "/src", "cmake --build out");
  EXPECT_EQ(ReadFileBytes(dir + "/out/c.ppo"),
            "#line 1 \"STD.CH\"@\"STD.CH\" \r\n#line 1 \"" + dir + "/src/c.prg\" #line 1 \"" + dir +
                "/src/inc/only.ch\"@\"only.ch\" \r\n#line 1 \"" + dir + "/src/c.prg\" \r\nQOut( 3 )\r\n");
}

// A run ended by SIGTERM at any moment leaves the output as it was or
// whole, never cut short, and no temporary file beside it.
TEST(CliBuild, SigtermNeverLeavesAPartialOutput) {
  const std::string dir = TestTempDir("cli_sigterm");
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "? \"line\", " + std::to_string(i) + "\n";
  WriteFileBytes(dir + "/p.prg", big);
  ASSERT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "-q p.prg"), 0);
  const std::string whole = ReadFileBytes(dir + "/p.ppo");
  ASSERT_GT(whole.size(), big.size());
  for (int delayMs : {0, 2, 10, 30, 80, 200}) {
    WriteFileBytes(dir + "/p.ppo", "an old output\r\n");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      execl(VRKPP_CLI_PATH, VRKPP_CLI_PATH, "-q", "p.prg", static_cast<char*>(nullptr));
      _exit(127);
    }
    usleep(static_cast<useconds_t>(delayMs) * 1000);
    kill(pid, SIGTERM);
    int raw = 0;
    waitpid(pid, &raw, 0);
    const std::string now = ReadFileBytes(dir + "/p.ppo");
    EXPECT_TRUE(now == whole || now == "an old output\r\n") << delayMs << " ms: " << now.size() << " bytes";
    for (const auto& entry : fs::directory_iterator(dir))  // nor a temporary file
      EXPECT_TRUE(entry.path().filename() == "p.prg" || entry.path().filename() == "p.ppo" ||
                  entry.path().filename() == "err.txt")
          << entry.path();
  }
}

TEST(CliBuild, IncludeNamesFallBackAcrossLetterCase) {
  const std::string dir = TestTempDir("cli_case");
  fs::create_directories(dir + "/Sub");
  WriteFileBytes(dir + "/Sub/Defs.ch", "#define FOUND 1\n");
  WriteFileBytes(dir + "/p.prg", "#include \"SUB\\DEFS.CH\"\n? FOUND\n");
  std::string out;
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header -o - p.prg", &out), 0) << ReadTextFile(dir + "/err.txt");
  EXPECT_EQ(out, "#line 1 \"Sub/Defs.ch\"@\"SUB\\DEFS.CH\" \n#line 1 \"p.prg\" \n? 1\n");
  // Two entries that differ only in case: neither is taken.
  WriteFileBytes(dir + "/Sub/DEFS.ch", "#define FOUND 2\n");
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header -o - p.prg", &out), 1);
  const std::string err = ReadTextFile(dir + "/err.txt");
  EXPECT_TRUE(err.find("Sub/DEFS.ch and Sub/Defs.ch") != std::string::npos ||
              err.find("Sub/Defs.ch and Sub/DEFS.ch") != std::string::npos)
      << err;
  EXPECT_NE(err.find("[PP511]"), std::string::npos) << err;
  // An exact match is always taken first.
  WriteFileBytes(dir + "/q.prg", "#include \"Sub/DEFS.ch\"\n? FOUND\n");
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header -o - q.prg", &out), 0);
  EXPECT_NE(out.find("? 2"), std::string::npos) << out;
}

// An include name written with "\" is found with "/" in its place; the
// dependency rule names that file, so make finds it and rebuilds nothing
// on the next run (the line marker keeps the name as written).
TEST(CliBuild, BackslashIncludesNameTheFileFoundInTheRule) {
  const std::string dir = TestTempDir("cli_backslash");
  fs::create_directories(dir + "/inc/ui");
  WriteFileBytes(dir + "/inc/ui/colors.ch", "#define RED 1\n");
  WriteFileBytes(dir + "/p.prg", "#include \"ui\\colors.ch\"\n? RED\n");
  WriteFileBytes(dir + "/Makefile", "all: p.ppo\n%.ppo: %.prg\n\t@echo BUILD $@\n\t@" + std::string(VRKPP_CLI_PATH) +
                                        " -q -MMD -MP --no-std-header -I inc -o $@ $<\n-include p.d\n");
  std::string log;
  ASSERT_EQ(Shell(dir, "make", &log), 0) << log;
  EXPECT_EQ(Rebuilt(log), "p.ppo ");
  EXPECT_EQ(ReadFileBytes(dir + "/p.d"), "p.ppo: p.prg \\\n  inc/ui/colors.ch\n\ninc/ui/colors.ch:\n");
  EXPECT_NE(ReadFileBytes(dir + "/p.ppo").find("#line 1 \"inc/ui\\colors.ch\"@\"ui\\colors.ch\" "), std::string::npos);
  ASSERT_EQ(Shell(dir, "make", &log), 0) << log;
  EXPECT_EQ(Rebuilt(log), "") << "a second make rebuilds nothing";
  Touch(dir + "/inc/ui/colors.ch");
  ASSERT_EQ(Shell(dir, "make", &log), 0) << log;
  EXPECT_EQ(Rebuilt(log), "p.ppo ");
}

// Run by make -j, vrkpp -j takes a token of make's jobserver for each
// process beyond its first and gives every one back: make ends without
// complaint (it reports lost or extra tokens), with every output made, for
// the pipe make 4.3 hands to rules marked "+" and for a named pipe.
TEST(CliBuild, MakeJobserverTokensAreTakenAndGivenBack) {
  const std::string dir = TestTempDir("cli_jobserver_make");
  std::string names;
  for (char c = 'a'; c <= 'l'; ++c) {
    WriteFileBytes(dir + "/" + c + ".prg", std::string("? \"") + c + "\"\n");
    names += std::string(" ") + c + ".prg";
  }
  WriteFileBytes(dir + "/Makefile", "all: one two\none two:\n\t+@" + std::string(VRKPP_CLI_PATH) +
                                        " -q -j 8 --no-std-header" + names + "\n");
  std::string log;
  ASSERT_EQ(Shell(dir, "make -j3", &log), 0) << log;
  EXPECT_EQ(log, "");
  for (char c = 'a'; c <= 'l'; ++c) EXPECT_EQ(ReadFileBytes(dir + "/" + c + ".ppo"), std::string("? \"") + c + "\"\r\n");
  // The rule not marked "+": make 4.3 closes the pipe, and vrkpp says so
  // and runs one file at a time.
  WriteFileBytes(dir + "/Makefile", "all:\n\t@" + std::string(VRKPP_CLI_PATH) + " -q -j 8 --no-std-header" + names + "\n");
  ASSERT_EQ(Shell(dir, "make -j3 2>&1 | grep -v '^make'", &log), 0) << log;
  // (make 4.4 hands a named pipe to every rule: then nothing is said.)
  EXPECT_TRUE(log.empty() || log.find("the jobserver of MAKEFLAGS cannot be reached") != std::string::npos) << log;
  for (char c = 'a'; c <= 'l'; ++c) EXPECT_TRUE(fs::exists(dir + "/" + c + ".ppo"));
}

TEST(CliBuild, InputsThatAreNoRegularFilesAreRefused) {
  const std::string dir = TestTempDir("cli_inputs");
  ASSERT_EQ(mkfifo((dir + "/fifo.prg").c_str(), 0600), 0);
  WriteFileBytes(dir + "/locked.prg", "x\n");
  chmod((dir + "/locked.prg").c_str(), 0);
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "fifo.prg"), 2);
  EXPECT_NE(ReadTextFile(dir + "/err.txt").find("cannot read fifo.prg: is not a regular file"), std::string::npos);
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "/dev/null"), 2);
  EXPECT_NE(ReadTextFile(dir + "/err.txt").find("cannot read /dev/null: is not a regular file"), std::string::npos);
  if (geteuid() != 0) {  // root reads any file
    EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "locked.prg"), 2);
    EXPECT_NE(ReadTextFile(dir + "/err.txt").find("cannot read locked.prg: Permission denied"), std::string::npos)
        << ReadTextFile(dir + "/err.txt");
  }
}

// Standard input and output: the source from "-", the text to "-", and
// what the run prints (trace, #stdout) kept off the text.
TEST(CliBuild, StandardInputAndOutput) {
  const std::string dir = TestTempDir("cli_stdio");
  std::string out;
  EXPECT_EQ(Shell(dir, "(printf '#stdout hello\\n? 1\\n#include \"none.ch\"\\n' | " + std::string(VRKPP_CLI_PATH) +
                           " --no-std-header --trace -o - - 2>err.txt)", &out), 1);
  EXPECT_EQ(out, "\n? 1\n\n");
  const std::string err = ReadTextFile(dir + "/err.txt");
  EXPECT_NE(err.find("hello"), std::string::npos) << err;
  EXPECT_NE(err.find("<stdin>:3: error: cannot find include file 'none.ch' [PP507]"), std::string::npos) << err;
  // With the standard header, the markers name the source "<stdin>".
  EXPECT_EQ(Shell(dir, "printf 'CLS\\n' | " + std::string(VRKPP_CLI_PATH) + " -q -", &out), 0);
  EXPECT_NE(out.find("#line 1 \"<stdin>\" "), std::string::npos) << out;
}

// Standard input is read up to its limit: an endless stream ends with a
// clear error (no output, no temporary file left), and one within the limit
// is read whole.
TEST(CliBuild, StandardInputIsReadUpToItsLimit) {
  const std::string dir = TestTempDir("cli_stdin_limit");
  WriteFileBytes(dir + "/out.ppo", "stale\n");
  std::string out;
  EXPECT_EQ(Shell(dir, "(" + std::string(VRKPP_CLI_PATH) + " --no-std-header -o out.ppo - < /dev/zero 2>err.txt)", &out), 2);
  EXPECT_NE(ReadTextFile(dir + "/err.txt").find("vrkpp: standard input is longer than 64 MiB, the most that is read"),
            std::string::npos)
      << ReadTextFile(dir + "/err.txt");
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.ppo"));
  EXPECT_EQ(Shell(dir, "(head -c 1000000 /dev/zero | tr '\\0' 'x' | " + std::string(VRKPP_CLI_PATH) +
                           " --no-std-header -o - - 2>err.txt) | wc -c", &out), 0);
  EXPECT_EQ(std::stoul(out), 0u) << out;  // one line far too long: 523 and no text, not a cut-off read
  EXPECT_NE(ReadTextFile(dir + "/err.txt").find("<stdin>:1: error: "), std::string::npos) << ReadTextFile(dir + "/err.txt");
}

// A file name in a one-byte encoding is reported in UTF-8 too: as Latin-1
// in JSON, and percent-encoded from its UTF-8 in a SARIF location.
TEST(CliBuild, ALatin1FileNameIsReportedInUtf8) {
  const std::string dir = TestTempDir("cli_latin1_name");
  WriteFileBytes(dir + "/caf\xE9.prg", "#include \"none.ch\"\n");
  const std::string run = "(" + std::string(VRKPP_CLI_PATH) + " --no-std-header -o - 'caf\xE9.prg' ";
  std::string out;
  EXPECT_EQ(Shell(dir, run + "--diagnostics-format=json 2>err.txt)", &out), 1);
  std::string err = ReadTextFile(dir + "/err.txt");
  EXPECT_NE(err.find("{\"file\":\"caf\xC3\xA9.prg\",\"line\":1,"), std::string::npos) << err;
  EXPECT_EQ(Shell(dir, run + "--diagnostics-format=sarif 2>err.txt)", &out), 1);
  err = ReadTextFile(dir + "/err.txt");
  EXPECT_NE(err.find("\"uri\":\"caf%C3%A9.prg\""), std::string::npos) << err;
}

// NO_COLOR turns colour off only when it is not empty, and only where no
// --color was given; standard error a terminal (through script).
TEST(CliBuild, NoColorOnlyWhenNotEmptyAndNoColorOption) {
  const std::string dir = TestTempDir("cli_no_color");
  WriteFileBytes(dir + "/bad.prg", "#include \"none.ch\"\n");
  const std::string coloured = "\033[1;31merror:\033[0m";
  const struct {
    const char* environment;
    const char* options;
    bool colour;
  } cases[] = {
      {"NO_COLOR=1", "", false},        {"NO_COLOR=", "", true}, {"", "", true},
      {"NO_COLOR=1", "--color", true},  {"NO_COLOR=1", "--color=always", true},
      {"NO_COLOR=1", "--color=auto", true}, {"", "--color=never", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.environment) + " " + c.options);
    std::string out;
    std::string command = std::string(c.environment) + " " + VRKPP_CLI_PATH + " --no-std-header " + c.options + " bad.prg";
    EXPECT_EQ(Shell(dir, "script -qec 'env -u NO_COLOR " + command + "' /dev/null", &out), 1);
    EXPECT_NE(out.find("bad.prg:1:"), std::string::npos) << out;
    EXPECT_EQ(out.find(coloured) != std::string::npos, c.colour) << out;
  }
  // Not a terminal: no colour unless asked for.
  std::string out;
  EXPECT_EQ(Shell(dir, "NO_COLOR= " + std::string(VRKPP_CLI_PATH) + " --no-std-header bad.prg", &out), 1);
  EXPECT_EQ(out, "bad.prg:1: error: cannot find include file 'none.ch' [PP507]\n");
}

// Files run in parallel write their diagnostics whole: every line of the
// run's standard error is one diagnostic.
TEST(CliBuild, ParallelDiagnosticsNeverShareALine) {
  const std::string dir = TestTempDir("cli_parallel");
  std::string files;
  for (int f = 0; f < 8; ++f) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "#include \"missing" + std::to_string(i) + ".ch\"\n";
    WriteFileBytes(dir + "/p" + std::to_string(f) + ".prg", text);
    files += " p" + std::to_string(f) + ".prg";
  }
  EXPECT_EQ(RunProgramIn(dir, VRKPP_CLI_PATH, "--no-std-header -j 8" + files), 1);
  std::istringstream lines(ReadTextFile(dir + "/err.txt"));
  const std::regex diagnostic(R"(p[0-7]\.prg:[0-9]+: error: cannot find include file 'missing[0-9]+\.ch' \[PP507\])");
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) EXPECT_TRUE(std::regex_match(line, diagnostic)) << line;
  EXPECT_EQ(count, 8 * 200);
}

}  // namespace

namespace {

// An output that names a FIFO or a device is written into it, never
// replaced by a file (as root, renaming over /dev/null would replace the
// device).
TEST(CliBuild, OutputsToAFifoAreWrittenIntoIt) {
  const std::string dir = TestTempDir("cli_fifo_output");
  WriteFileBytes(dir + "/p.prg", "a\nb\n");
  ASSERT_EQ(mkfifo((dir + "/out.fifo").c_str(), 0600), 0);
  std::string log;
  EXPECT_EQ(Shell(dir, "{ cat out.fifo > got.txt & " + std::string(VRKPP_CLI_PATH) +
                           " --no-std-header -o out.fifo p.prg; wait; }", &log), 0) << log;
  EXPECT_EQ(ReadFileBytes(dir + "/got.txt"), "a\r\nb\r\n");
  struct stat info;
  ASSERT_EQ(stat((dir + "/out.fifo").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
