// The output of a processing call: appends, the tidying of trailing
// newlines before a line marker, the markers themselves, and the ".ppo" file.
#include "source/output.h"
#include "source/context.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include "platform/platform.h"
#include "source/diagnostics.h"
#include "source/memory.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"
#include "vrk_check.h"

namespace {

// The copy belongs to the caller; the ones made for the list of files read are freed by
// OutputForgetReads.
char* CopyName(const char* name) {
  const std::size_t n = std::strlen(name) + 1;
  auto* copy = static_cast<char*>(MemoryAlloc(n));
  std::memcpy(copy, name, n);
  return copy;
}

// The first file read that `name` is, or null.
const char* ReadFileAt(const char* name) {
  for (unsigned i = 0; i < gContext->output.read.count; ++i)
    if (PlatformSameFile(name, gContext->output.read.names[i])) return gContext->output.read.names[i];
  return nullptr;
}

}  // namespace

void OutputNoteRead(const char* name) {
  // A null name leaves the list alone, since CopyName needs a string to measure.
  if (name == nullptr) return;
  if (gContext->output.read.count == gContext->output.read.capacity) {
    const unsigned capacity = gContext->output.read.capacity == 0 ? 16 : 2 * gContext->output.read.capacity;
    gContext->output.read.names = static_cast<char**>(MemoryResize(gContext->output.read.names, capacity * sizeof(char*)));
    gContext->output.read.capacity = capacity;  // only once the room is there: a failed resize keeps the old array
  }
  // The right side is evaluated first, so if CopyName runs out of memory and stops, the count has
  // not moved and no slot without a name is counted.
  gContext->output.read.names[gContext->output.read.count++] = CopyName(name);
}

// Every name noted so far becomes the part of the list that OutputForgetReads(false) spares; names
// noted later go at the end of each call to it.
void OutputKeepReadsForInstallation() { gContext->output.read.kept = gContext->output.read.count; }

// Names are freed from the end down to `kept`. With 5 names of which 2 are kept, false frees the
// last 3 and true frees all 5. Once no name is left the array goes too, and the record starts
// afresh so that nothing refers to the freed array.
void OutputForgetReads(bool installation) {
  if (installation) gContext->output.read.kept = 0;
  while (gContext->output.read.count > gContext->output.read.kept) ndbgfree(gContext->output.read.names[--gContext->output.read.count]);
  if (gContext->output.read.count == 0) {
    ndbgfree(gContext->output.read.names);
    gContext->output.read = ReadFiles{};
  }
}

OutputBuffer* OutputCreate(const char* name) {
  auto* out = static_cast<OutputBuffer*>(MemoryAllocZeroed(1, sizeof(OutputBuffer)));
  if (name != nullptr) {
    std::strncpy(out->outputName, name, sizeof out->outputName - 1);
    out->outputName[sizeof out->outputName - 1] = '\0';
  }
  // The buffer is asked for directly and not through MemoryCodeBuf, which would stop before `out`
  // could be freed; no one else owns `out` yet.
  out->text = CodeBuf(kOutputInitialCapacity);
  if (out->text == nullptr) {
    ndbgfree(out);
    MemoryExhausted();
  }
  return out;
}

void OutputPutChar(OutputBuffer* out, char c) {
  if (out == nullptr) return;
  MemoryCodeBufRoom(out->text, 1);
  CodeBufPutByte(out->text, c);
}

void OutputPutString(OutputBuffer* out, const char* s) {
  if (out == nullptr || s == nullptr) return;
  OutputPutCount(out, s, std::strlen(s));
}

// Line ends inside `s` are not counted in `lines`; a newline that stands for a source line has to
// go through OutputKeepLine.
void OutputPutCount(OutputBuffer* out, const char* s, std::size_t n) {
  if (out == nullptr || s == nullptr) return;
  MemoryCodeBufRoom(out->text, n);
  CodeBufPutData(out->text, const_cast<char*>(s), static_cast<int>(n));
}

std::uint32_t OutputSize(const OutputBuffer* out) { return out != nullptr ? out->text->count : 0; }

void OutputKeepLine(OutputBuffer* out) {
  if (out == nullptr) return;
  MemoryCodeBufRoom(out->text, 1);
  CodeBufPutByte(out->text, '\n');
  ++out->lines.line;
  ++out->lines.kept;
}

void OutputKeepLines(OutputBuffer* out, std::uint32_t lines) {
  for (std::uint32_t i = 0; i < lines; ++i) OutputKeepLine(out);
}

OutputMark OutputMarkHere(const OutputBuffer* out) {
  if (out == nullptr) return OutputMark{0, 0, 0};
  return OutputMark{out->text->count, out->lines.kept, out->lines.line};
}

// Tops up the newlines kept since `mark` to `lines`. With mark.kept 3 and 4 kept now, asking for 3
// starts the loop at 1 and writes 2 more; when enough are there already, nothing is written.
void OutputPadLines(OutputBuffer* out, OutputMark mark, std::uint32_t lines) {
  if (out == nullptr) return;
  VRK_CHECK(out->lines.kept >= mark.kept, "a pad counts from a place the output has reached");
  for (std::uint32_t kept = out->lines.kept - mark.kept; kept < lines; ++kept) OutputKeepLine(out);
}

// True also when nothing was written since the mark; false when the text is now shorter than it
// was at the mark.
bool OutputOnlyLineEndsSince(const OutputBuffer* out, OutputMark mark) {
  if (out == nullptr || out->text->count < mark.size) return false;
  for (std::uint32_t i = mark.size; i < out->text->count; ++i)
    if (out->text->bytes[i] != '\n') return false;
  return true;
}

