// The output buffer: tidying before a marker, the marker texts, and the
// bytes of the written ".ppo" file.
#include <gtest/gtest.h>

#include <string>
#include "source/output.h"
#include "test_support.h"
#include "vrkpp/vrkgen.h"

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
  const std::string named = "cannot write output file '" + path + "' (";  // then the system's reason
  EXPECT_EQ(diagnostics.messages[0].substr(0, named.size()), named);
  EXPECT_GT(diagnostics.messages[0].size(), named.size() + 1);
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
    EXPECT_EQ(diagnostics.messages[0],
              "cannot write output file '" + name + "' (it is the source '" + dir + "/p.ppo' being read)");
    EXPECT_EQ(ReadFileBytes(dir + "/p.ppo"), "the source\n");
    OutputDelete(out);
  }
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
