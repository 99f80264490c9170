// Loading sources, reading them character by character, and the include
// operation with its search, its nesting limit and its line markers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include "source/context.h"
#include "interface/driver.h"
#include "scan/line_scanner.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "source/source_file.h"
#include "test_support.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

using namespace std::literals;

namespace {

// The text a file loads as, or "<unreadable>".
std::string LoadedText(const std::string& bytes) {
  // The same file is overwritten on each call, so the loaded text must be taken before the next
  // one.
  std::string path = TestTempDir("load") + "/f.prg";
  WriteFileBytes(path, bytes);
  SourceGuard source(SourceCreateForFile(path.c_str()));
  if (!SourceLoad(source.held)) return "<unreadable>";
  // Built from the two pointers and not as a C string, so a NUL left inside the text would show up
  // as a difference.
  return std::string(source.held->buffer, source.held->end);
}

TEST(SourceLoad, NormalisesTheEndOfTheText) {
  // The bytes are string views because some rows contain NULs; as plain C strings "x\0\0" would
  // shrink to "x" and test nothing. The end of the text is always brought to one newline: the
  // three newlines and the Ctrl-Z after "a" are all dropped and a single newline is put back.
  struct Case { std::string_view bytes; const char* text; } cases[] = {
      {""sv, "     \n"},                  // an empty file is one line of five blanks
      {"a"sv, "a\n"},                      // no final newline
      {"a\n"sv, "a\n"},
      {"a\n\n\n\x1A"sv, "a\n"},            // trailing newlines and Ctrl-Z dropped
      {"\n\n\n"sv, "\n"},                  // only newlines: a single newline
      {"a\r\nb\r\n"sv, "a\nb\n"},          // CR LF read as LF
      {"a\rb\n"sv, "a\rb\n"},              // a lone CR stays
      {"x\0\0"sv, "x\n"},                  // trailing NULs dropped
      {"\xEF\xBB\xBF#define A\n"sv, "#define A\n"},  // a UTF-8 byte-order mark is not text
      {"a\xEF\xBB\xBF\n"sv, "a\xEF\xBB\xBF\n"},   // only at the very start
      {"? '\xE9\xC3\xA9'\n"sv, "? '\xE9\xC3\xA9'\n"},  // Latin-1 and UTF-8 bytes stay
  };
  for (const Case& c : cases) {
    std::string bytes(c.bytes);
    EXPECT_EQ(LoadedText(bytes), c.text) << Visible(bytes);
  }
}

// A NUL byte inside the text is dropped and its line noted once; the lines
// are reported up to a given line, each once.
TEST(SourceLoad, NulBytesAreDroppedAndTheirLinesNoted) {
  std::string path = TestTempDir("load_nul") + "/n.prg";
  WriteFileBytes(path, "a\0b\0\nc\n\0\0d\n\0\n"s);
  SourceGuard source(SourceCreateForFile(path.c_str()));
  ASSERT_EQ(SourceLoad(source.held), 1);
  EXPECT_EQ(std::string(source.held->buffer, source.held->end), "ab\nc\nd\n");  // the last NUL ends the text
  ASSERT_EQ(source.held->nulLineCount, 2u);
  EXPECT_EQ(source.held->nulLines[0], 1);
  EXPECT_EQ(source.held->nulLines[1], 3);
  DiagnosticCapture diagnostics;
  // Reports take their file name from the context and not from the source record, so it has to be
  // set first.
  SetCurrentFileName("n.prg");
  SourceReportNuls(source.held, 2);
  EXPECT_EQ(diagnostics.Lines(), "n.prg:1: warning PP116\n");
  SourceReportNuls(source.held, 2);  // reported once
  SourceReportNuls(source.held, 9);
  EXPECT_EQ(diagnostics.Lines(), "n.prg:1: warning PP116\nn.prg:3: warning PP116\n");
}

TEST(SourceLoad, EmptyFileRecord) {
  std::string path = TestTempDir("load_empty") + "/e.prg";
  WriteFileBytes(path, "");
  SourceGuard source(SourceCreateForFile(path.c_str()));
  ASSERT_EQ(SourceLoad(source.held), 1);
  // Counts the five blanks that stand in for the empty file, not the newline after them.
  EXPECT_EQ(source.held->fileSize, 5u);
  EXPECT_EQ(source.held->line, 1);
  EXPECT_EQ(source.held->flags, kSourceClosed);  // the stream is closed once the text is in memory
}

// Creating a source does not touch the outcome: a bad path shows only when the text is loaded. A
// directory exists, so it must fail at reading and not at the search.
TEST(SourceLoad, MissingFileAndDirectoryAreUnreadable) {
  std::string dir = TestTempDir("load_missing");
  SourceGuard missing(SourceCreateForFile((dir + "/nothing.prg").c_str()));
  EXPECT_EQ(SourceLoad(missing.held), 0);
  SourceGuard directory(SourceCreateForFile(dir.c_str()));
  EXPECT_EQ(SourceLoad(directory.held), 0);
}

TEST(SourceLoad, UTF16TextIsRefusedWithItsReason) {
  std::string dir = TestTempDir("load_utf16");
  WriteFileBytes(dir + "/le.prg", "\xFF\xFE#\0d\0\n\0");
  WriteFileBytes(dir + "/be.prg", "\xFE\xFF\0#\0d\0\n");
  for (const char* name : {"/le.prg", "/be.prg"}) {
    SourceGuard source(SourceCreateForFile((dir + name).c_str()));
    // Starts empty so that the text compared below can only come from the load. The reason is
    // optional; the other tests load without one.
    char reason[kReasonCapacity] = "";
    EXPECT_EQ(SourceLoad(source.held, reason, sizeof reason), 0);
    EXPECT_STREQ(reason, "it is UTF-16 text (it starts with a UTF-16 byte-order mark); save it as 8-bit text");
    // A refused file leaves no half-loaded text behind.
    EXPECT_EQ(source.held->buffer, nullptr);
  }
}

// Reading a newline moves the line count up and pushing it back moves it down again, so the line
// goes 1, 2, 1, 2 here. Without the step back a newline read twice would be counted twice. The end
// of the text gives -1.
TEST(SourceRead, NextCharPushBackAndLineCount) {
  SourceGuard s(SourceCreateForText("a\nb", 1));
  SourcePushBack(s.held);  // at the start: nothing happens
  EXPECT_EQ(SourceNextChar(s.held), 'a');
  EXPECT_EQ(SourceNextChar(s.held), '\n');
  EXPECT_EQ(s.held->line, 2);
  SourcePushBack(s.held);
  EXPECT_EQ(s.held->line, 1);
  EXPECT_EQ(SourceNextChar(s.held), '\n');
  EXPECT_EQ(SourceNextChar(s.held), 'b');
  EXPECT_EQ(SourceNextChar(s.held), -1);
}

TEST(SourceRead, TextSourceHasTwoNulsAndNoName) {
  SourceGuard s(SourceCreateForText("xy", 0));
  EXPECT_EQ(s.held->name, nullptr);
  EXPECT_EQ(s.held->line, 0);
  EXPECT_EQ(s.held->loadedSize, 2u);
  // The end pointer stands right after the text and excludes both NULs, so a scan may look one
  // character past the end without leaving the buffer.
  EXPECT_EQ(s.held->end - s.held->buffer, 2);
  EXPECT_EQ(s.held->buffer[2], '\0');
  EXPECT_EQ(s.held->buffer[3], '\0');
}

// A buffer of 4 takes 3 characters and the closing NUL, so "abcdef" needs two calls, and its
// newline a third. That third call returns 1 with an empty string, which means a line end was
// read; only the 0 at the end means there is no more text.
TEST(SourceRead, ReadLineCopiesAtMostSizeMinusOne) {
  SourceGuard s(SourceCreateForText("abcdef\ngh\n", 1));
  char line[4] = "zz";
  EXPECT_EQ(SourceReadLine(s.held, line, 1), 0);  // size below 2
  EXPECT_STREQ(line, "zz");
  EXPECT_EQ(SourceReadLine(s.held, line, sizeof line), 1);
  EXPECT_STREQ(line, "abc");  // the rest of the line stays unread
  EXPECT_EQ(SourceReadLine(s.held, line, sizeof line), 1);
  EXPECT_STREQ(line, "def");  // full again: the newline is still unread
  EXPECT_EQ(s.held->line, 1);
  EXPECT_EQ(SourceReadLine(s.held, line, sizeof line), 1);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(s.held->line, 2);
  EXPECT_EQ(SourceReadLine(s.held, line, sizeof line), 1);
  EXPECT_STREQ(line, "gh");
  EXPECT_EQ(SourceReadLine(s.held, line, sizeof line), 0);
}

// All 600 blanks are skipped, but the shared buffer keeps just 510. It is emptied first so that
// blanks from earlier reading are not counted, and again afterwards so that these do not reach a
// later test.
TEST(SourceRead, SkipBlanksCollectsAtMost510) {
  std::string text(600, ' ');
  text += "x";
  SourceGuard s(SourceCreateForText(text.c_str(), 1));
  gContext->source.pendingBlanks[0] = '\0';
  EXPECT_EQ(SourceSkipBlanks(s.held, ScanLineStart, 1), 1);
  EXPECT_EQ(SourcePeek(s.held), 'x');
  EXPECT_EQ(std::string(gContext->source.pendingBlanks).size(), 510u);
  gContext->source.pendingBlanks[0] = '\0';
}

// Returns 1 although nothing was skipped, so the result does not tell whether the position moved.
TEST(SourceRead, SkipBlanksKeepBlanksModeStopsAtBlank) {
  SourceGuard s(SourceCreateForText(" x", 1));
  EXPECT_EQ(SourceSkipBlanks(s.held, ScanKeepBlanks, 0), 1);
  EXPECT_EQ(SourcePeek(s.held), ' ');
}

// Include tests run with an output and the compiler's error reporting.
class Include : public testing::Test {
 protected:
  // Each test gets a directory named after itself and works inside it, so the short names in the
  // tests resolve there. The output and the include depth live in the shared context and are set
  // anew, since an earlier test may have left them in any state.
  void SetUp() override {
    InitOptions();
    OptionNew(OptQuiet, const_cast<char*>("Q"), 1, 0);
    DriverConnectLayers();
    dir = TestTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    cwd = std::make_unique<ScopedWorkingDirectory>(dir);
    output = OutputCreate(nullptr);
    gContext->output.current = output;
    gContext->source.includeDepth = 0;
    SetCurrentFileName("main.prg");
  }
  // The context lets go of the output before it is deleted, so it never points at freed memory.
  // The include directories are global and would otherwise be searched by the next test.
  void TearDown() override {
    gContext->output.current = nullptr;
    OutputDelete(output);
    IncludeDirsClear();
    cwd.reset();
  }
  std::string Text() const { return std::string(output->text->bytes, output->text->count); }
  std::string dir;
  std::unique_ptr<ScopedWorkingDirectory> cwd;
  OutputBuffer* output = nullptr;
};

// The newlines at the end of the output shrink to one before the first marker. The text of the
// file follows its marker on the same line, and the closing marker names the line and file to go
// back to.
TEST_F(Include, MarkersFrameTheFileAndRestoreTheName) {
  WriteFileBytes("a.ch", "A\n");
  OutputPutString(output, "x\n\n\n\n");
  // The name passed is the context's own current name, which changes while a.ch is being read, so
  // the include has to keep a copy for the way back.
  EXPECT_EQ(SourceInclude("a.ch", gContext->source.currentFileName, 7), 1);
  EXPECT_EQ(Text(), "x\n#line 1 \"a.ch\"@\"a.ch\" A\n#line 7 \"main.prg\" ");
  EXPECT_STREQ(gContext->source.currentFileName, "main.prg");  // also when CurrentFileName itself was passed
  EXPECT_EQ(gContext->source.currentLine, 7);
  EXPECT_EQ(gContext->source.includeDepth, 0);
}

// h.ch exists both here and in d1, and the one here wins. only.ch is missing here and in d1, so
// the search goes on to d2; its marker gives the path found and then the name as it was asked for.
TEST_F(Include, WorkingDirectoryBeforeIncludeDirectories) {
  std::filesystem::create_directories("d1");
  std::filesystem::create_directories("d2");
  WriteFileBytes("h.ch", "HERE\n");
  WriteFileBytes("d1/h.ch", "D1\n");
  WriteFileBytes("d2/only.ch", "D2\n");
  DMM_addIncludePath(const_cast<char*>("d1"));
  DMM_addIncludePath(const_cast<char*>("d2"));
  SourceInclude("h.ch", "main.prg", 1);
  EXPECT_NE(Text().find("HERE"), std::string::npos);
  EXPECT_EQ(Text().find("D1"), std::string::npos);
  SourceInclude("only.ch", "main.prg", 2);
  EXPECT_NE(Text().find("#line 1 \"" + JoinedPath("d2", "only.ch") + "\"@\"only.ch\" D2"), std::string::npos) << Visible(Text());
}

// PP507 means nothing was found, PP508 that something was found but could not be read. Neither
// case may write a line marker, so the output stays empty.
TEST_F(Include, MissingAndUnreadableFilesAreReported) {
  std::filesystem::create_directories("adir");
  DiagnosticCapture diagnostics;
  EXPECT_EQ(SourceInclude("none.ch", "main.prg", 3), 0);
  EXPECT_EQ(SourceInclude("adir", "main.prg", 4), 0);  // exists, cannot be read
  EXPECT_EQ(diagnostics.Lines(), "main.prg:3: error PP507\nmain.prg:4: error PP508\n");
  ASSERT_EQ(diagnostics.messages.size(), 2u);
  EXPECT_EQ(diagnostics.messages[1], "cannot open or read include file 'adir' (it is a directory)");
  EXPECT_EQ(Text(), "");
}

// f1 is level 1 and each file includes the next, so f16 is the last one accepted. The refusal is
// reported at the line in f16 that asks for f17, and the depth must unwind to 0 through all
// sixteen levels.
TEST_F(Include, SixteenLevelsNestAndTheSeventeenthIsRefused) {
  for (int i = 1; i <= 17; ++i) {
    std::string body = i < 17 ? "#include \"f" + std::to_string(i + 1) + ".ch\"\n" : "DEEP\n";
    WriteFileBytes("f" + std::to_string(i) + ".ch", body);
  }
  DiagnosticCapture diagnostics;
  SourceInclude("f1.ch", "main.prg", 1);
  EXPECT_EQ(diagnostics.Lines(), "f16.ch:1: error PP512\n");
  EXPECT_EQ(Text().find("DEEP"), std::string::npos);
  EXPECT_NE(Text().find("@\"f16.ch\""), std::string::npos);
  EXPECT_EQ(gContext->source.includeDepth, 0);
}

// A directory of 2000 characters cannot be joined with the name within the path limit. It is
// passed over, not cut short, and the search ends as an ordinary file not found.
TEST_F(Include, PathsTooLongForTheSearchAreSkipped) {
  std::string longDir(2000, 'd');
  DMM_addIncludePath(longDir.data());
  DiagnosticCapture diagnostics;
  EXPECT_EQ(SourceInclude("x.ch", "main.prg", 1), 0);
  EXPECT_EQ(diagnostics.Numbers(), std::vector<int>{507});
}

}  // namespace
