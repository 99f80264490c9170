// The output of a processing call: text in a host CodeBuf, line markers
// around included files, and the ".ppo" file.
#pragma once
#include <cstddef>
#include <cstdint>
#include "vrk_limits.h"

struct CodeBuf;

struct OutputBuffer {
  char outputName[kFileNameCapacity];  // 255 characters at most; empty without a name
  struct CodeBuf* text;                       // the preprocessed text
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
void OutputPutChar(OutputBuffer* out, char c);
void OutputPutString(OutputBuffer* out, const char* s);
// Append the first `n` bytes of `s`, which holds at least that many
// (nothing for null arguments).
void OutputPutCount(OutputBuffer* out, const char* s, std::size_t n);
// The bytes in the text so far; 0 for null.
std::uint32_t OutputSize(const OutputBuffer* out);
// Appends newlines until the text after byte `from` holds `lines` of them;
// nothing when it holds that many already. Keeps one output line per source
// line for a reader that took `lines` line ends and wrote some of its own.
void OutputPadNewlines(OutputBuffer* out, std::uint32_t from, int lines);
// Cuts a run of trailing newlines to one (all newlines: empties the text).
void OutputTidyNewlines(OutputBuffer* out);
// Appends the opening marker "#line 1 "resolved"@"written" ".
void OutputOpeningMarker(OutputBuffer* out, const char* resolved, const char* written);
// Appends the closing marker "#line N "name" ".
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