void OutputDropLineEndsSince(OutputBuffer* out, OutputMark mark) {
  if (out == nullptr) return;
  struct CodeBuf* text = out->text;
  // Stops at the first byte that is not a newline, and never goes back past the mark. Each newline
  // removed is taken off `kept` as well, so that later differences against a mark stay right.
  while (text->count > mark.size && text->bytes[text->count - 1] == '\n') {
    --text->count;
    --out->lines.kept;
  }
  out->lines.line = mark.line;
}

void OutputEndLineOf(OutputBuffer* out, OutputMark mark, std::int32_t lines) {
  if (out == nullptr) return;
  // The newline is written in either case, but it advances the line number only while fewer than
  // `lines` were kept since the mark. With 2 kept since then, lines = 3 advances it and lines = 2
  // does not.
  const bool standsForALine = static_cast<std::int64_t>(out->lines.kept - mark.kept) < lines;
  OutputKeepLine(out);
  if (!standsForALine) --out->lines.line;
}

void OutputLinesFollow(OutputBuffer* out, std::int32_t line) {
  if (out != nullptr) out->lines.line = line;
}

std::int32_t OutputLine(const OutputBuffer* out) { return out != nullptr ? out->lines.line : 0; }

void OutputCheckInStep(const OutputBuffer* out, std::int32_t line) {
  if (out == nullptr) return;
  VRK_CHECK_EQUAL(out->lines.line, line, "the output keeps one line for each source line read");
}

void OutputInsertAt(OutputBuffer* out, std::int64_t at, const char* s, std::uint32_t n) {
  if (out == nullptr || s == nullptr || n == 0) return;
  VRK_CHECK(std::memchr(s, '\n', n) == nullptr, "a text put inside the output holds no line end");
  struct CodeBuf* text = out->text;
  const std::int64_t length = text->count;
  // A place outside the text means its end; the rotation below then moves nothing.
  if (at < 0 || at > length) at = length;
  MemoryCodeBufRoom(text, n);
  CodeBufPutData(text, const_cast<char*>(s), static_cast<int>(n));
  // The text was appended and is now turned into place: "abcd" with "XY" at 2 is first "abcdXY",
  // then "abXYcd". `bytes` is read only here, as making room may have moved the buffer.
  std::rotate(text->bytes + at, text->bytes + length, text->bytes + text->count);
}

void OutputTidyNewlines(OutputBuffer* out) {
  if (out == nullptr) return;
  struct CodeBuf* text = out->text;
  std::uint32_t n = text->count;
  while (n > 0 && text->bytes[n - 1] == '\n') --n;
  if (n == text->count) return;
  // One of the trailing newlines stays, so "a" and three newlines becomes "a" and one; a text of
  // nothing but newlines becomes empty. The counts in `lines` are left as they are.
  text->count = n == 0 ? 0 : n + 1;
}

void OutputOpeningMarker(OutputBuffer* out, const char* resolved, const char* written) {
  char marker[kLineMarkerCapacity];
  std::snprintf(marker, sizeof marker, "#line 1 \"%s\"@\"%s\" ", resolved, written != nullptr ? written : "");
  OutputPutString(out, marker);
  // The marker ends in a blank and not in a newline, so what follows it is still on the line it
  // names.
  if (out != nullptr) out->lines.line = 1;
}

void OutputClosingMarker(OutputBuffer* out, long line, const char* name) {
  char marker[kLineMarkerCapacity];
  std::snprintf(marker, sizeof marker, "#line %ld \"%s\" ", line, name != nullptr ? name : "");
  OutputPutString(out, marker);
  if (out != nullptr) out->lines.line = static_cast<std::int32_t>(line);
}

void OutputWrite(OutputBuffer* out, const char* sourceName) {
  if (out == nullptr) return;
  char refusal[kFileNameCapacity + 64];
  // The output must not overwrite its own input: the source is compared first, then each file
  // noted by OutputNoteRead. A non-null `read` means refusal.
  const char* read = sourceName != nullptr && PlatformSameFile(out->outputName, sourceName) ? sourceName : nullptr;
  if (read != nullptr) {
    std::snprintf(refusal, sizeof refusal, "it is the source '%s' being read", sourceName);
  } else if ((read = ReadFileAt(out->outputName)) != nullptr) {
    std::snprintf(refusal, sizeof refusal, "it is '%s', a file this run reads", read);
  }
  if (read != nullptr) {
    PpErrorBecause(ErrOutputUnwritable, 0, out->outputName, refusal);
    // PpErrorBecause throws only under NOERROR, so this return is what keeps the file from being
    // written after an ordinary report.
    return;
  }
  char reason[kReasonCapacity];
  if (!PlatformWriteText(out->outputName, out->text->bytes, out->text->count, reason, sizeof reason))
    PpErrorBecause(ErrOutputUnwritable, 0, out->outputName, reason);
}

void OutputDelete(OutputBuffer* out) {
  if (out == nullptr) return;
  CodeBufDelete(&out->text);
  ndbgfree(out);
}

// Frees only the structure around the text; the buffer returned now belongs to the caller.
struct CodeBuf* OutputRelease(OutputBuffer* out) {
  if (out == nullptr) return nullptr;
  struct CodeBuf* text = out->text;
  ndbgfree(out);
  return text;
}

// Guards nest: each remembers the output that was current before it and puts it back at its end,
// also when a FatalStop unwinds the call.
OutputGuard::OutputGuard(OutputBuffer* o) : out(o), previous(gContext->output.current) { gContext->output.current = o; }

OutputGuard::~OutputGuard() {
  gContext->output.current = previous;
  OutputDelete(out);
}

struct CodeBuf* OutputGuard::release() {
  struct CodeBuf* text = OutputRelease(out);
  // With `out` null the destructor has nothing to delete and only puts the previous output back.
  out = nullptr;
  return text;
}
