// The output buffer: tidying before a marker, the marker texts, and the
// bytes of the written ".ppo" file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include "source/output.h"
#include "test_support.h"
#include "vrkgen.h"

namespace {

std::string Tidied(const std::string& text) {
  OutputBuffer* out = OutputCreate("x.ppo");
  OutputPutString(out, text.c_str());
  OutputTidyNewlines(out);
  std::string result(out->text->bytes, out->text->count);
  OutputDelete(out);
  return result;
}

TEST(Output, TidyingCutsTrailingNewlinesToOne) {
  EXPECT_EQ(Tidied("x\n\n\n\n"), "x\n");
  EXPECT_EQ(Tidied("x\n"), "x\n");
  EXPECT_EQ(Tidied("\n\n\n"), "");
  EXPECT_EQ(Tidied(""), "");
  EXPECT_EQ(Tidied("x"), "x");
  EXPECT_EQ(Tidied("a\n\nb\n\n"), "a\n\nb\n");
}

TEST(Output, MarkersEndInABlankWithoutNewline) {
  OutputBuffer* out = OutputCreate(nullptr);
  EXPECT_STREQ(out->outputName, "");
  OutputOpeningMarker(out, "inc/a.ch", "a.ch");
  OutputClosingMarker(out, 12, "main.prg");
  EXPECT_EQ(std::string(out->text->bytes, out->text->count),
            "#line 1 \"inc/a.ch\"@\"a.ch\" #line 12 \"main.prg\" ");
  OutputDelete(out);
}

TEST(Output, NameIsCutTo255) {
  std::string name(300, 'n');
  OutputBuffer* out = OutputCreate(name.c_str());
  EXPECT_EQ(std::string(out->outputName), std::string(255, 'n'));
  OutputDelete(out);
}

TEST(Output, FileHasCrLfLineEnds) {
  std::string path = TestTempDir("output_file") + "/a.ppo";
  OutputBuffer* out = OutputCreate(path.c_str());
  OutputPutString(out, "a\nb\n");
  OutputWrite(out, nullptr);
  EXPECT_EQ(ReadFileBytes(path), "a\r\nb\r\n");
  OutputDelete(out);
}

TEST(Output, UnwritableFileIsError524WithTheReason) {
  std::string path = TestTempDir("output_unwritable") + "/no/such/dir/a.ppo";
  OutputBuffer* out = OutputCreate(path.c_str());
  DiagnosticCapture diagnostics;
  OutputWrite(out, nullptr);
  EXPECT_EQ(diagnostics.Numbers(), std::vector<int>{524});
  ASSERT_EQ(diagnostics.messages.size(), 1u);
  EXPECT_EQ(diagnostics.messages[0], "cannot write output file '" + path + "' (No such file or directory)");
  OutputDelete(out);
}

TEST(Output, TheSourceBeingReadIsNeverOverwritten) {
  std::string dir = TestTempDir("output_over_source");
  WriteFileBytes(dir + "/p.ppo", "the source\n");
  for (std::string name : {dir + "/p.ppo", dir + "/./p.ppo"}) {
    OutputBuffer* out = OutputCreate(name.c_str());
    OutputPutString(out, "output\n");
    DiagnosticCapture diagnostics;
    OutputWrite(out, (dir + "/p.ppo").c_str());
    EXPECT_EQ(diagnostics.Numbers(), std::vector<int>{524}) << name;
    ASSERT_EQ(diagnostics.messages.size(), 1u);
    EXPECT_EQ(diagnostics.messages[0], "cannot write output file '" + name + "' (it is the source being read)");
    EXPECT_EQ(ReadFileBytes(dir + "/p.ppo"), "the source\n");
    OutputDelete(out);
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

TEST(Output, ReleaseHandsOverTheBuffer) {
  OutputBuffer* out = OutputCreate("r");
  OutputPutChar(out, 'z');
  struct CodeBuf* text = OutputRelease(out);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->count, 1u);
  CodeBufDelete(&text);
  EXPECT_EQ(text, nullptr);
}

}  // namespace
