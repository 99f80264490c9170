// TEXT blocks: a processed statement line that holds a TEXT marker opens a
// block; the source lines up to ENDTEXT are read raw, each becoming one
// output statement that prints the line or adds it to a variable.
#pragma once

struct SourceFile;

// Whether `line` begins "TEXT INTO" or "TEXT TO", in any letter case: a
// statement whose block's raw text is still ahead.
bool IsTextIntoLine(const char* line);

// 1 when `line` holds "text QOut" (looked for first) or "text literal",
// exactly so written, with nothing but white space before it, or a ";" as
// the first other character before it; *marker then points at it. For
// "text literal" the three ","-separated fields after the marker are
// copied, all white space removed and each cut to its buffer, into
// `field1` (the variable, kTextVariableCapacity bytes), `field2` (the
// suffix, kTextSuffixCapacity) and `field3` (the option,
// kTextOptionCapacity); the caller empties them before the call.
int FindTextMarker(char* line, char** marker, char* field1, char* field2, char* field3);
// Reads the block that follows the current source line (whose rest is
// discarded) up to a line beginning with ENDTEXT after blanks, or to the
// end of the text, and writes one statement per source line to the
// output: Qout(...) without a variable, "var := ..." then "var += ..."
// with one, each line quoted with a delimiter it does not contain.
// Without a variable the block ends with the text after the marker's
// first "," and "()"; then two newlines stand for the opening statement's
// line end and the ENDTEXT line. A block that the end of the text closes
// instead of ENDTEXT is warning 114 at the opening statement's line.
void ConvertTextBlock(SourceFile* source, char* marker, char* field1, char* field2, char* field3);
