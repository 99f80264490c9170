// The output buffer: tidying before a marker, the marker texts, the line
// count it keeps, and the bytes of the written ".ppo" file.
#include <gtest/gtest.h>

#include <string>
#include "source/output.h"
#include "test_support.h"
#include "vrkpp/vrkgen.h"

namespace {

// Copies the text by its count, not up to a NUL, and before OutputDelete, since the result must
// outlive the buffer. The name is never opened because nothing here calls OutputWrite.
std::string Tidied(const std::string& text) {
  OutputBuffer* out = OutputCreate("x.ppo");
  OutputPutString(out, text.c_str());
  OutputTidyNewlines(out);
  std::string result(out->text->bytes, out->text->count);
  OutputDelete(out);
  return result;
}

// A text of newlines alone becomes empty instead of keeping one, and blank lines inside the text
// stay: "a\n\nb\n\n" loses only its last newline.
TEST(Output, TidyingCutsTrailingNewlinesToOne) {
  EXPECT_EQ(Tidied("x\n\n\n\n"), "x\n");
  EXPECT_EQ(Tidied("x\n"), "x\n");
  EXPECT_EQ(Tidied("\n\n\n"), "");
  EXPECT_EQ(Tidied(""), "");
  EXPECT_EQ(Tidied("x"), "x");
  EXPECT_EQ(Tidied("a\n\nb\n\n"), "a\n\nb\n");
}

// A null name is accepted and reads back as an empty string.
TEST(Output, MarkersEndInABlankWithoutNewline) {
  OutputBuffer* out = OutputCreate(nullptr);
  EXPECT_STREQ(out->outputName, "");
  OutputOpeningMarker(out, "inc/a.ch", "a.ch");
  OutputClosingMarker(out, 12, "main.prg");
  EXPECT_EQ(std::string(out->text->bytes, out->text->count),
            "#line 1 \"inc/a.ch\"@\"a.ch\" #line 12 \"main.prg\" ");
  OutputDelete(out);
}

std::string TextOf(const OutputBuffer* out) { return std::string(out->text->bytes, out->text->count); }

// Each line kept appends one line end and moves the output one source line
// on; text, even with a line end in it, moves nothing.
TEST(OutputLines, KeepingALineMovesTheCountAndTextDoesNot) {
  OutputBuffer* out = OutputCreate(nullptr);
  OutputLinesFollow(out, 7);
  OutputPutString(out, "a\nb");
  EXPECT_EQ(OutputLine(out), 7);
  OutputKeepLine(out);
  OutputKeepLines(out, 2);
  EXPECT_EQ(OutputLine(out), 10);
  EXPECT_EQ(TextOf(out), "a\nb\n\n\n");
  OutputKeepLine(nullptr);  // tolerated
  EXPECT_EQ(OutputLine(nullptr), 0);
  OutputDelete(out);
}

// A pad counts the lines kept since its mark, not the line-end bytes.
TEST(OutputLines, APadKeepsTheLinesNotYetKeptSinceItsMark) {
  struct Case {
    int keptBefore;   // lines kept after the mark, before the pad
    unsigned lines;   // lines the reader took
    const char* text; // what stands after the mark then
  };
  const Case cases[] = {{0, 0, ""}, {0, 3, "\n\n\n"}, {1, 3, "x\n\n\n"}, {3, 3, "x\n\n\n"}, {4, 2, "x\n\n\n\n"}};
  for (const Case& c : cases) {
    OutputBuffer* out = OutputCreate(nullptr);
    OutputPutString(out, "before\n");  // a line end in text: not counted
    const OutputMark mark = OutputMarkHere(out);
    if (c.keptBefore > 0) OutputPutChar(out, 'x');
    OutputKeepLines(out, static_cast<std::uint32_t>(c.keptBefore));
    OutputPadLines(out, mark, c.lines);
    EXPECT_EQ(TextOf(out).substr(mark.size), c.text) << c.keptBefore << " kept, " << c.lines << " taken";
    OutputDelete(out);
  }
}

TEST(OutputLines, OnlyLineEndsSinceAMark) {
  OutputBuffer* out = OutputCreate(nullptr);
  OutputPutString(out, "x\n\n");
  const OutputMark mark = OutputMarkHere(out);
  EXPECT_TRUE(OutputOnlyLineEndsSince(out, mark));  // nothing written
  OutputKeepLines(out, 2);
  EXPECT_TRUE(OutputOnlyLineEndsSince(out, mark));
  OutputPutChar(out, 'y');
  EXPECT_FALSE(OutputOnlyLineEndsSince(out, mark));
  OutputTidyNewlines(out);  // "y" stays: nothing cut
  EXPECT_FALSE(OutputOnlyLineEndsSince(out, mark));
  EXPECT_FALSE(OutputOnlyLineEndsSince(nullptr, mark));
  OutputDelete(out);

  OutputBuffer* cut = OutputCreate(nullptr);
  OutputPutString(cut, "x\n\n\n");
  const OutputMark late = OutputMarkHere(cut);
  OutputTidyNewlines(cut);  // below the mark
  EXPECT_FALSE(OutputOnlyLineEndsSince(cut, late));
  OutputDelete(cut);
}

// A directive inside a statement line: its trailing line ends after the
// mark go, those before it stay, and the output is on the mark's line again.
TEST(OutputLines, DroppingLineEndsGoesBackToTheMarksLine) {
  OutputBuffer* out = OutputCreate(nullptr);
  OutputLinesFollow(out, 4);
  OutputKeepLine(out);
  const OutputMark mark = OutputMarkHere(out);
  OutputPutString(out, "#line 9");
  OutputKeepLines(out, 2);
  OutputDropLineEndsSince(out, mark);
  EXPECT_EQ(TextOf(out), "\n#line 9");
  EXPECT_EQ(OutputLine(out), 5);
  OutputKeepLine(out);
  OutputDropLineEndsSince(out, OutputMarkHere(out));  // nothing after the mark: nothing dropped
  EXPECT_EQ(TextOf(out), "\n#line 9\n");
  OutputDelete(out);
}

// A line end for a reader's last line keeps a line while the reader took
// more line ends than were kept since its mark; otherwise it stands for no
// source line, and the count stays.
TEST(OutputLines, ALineEndBeyondTheLinesReadStandsForNone) {
  OutputBuffer* out = OutputCreate(nullptr);
  OutputLinesFollow(out, 1);
  OutputMark mark = OutputMarkHere(out);
  OutputEndLineOf(out, mark, 1);  // one taken, none kept: kept now
  EXPECT_EQ(OutputLine(out), 2);
  mark = OutputMarkHere(out);
  OutputKeepLine(out);            // a continuation kept the one line taken
  OutputEndLineOf(out, mark, 1);
  EXPECT_EQ(OutputLine(out), 3);
  OutputEndLineOf(out, OutputMarkHere(out), 0);  // a text that ended without a line end
  EXPECT_EQ(OutputLine(out), 3);
  EXPECT_EQ(TextOf(out), "\n\n\n\n");
  OutputDelete(out);
}

// A marker names the line the text after it is on.
TEST(OutputLines, MarkersSetTheLine) {
  OutputBuffer* out = OutputCreate(nullptr);
  OutputLinesFollow(out, 30);
  OutputOpeningMarker(out, "a.ch", "a.ch");
  EXPECT_EQ(OutputLine(out), 1);
  OutputKeepLines(out, 5);
  OutputClosingMarker(out, 12, "main.prg");
  EXPECT_EQ(OutputLine(out), 12);
  OutputDelete(out);
}

TEST(OutputLines, InsertingPutsTheTextAtItsPlaceAndKeepsTheCount) {
  struct Case {
    long long at;
    const char* text;
  };
  const Case cases[] = {{0, "c; ab\ncd"}, {3, "ab\nc; cd"}, {5, "ab\ncdc; "}, {6, "ab\ncdc; "}, {-1, "ab\ncdc; "}};
  for (const Case& c : cases) {
    OutputBuffer* out = OutputCreate(nullptr);
    OutputPutString(out, "ab");
    OutputKeepLine(out);
    OutputPutString(out, "cd");
    const std::int32_t line = OutputLine(out);
    OutputInsertAt(out, c.at, "c; ", 3);
    EXPECT_EQ(TextOf(out), c.text) << "at " << c.at;
    EXPECT_EQ(OutputLine(out), line);
    OutputDelete(out);
  }
}

// A longer name is shortened, not refused: of 300 characters the first 255 stay.
TEST(Output, NameIsCutTo255) {
  std::string name(300, 'n');
  OutputBuffer* out = OutputCreate(name.c_str());
  EXPECT_EQ(std::string(out->outputName), std::string(255, 'n'));
  OutputDelete(out);
}

// The buffer holds bare newlines and the CR is added on writing, so 4 characters become 6 bytes.
TEST(Output, FileHasCrLfLineEnds) {
  std::string path = TestTempDir("output_file") + "/a.ppo";
  OutputBuffer* out = OutputCreate(path.c_str());
  OutputPutString(out, "a\nb\n");
  OutputWrite(out, nullptr);
  EXPECT_EQ(ReadFileBytes(path), "a\r\nb\r\n");
  OutputDelete(out);
}

// The reason's wording depends on the system, so only the text before it is compared; the length
// check then requires at least one character besides the closing parenthesis.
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

// After the release the caller owns the text and frees it with CodeBufDelete, which also nulls the
// caller's pointer.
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
