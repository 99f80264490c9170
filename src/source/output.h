// The output of a processing call: text in a host CodeBuf, line markers
// around included files, and the ".ppo" file.
#pragma once
#include <cstddef>
#include <cstdint>
#include "vrk_limits.h"

struct CodeBuf;

// The output's count of the source lines it keeps: one output line per
// source line, so that the compiler's line numbers are the source's.
struct OutputLineCount {
  // The line of the file being read that the output line being written
  // stands for: set where a file's run begins and by each line marker, one
  // more for each line kept.
  std::int32_t line;
  // The line ends kept since the output was made (less those dropped again):
  // what the pads between two places of the output count.
  std::uint32_t kept;
};

struct OutputBuffer {
  char outputName[kFileNameCapacity];  // 255 characters at most; empty without a name
  struct CodeBuf* text;                       // the preprocessed text
  OutputLineCount lines;
};

// A place in the output: its bytes, the line ends kept up to there and the
// line it is on.
struct OutputMark {
  std::uint32_t size;
  std::uint32_t kept;
  std::int32_t line;
};

// The files read, as owned copies of their names: the installation's first
// (`kept` of them), then the running call's.
struct ReadFiles {
  char** names;
  unsigned count;
  unsigned capacity;
  unsigned kept;
};

// The output's part of the library's context (source/context.h).
struct OutputState {
  OutputBuffer* current;  // the output of the running call; null outside one. Writers tolerate null.
  ReadFiles read;
};

// A new record named `name` (cut to 255; null gives ""), text capacity 64 KiB.
OutputBuffer* OutputCreate(const char* name);
// Append one byte / a NUL-terminated string (nothing for null arguments).
// Text, not lines: a line end in it (a host's definition value, a
// plug-in's answer) is not counted as a source line kept.
void OutputPutChar(OutputBuffer* out, char c);
void OutputPutString(OutputBuffer* out, const char* s);
// Append the first `n` bytes of `s`, which holds at least that many
// (nothing for null arguments).
void OutputPutCount(OutputBuffer* out, const char* s, std::size_t n);
// The bytes in the text so far; 0 for null.
std::uint32_t OutputSize(const OutputBuffer* out);

// The line count. Every line end the library writes for a source line goes
// through OutputKeepLine: the only writer of line ends into the output.
// Ends the output line of a source line whose line end was read (or is
// about to be): appends one line end and counts it. Nothing for null.
void OutputKeepLine(OutputBuffer* out);
// OutputKeepLine `lines` times.
void OutputKeepLines(OutputBuffer* out, std::uint32_t lines);
// The place the output has reached; zero for null.
OutputMark OutputMarkHere(const OutputBuffer* out);
// Keeps lines until `lines` line ends were kept since `mark`; nothing when
// that many were. For a reader that took `lines` line ends and kept some of
// them itself (block comments, continued lines).
void OutputPadLines(OutputBuffer* out, OutputMark mark, std::uint32_t lines);
// Whether everything written since `mark` is line ends (also when nothing
// was); false for null and when the text was cut below `mark`.
bool OutputOnlyLineEndsSince(const OutputBuffer* out, OutputMark mark);
// Drops the line ends at the end of the text written since `mark`; the
// output is on the mark's line again: the line ends of a directive that
// stands inside a statement line, whose own line end is kept after it.
void OutputDropLineEndsSince(OutputBuffer* out, OutputMark mark);
// Appends one line end for a reader that has taken `lines` line ends since
// `mark`: it keeps a line while fewer were kept since then, and otherwise
// stands for no source line and leaves the count as it is. Such are the
// line end a #define writes after a continuation or comment that the end of
// the text cut off took its last one, or for a text that ends without one,
// and a TEXT block's line split for its length or the ENDTEXT line that
// the end of the text stands in for. Nothing for null.
void OutputEndLineOf(OutputBuffer* out, OutputMark mark, std::int32_t lines);
// The output's line count follows a source from its line `line` on: where
// a file's run begins, and after a #line directive, whose text numbers the
// lines after it. Nothing for null.
void OutputLinesFollow(OutputBuffer* out, std::int32_t line);
// The line of the file being read that the output is on; 0 for null.
std::int32_t OutputLine(const OutputBuffer* out);
// Checks (in the checked builds) that the output keeps step with a source
// whose next line to read is `line`: one output line for each source line.
void OutputCheckInStep(const OutputBuffer* out, std::int32_t line);

// Inserts the `n` bytes of `s` at byte `at` of the text, moving what
// stands from there behind them (appends them when `at` is not within the
// text). They hold no line end: the line count stays. Nothing for null.
void OutputInsertAt(OutputBuffer* out, std::int64_t at, const char* s, std::uint32_t n);
// Cuts a run of trailing newlines to one (all newlines: empties the text).
// A marker follows, which sets the line count.
void OutputTidyNewlines(OutputBuffer* out);
// Appends the opening marker "#line 1 "resolved"@"written" "; the output is
// then on line 1 of the included file.
void OutputOpeningMarker(OutputBuffer* out, const char* resolved, const char* written);
// Appends the closing marker "#line N "name" "; the output is then on line
// N of the including file.
void OutputClosingMarker(OutputBuffer* out, long line, const char* name);
// Writes the text to `outputName` with CR LF line ends, through a temporary
// file renamed over it once complete: a failed write leaves the previous
// file as it was and reports 524 with the system's reason. A name that is
// the file `sourceName` (the source being read; may be null) or any file
// noted with OutputNoteRead (also through another spelling or a link) is
// refused with 524 naming that file, and nothing is written.
void OutputWrite(OutputBuffer* out, const char* sourceName);

// The files an installation and the running call have read (a header, the
// source, included and required files), which no output may replace.
// Notes a copy of `name` as read by the running call.
void OutputNoteRead(const char* name);
// The files noted so far belong to the installation: they stay noted for
// every later call.
void OutputKeepReadsForInstallation();
// Forgets the running call's files; with `installation`, all of them.
void OutputForgetReads(bool installation);
// Frees the record and its CodeBuf; null is ignored.
void OutputDelete(OutputBuffer* out);
// Frees the record and hands its CodeBuf to the caller.
struct CodeBuf* OutputRelease(OutputBuffer* out);

// Makes `out` the current output for the scope and deletes it at the end
// unless released; the previous current output comes back.
struct OutputGuard {
  OutputBuffer* out;
  OutputBuffer* previous;
  explicit OutputGuard(OutputBuffer* o);
  ~OutputGuard();
  OutputGuard(const OutputGuard&) = delete;
  OutputGuard& operator=(const OutputGuard&) = delete;
  struct CodeBuf* release();
};
