// TEXT block markers and their conversion. The closing text and each text
// line live in buffers of this module, so the caller's line (which holds
// the marker) stays as it was while the block is read.
#include "statements/text_block.h"

#include <cstring>
#include <iterator>
#include "scan/text.h"
#include "source/context.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "source/source_file.h"
#include "vrk_limits.h"


namespace {

constexpr char kMarkerStart[] = "text ";  // how both markers begin
constexpr char kQOutMarker[] = "text QOut";
constexpr char kLiteralMarker[] = "text literal";
constexpr char kEndWord[] = "endtext";
constexpr char kTrimOption[] = "ltrim";

// The module's part of the library's context.
struct TextBlockState {
  char closingText[kStatementCapacity];  // the text after the marker's first ","
  char textLine[kStatementCapacity];     // one line of the block
};
TextBlockState& TextState() { return ContextPartOf<TextBlockState>(PartTextBlock); }

struct Field {
  char* text;
  std::size_t capacity;
};

// Fills the fields from the text after "text literal": up to the first,
// second and third ",", white space dropped, each cut to its capacity.
void SplitFields(const char* p, Field (&fields)[3]) {
  std::size_t index = 0;
  std::size_t length = 0;
  for (Field& f : fields) f.text[0] = '\0';
  for (; *p != '\0'; ++p) {
    if (*p == ',') {
      if (++index == std::size(fields)) return;
      length = 0;
      continue;
    }
    if (IsWhiteSpace(static_cast<unsigned char>(*p)) || length + 1 >= fields[index].capacity) continue;
    fields[index].text[length++] = *p;
    fields[index].text[length] = '\0';
  }
}

// The marker starts the line or a statement after ";".
bool StartsStatement(const char* line, const char* marker) {
  for (const char* p = marker; p > line; --p)
    if (!IsWhiteSpace(static_cast<unsigned char>(p[-1]))) return p[-1] == ';';
  return true;
}

// What ReadBlockLine read: nothing (the end of the text), a whole line, or
// the first part of a line longer than the buffer, whose rest follows.
enum BlockRead { BlockReadEnd, BlockReadLine, BlockReadPart };

// Reads one source line into TextState().textLine. A line longer than the
// buffer is split and its rest read as the next line; one that fills the
// buffer exactly keeps its line end with it.
BlockRead ReadBlockLine(SourceFile* source) {
  if (!SourceReadLine(source, TextState().textLine, sizeof TextState().textLine)) return BlockReadEnd;
  if (std::strlen(TextState().textLine) != sizeof TextState().textLine - 1) return BlockReadLine;
  const int next = SourcePeek(source);
  if (next == '\n') SourceNextChar(source);
  return next == '\n' || next < 0 ? BlockReadLine : BlockReadPart;
}

bool StartsWith(const char* text, const char* start) { return std::strncmp(text, start, std::strlen(start)) == 0; }

// The first "text QOut" in the line, or when there is none the first
// "text literal" (`literal` set), or null: one search for their common
// beginning, which most lines do not hold.
char* FindMarkerText(char* line, bool& literal) {
  char* firstLiteral = nullptr;
  for (char* p = std::strstr(line, kMarkerStart); p != nullptr; p = std::strstr(p + 1, kMarkerStart)) {
    if (StartsWith(p, kQOutMarker)) {
      literal = false;
      return p;
    }
    if (firstLiteral == nullptr && StartsWith(p, kLiteralMarker)) firstLiteral = p;
  }
  literal = firstLiteral != nullptr;
  return firstLiteral;
}

// The line ends a block writes: one for each source line it read (the
// opening statement's line end, its lines, the ENDTEXT line), and after
// those, line ends that stand for none: an ENDTEXT line that the end of the
// text stands in for. The parts of a line split for its length are
// statements of one output line, so the lines after the block keep their
// numbers.
struct BlockLines {
  const SourceFile* source;
  std::int32_t opening;  // the source line the opening statement ends
  OutputMark start;
};

void EndBlockLine(const BlockLines& lines) {
  OutputEndLineOf(gContext->output.current, lines.start, lines.source->line - lines.opening);
}

// After the statement of a piece of the block: the line ends, or the next
// part of a split line follows on it as a statement of its own.
void EndPiece(const BlockLines& lines, BlockRead read) {
  if (read == BlockReadPart)
    OutputPutString(gContext->output.current, " ; ");
  else
    EndBlockLine(lines);
}

void WriteQuoted(const char* text, char open) {
  OutputPutChar(gContext->output.current, open);
  OutputPutString(gContext->output.current, text);
  OutputPutChar(gContext->output.current, open == '[' ? ']' : open);
}

}  // namespace

bool IsTextIntoLine(const char* line) {
  return LowerAscii(CharAt(line)) == 't' && (StartsWithNoCase(line, "text into") || StartsWithNoCase(line, "text to"));
}

int FindTextMarker(char* line, char** marker, char* field1, char* field2, char* field3) {
  bool literal = false;
  char* found = FindMarkerText(line, literal);
  if (found == nullptr) return 0;
  if (literal) {
    Field fields[3] = {{field1, kTextVariableCapacity}, {field2, kTextSuffixCapacity}, {field3, kTextOptionCapacity}};
    SplitFields(found + std::strlen(kLiteralMarker), fields);
  }
  if (!StartsStatement(line, found)) return 0;
  *marker = found;
  return 1;
}

void ConvertTextBlock(SourceFile* source, char* marker, char* field1, char* field2, char* field3) {
  const bool toVariable = field1[0] != '\0';
  const bool ltrim = EqualsNoCase(field3, kTrimOption, sizeof kTrimOption);
  const char* comma = std::strchr(marker, ',');
  TextState().closingText[0] = '\0';
  if (comma != nullptr) std::strncat(TextState().closingText, comma + 1, sizeof TextState().closingText - 1);

  const std::int32_t openingLine = source->line;
  const BlockLines lines{source, openingLine, OutputMarkHere(gContext->output.current)};
  ReadBlockLine(source);  // the rest of the opening statement's line
  bool closed = false;
  BlockRead read = BlockReadLine;
  for (int index = 0; (read = ReadBlockLine(source)) != BlockReadEnd; ++index) {
    const char* text = TextState().textLine;
    while (IsBlank(static_cast<unsigned char>(*text))) ++text;
    if (StartsWithNoCase(text, kEndWord)) {
      closed = true;
      break;
    }
    const char open = ChooseQuote(TextState().textLine);
    if (!ltrim) text = TextState().textLine;
    if (!toVariable) {
      OutputPutString(gContext->output.current, "Qout(");
      WriteQuoted(text, open);
      OutputPutChar(gContext->output.current, ')');
      EndPiece(lines, read);
      continue;
    }
    OutputPutString(gContext->output.current, field1);
    OutputPutString(gContext->output.current, index == 0 ? " := " : " += ");
    WriteQuoted(text, open);
    // The suffix ends a source line: the first parts of a line split for
    // its length go without it.
    if (field2[0] != '\0' && read != BlockReadPart) {
      OutputPutString(gContext->output.current, " + ");
      OutputPutString(gContext->output.current, field2);
    }
    EndPiece(lines, read);
  }
  if (!toVariable) {
    OutputPutString(gContext->output.current, TextState().closingText);
    OutputPutString(gContext->output.current, "()");
  }
  // One line for the opening statement's line end, one for the ENDTEXT line.
  // The block ends with its file, as if ENDTEXT stood there; the next file
  // starts outside any block.
  EndBlockLine(lines);
  EndBlockLine(lines);
  if (!closed) PpWarning(WarnTextBlockUnclosed, openingLine, nullptr);
}
