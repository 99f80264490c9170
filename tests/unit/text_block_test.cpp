// TEXT blocks: finding the marker and its fields in a processed line, and
// converting the source lines of a block into output statements.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include "source/context.h"
#include "interface/driver.h"
#include "scan_support.h"
#include "table_support.h"
#include "statements/text_block.h"
#include "vrk_limits.h"

namespace {

// Results of one FindTextMarker call, copied out of its buffers. The marker is kept as an offset
// because the line it points into is gone once Find returns.
struct Found {
  int result = 0;
  long offset = -1;  // of the marker in the line
  std::string field1, field2, field3;
};

// Runs FindTextMarker on a private copy of the text, since the call takes a writable line and the
// tests pass literals.
Found Find(const std::string& text) {
  std::string line = text;
  char* marker = nullptr;
  // The buffers start as empty strings, so a field that the call leaves untouched reads as "" in
  // the comparisons.
  char f1[kTextVariableCapacity] = "", f2[kTextSuffixCapacity] = "", f3[kTextOptionCapacity] = "";
  Found found;
  found.result = FindTextMarker(line.data(), &marker, f1, f2, f3);
  // The pointer is used for the offset after a result of 1 alone; otherwise the offset stays -1,
  // which is what the rows without a marker expect.
  if (found.result == 1) found.offset = marker - line.data();
  found.field1 = f1;
  found.field2 = f2;
  found.field3 = f3;
  return found;
}

TEST(FindTextMarker, TheMarkerCountsAtTheStartOfAStatement) {
  struct Row {
    const char* line;
    int result;
    long offset;
  };
  // Offsets count from the start of the line: in "x := 1 ; text QOut,e" the semicolon is at 7, a
  // blank at 8 and the marker at 9. White space before the marker is passed over, but the marker
  // itself must match exactly, with one blank and in this letter case. In "y text QOut ; text
  // literal v" the first form is found in mid-statement, so the result is 0 although a literal
  // marker follows.
  const Row rows[] = {
      {"text QOut,__TextEnd", 1, 0},     {"  \t\ntext QOut", 1, 4},       {"x := 1 ; text QOut,e", 1, 9},
      {"x;text literal a", 1, 2},        {"x text QOut", 0, -1},          {"x text literal v", 0, -1},
      {"Text QOut", 0, -1},              {"text  QOut", 0, -1},           {"text qout", 0, -1},
      {"TEXT literal v", 0, -1},         {"QOut(\"x\")", 0, -1},          {"", 0, -1},
      // "text QOut" is looked for first, and only where it is found.
      {"text QOut; text literal v", 1, 0}, {"y text QOut ; text literal v", 0, -1},
      {"text literal v ; text QOut", 1, 17},
      {"text x;text literal v", 1, 7},  {"text text QOut", 0, -1},  // a "text " that begins neither
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const Found found = Find(r.line);
    EXPECT_EQ(found.result, r.result);
    EXPECT_EQ(found.offset, r.offset);
  }
}

TEST(FindTextMarker, TheLiteralFormHasThreeFieldsWithoutWhiteSpace) {
  struct Row {
    const char* line;
    const char* field1;
    const char* field2;
    const char* field3;
  };
  // White space is dropped inside a field as well as around it, so "a +\tb" becomes "a+b", while
  // letter case is kept. A fourth field is ignored. The QOut form leaves the three fields empty;
  // its text after the comma is picked up later through the marker pointer.
  const Row rows[] = {
      {"text literal cVar,,ltrim", "cVar", "", "ltrim"},
      {"text literal cVar,CRLF", "cVar", "CRLF", ""},
      {"text literal cVar", "cVar", "", ""},
      {"text literal", "", "", ""},
      {"text literal  c Var , a +\tb , LTRIM , extra", "cVar", "a+b", "LTRIM"},
      {"text literal ,,ltrim,", "", "", "ltrim"},
      {"text QOut,a,b,c", "", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const Found found = Find(r.line);
    EXPECT_EQ(found.result, 1);
    EXPECT_EQ(found.field1, r.field1);
    EXPECT_EQ(found.field2, r.field2);
    EXPECT_EQ(found.field3, r.field3);
  }
}

TEST(FindTextMarker, LongerFieldsAreCutToTheirBuffers) {
  // One character less than the capacity is the longest field that still leaves room for the NUL.
  const std::string v(kTextVariableCapacity - 1, 'v'), s(kTextSuffixCapacity - 1, 's'), o(kTextOptionCapacity - 1, 'o');
  Found fit = Find("text literal " + v + "," + s + "," + o);
  EXPECT_EQ(fit.field1, v);
  EXPECT_EQ(fit.field2, s);
  EXPECT_EQ(fit.field3, o);
  // Each field is one capital letter too long, which shows that the last character is the one
  // dropped. The next field still begins behind its comma, so the excess does not spill over into
  // it.
  Found cut = Find("text literal " + v + "V," + s + "S," + o + "O");
  EXPECT_EQ(cut.field1, v);
  EXPECT_EQ(cut.field2, s);
  EXPECT_EQ(cut.field3, o);
}

class ConvertTextBlockTest : public ScanTest {
 protected:
  // Finds the marker in `line` and converts the block that `text` holds
  // (starting with the rest of the opening line); returns the output.
  std::string Convert(const std::string& line, const std::string& text) {
    // The marker will point into this copy, so the copy has to live until ConvertTextBlock has
    // returned.
    std::string buffer = line;
    char* marker = nullptr;
    char f1[kTextVariableCapacity] = "", f2[kTextSuffixCapacity] = "", f3[kTextOptionCapacity] = "";
    EXPECT_EQ(FindTextMarker(buffer.data(), &marker, f1, f2, f3), 1);
    source_ = Source(text);
    ConvertTextBlock(source_, marker, f1, f2, f3);
    // The result is the whole current output, so a test that calls Convert again must first set
    // the text count back to 0, or the earlier output comes back too.
    return OutputText();
  }
  // The source of the latest Convert call, kept so that a test can check what was left unread and
  // where the line counter stands.
  SourceFile* source_ = nullptr;
};

TEST_F(ConvertTextBlockTest, EachLineBecomesOneStatement) {
  struct Row {
    const char* marker;
    const char* block;
    const char* output;
  };
  const Row rows[] = {
      {"text QOut,__TextEnd", "\nHello\nENDTEXT\n", "Qout(\"Hello\")\n__TextEnd()\n\n"},
      {"text literal cVar,,ltrim", "\n  a\nb'\"\nendtext\n", "cVar := \"a\"\ncVar += [b'\"]\n\n\n"},
      {"text literal cVar,CRLF", "\none\n two\nEndText\n", "cVar := \"one\" + CRLF\ncVar += \" two\" + CRLF\n\n\n"},
      {"text QOut,e", "\nHe said \"hi\"\nENDTEXT\n", "Qout('He said \"hi\"')\ne()\n\n"},
      {"text QOut,e", "\na\"b'c[d]e\nENDTEXT\n", "Qout([a\"b'c[d]e])\ne()\n\n"},
      {"text QOut,e", "\n\t x \nENDTEXT\n", "Qout(\"\t x \")\ne()\n\n"},
      {"text QOut,e", "\n\nENDTEXT\n", "Qout(\"\")\ne()\n\n"},
      {"text QOut", "\nx\nENDTEXT\n", "Qout(\"x\")\n()\n\n"},
      {"text QOut,e", "\nENDTEXT\n", "e()\n\n"},
      {"text literal v,,LTRIM", "\n \t x\nENDTEXT\n", "v := \"x\"\n\n\n"},
      {"text literal v,,ltrimx", "\n x\nENDTEXT\n", "v := \" x\"\n\n\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.marker) + " / " + r.block);
    gContext->output.current->text->count = 0;
    EXPECT_EQ(Convert(r.marker, r.block), r.output);
  }
}

TEST_F(ConvertTextBlockTest, TheClosingTextIsWhatFollowsTheMarkersFirstComma) {
  // Just the first comma separates; the blanks and the second comma belong to the closing text and
  // are copied as they stand.
  EXPECT_EQ(Convert("text QOut, End , more", "\nENDTEXT\n"), " End , more()\n\n");
}

TEST_F(ConvertTextBlockTest, TheRestOfTheOpeningLineIsDiscarded) {
  // " ; junk" stands for what follows the marker on the opening line. Reading stops right behind
  // the ENDTEXT line, so "after" is left for the caller.
  EXPECT_EQ(Convert("text QOut,e", " ; junk\nx\nENDTEXT\nafter\n"), "Qout(\"x\")\ne()\n\n");
  EXPECT_EQ(Rest(source_), "after\n");
}

TEST_F(ConvertTextBlockTest, EndTextAfterBlanksInAnyCaseEndsTheBlock) {
  const char* ends[] = {"ENDTEXT", "endtext", "   EndText now", "\tENDTEXTX", "ENDTEXT;x := 1"};
  for (const char* end : ends) {
    SCOPED_TRACE(end);
    gContext->output.current->text->count = 0;
    EXPECT_EQ(Convert("text QOut,e", std::string("\n") + end + "\nafter\n"), "e()\n\n");
    EXPECT_EQ(Rest(source_), "after\n");
  }
  gContext->output.current->text->count = 0;
  EXPECT_EQ(Convert("text QOut,e", "\nEND TEXT\nENDTEX\n;ENDTEXT\nENDTEXT\n"),
            "Qout(\"END TEXT\")\nQout(\"ENDTEX\")\nQout(\";ENDTEXT\")\ne()\n\n");
}

TEST_F(ConvertTextBlockTest, ABlockWithoutEndTextRunsToTheEndOfTheSource) {
  EXPECT_EQ(Convert("text literal v", "\na\nb\n"), "v := \"a\"\nv += \"b\"\n\n\n");
  EXPECT_EQ(Rest(source_), "");
  gContext->output.current->text->count = 0;
  EXPECT_EQ(Convert("text QOut,e", "\nlast"), "Qout(\"last\")\ne()\n\n");
  gContext->output.current->text->count = 0;
  EXPECT_EQ(Convert("text QOut,e", ""), "e()\n\n");
  // Each block that the end closed is warning 114 at its opening line; one
  // closed by ENDTEXT is not.
  EXPECT_EQ(ReportNumbers(), (std::vector<int>{WarnTextBlockUnclosed, WarnTextBlockUnclosed, WarnTextBlockUnclosed}));
  gContext->output.current->text->count = 0;
  EXPECT_EQ(Convert("text QOut,e", "\nENDTEXT"), "e()\n\n");
  EXPECT_EQ(ReportNumbers().size(), 3u);
}

// Every source line of the block, the opening line's end and ENDTEXT
// included, leaves one output line.
TEST_F(ConvertTextBlockTest, TheBlockKeepsTheLineCount) {
  const std::string output = Convert("text literal v,x", "\na\n\nb\"\nENDTEXT\nafter\n");
  // The counter moves from 1 to 6 over five line ends, and the output has five as well: three
  // statements and two empty lines. This keeps later statements on their source line numbers.
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), source_->line - 1);
  EXPECT_EQ(source_->line, 6);
}

// A line fills the 20480-byte line buffer with 20479 characters; a longer
// one is split, and its rest is the next line of the block, written as a
// statement on the same output line: the lines after the block keep their
// numbers.
TEST_F(ConvertTextBlockTest, ALineLongerThanTheBufferIsSplit) {
  const std::string fits(kStatementCapacity - 1, 'a');
  EXPECT_EQ(Convert("text QOut,e", "\n" + fits + "\nENDTEXT\n"), "Qout(\"" + fits + "\")\ne()\n\n");
  EXPECT_EQ(source_->line, 4);
  gContext->output.current->text->count = 0;
  EXPECT_EQ(Convert("text QOut,e", "\n" + fits + "bc\nENDTEXT\n"), "Qout(\"" + fits + "\") ; Qout(\"bc\")\ne()\n\n");
  EXPECT_EQ(source_->line, 4);
  gContext->output.current->text->count = 0;
  const std::string twice = fits + fits + "z";
  EXPECT_EQ(Convert("text literal v", "\n" + twice + "\nENDTEXT\n"),
            "v := \"" + fits + "\" ; v += \"" + fits + "\" ; v += \"z\"\n\n\n");
  EXPECT_EQ(source_->line, 4);
  // The suffix (a line end's CRLF) follows only the last part of the line.
  gContext->output.current->text->count = 0;
  EXPECT_EQ(Convert("text literal v,CRLF", "\n" + fits + "bc\nd\nENDTEXT\n"),
            "v := \"" + fits + "\" ; v += \"bc\" + CRLF\nv += \"d\" + CRLF\n\n\n");
  // A split line at the end of a text without a line end.
  gContext->output.current->text->count = 0;
  EXPECT_EQ(Convert("text QOut,e", "\n" + fits + "q"), "Qout(\"" + fits + "\") ; Qout(\"q\")\ne()\n\n");
}

// Through the driver: once the block opened by "TEXT INTO" is converted,
// a line ending inside a string is reported again.
class TextBlockDriver : public TableTest {};

TEST_F(TextBlockDriver, TheConversionEndsTextIntoPending) {
  RunDriver(Source("#command TEXT INTO <v> => text literal <v>\nTEXT INTO v\nit's\nENDTEXT\nx := \"open\n"));
  EXPECT_EQ(OutputText(), "\nv := \"it's\"\n\n\nx := \"open\n");
  EXPECT_EQ(gContext->side.textIntoPending, 0);
  EXPECT_EQ(ReportLines(), "test.prg:5: error PP525\n");
}

}  // namespace
