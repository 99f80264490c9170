// Source readers: loading a source whole into memory, reading it a
// character at a time with push-back, and the include operation with its
// search along the include directories and its nesting limit.
#include "source/source_file.h"
#include "source/context.h"

#include <cstdio>
#include <cstring>
#include <new>
#include "platform/platform.h"
#include "source/diagnostics.h"
#include "source/memory.h"
#include "source/output.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkpp_options.h"
#include "vrkpp/vrkerr.h"


namespace {


constexpr char kCtrlZ = 0x1A;
constexpr char kEmptyFileText[] = "     \n";  // an empty file reads as one line of five blanks
constexpr std::uint32_t kEmptyFileSize = 5;

char* CopyString(const char* text) {
  std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(MemoryAlloc(static_cast<unsigned>(n)));
  std::memcpy(copy, text, n);
  return copy;
}

void CloseStream(SourceFile* source) {
  if (source->stream != nullptr) std::fclose(source->stream);
  source->stream = nullptr;
  source->flags |= kSourceClosed;
}

void StartReading(SourceFile* source, char* end) {
  source->end = end;
  source->position = source->buffer;
  source->line = 1;
  CloseStream(source);
}

int LoadEmpty(SourceFile* source) {
  ndbgfree(source->buffer);
  source->buffer = nullptr;  // so that a stop for want of memory frees nothing twice
  source->buffer = static_cast<char*>(MemoryAllocZeroed(1, sizeof kEmptyFileText + 1));
  std::memcpy(source->buffer, kEmptyFileText, sizeof kEmptyFileText);
  source->fileSize = kEmptyFileSize;
  StartReading(source, source->buffer + sizeof kEmptyFileText - 1);
  return 1;
}

bool IsDroppedAtEnd(char c) { return c == kCtrlZ || c == '\n' || c == '\0'; }

constexpr char kUtf16Refusal[] = "it is UTF-16 text (it starts with a UTF-16 byte-order mark); save it as 8-bit text";

int FailLoad(SourceFile* source, char* reason, std::size_t reasonSize, const char* why) {
  ndbgfree(source->buffer);
  source->buffer = nullptr;
  CloseStream(source);
  if (reason != nullptr && reasonSize > 0) std::snprintf(reason, reasonSize, "%s", why);
  return 0;
}

bool StartsWith(const char* text, std::size_t n, const char* mark) {
  std::size_t m = std::strlen(mark);
  return n >= m && std::memcmp(text, mark, m) == 0;
}

bool IsUtf16(const char* text, std::size_t n) { return StartsWith(text, n, "\xFF\xFE") || StartsWith(text, n, "\xFE\xFF"); }

// Removes a UTF-8 byte-order mark from the start; the new count.
std::size_t SkipUtf8Mark(char* text, std::size_t n) {
  constexpr char kMark[] = "\xEF\xBB\xBF";
  if (!StartsWith(text, n, kMark)) return n;
  std::memmove(text, text + 3, n - 3);
  return n - 3;
}

// A NUL byte inside the text (not its terminator) cannot stand in a line of
// text: fatal 514 naming the line, instead of ending the line silently.
[[noreturn]] VRK_COLD void NulInText(const SourceFile* source) {
  PpFatalError(ErrSourceUnreadable, source->line, "a control character (0x00, a NUL byte)");
}

// The number of lines of the first `n` bytes of the text that hold a NUL.
std::size_t LinesWithNul(const char* text, std::size_t n) {
  std::size_t lines = 0;
  bool counted = false;  // the current line is counted already
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] == '\n') counted = false;
    if (text[i] == '\0' && !counted) {
      ++lines;
      counted = true;
    }
  }
  return lines;
}

// Drops the NUL bytes of the first `n` bytes of the text, noting in the
// source's list each line that held one (the first kMaxNulLines of them);
// the new count.
std::size_t DropNuls(SourceFile* source, char* text, std::size_t n) {
  if (std::memchr(text, '\0', n) == nullptr) return n;
  std::size_t lines = LinesWithNul(text, n);
  if (lines > kMaxNulLines) lines = kMaxNulLines;
  ndbgfree(source->nulLines);
  source->nulLines = static_cast<std::int32_t*>(ndbgmalloc(static_cast<unsigned>(lines * sizeof(std::int32_t))));
  source->nulLineCount = source->nulLinesReported = 0;
  std::int32_t line = 1;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '\0') {
      const bool noted = source->nulLineCount > 0 && source->nulLines[source->nulLineCount - 1] == line;
      if (!noted && source->nulLineCount < lines) source->nulLines[source->nulLineCount++] = line;
      continue;
    }
    if (c == '\n') ++line;
    text[kept++] = c;
  }
  return kept;
}

}  // namespace

void IncludeDirsAdd(const char* directory) {
  if (directory == nullptr || gContext->source.includes.dirCount >= static_cast<int>(kMaxIncludeDirectories)) return;
  gContext->source.includes.dirs[gContext->source.includes.dirCount++] = CopyString(directory);
}

void IncludeDirsClear() {
  for (int i = 0; i < gContext->source.includes.dirCount; ++i) {
    ndbgfree(gContext->source.includes.dirs[i]);
    gContext->source.includes.dirs[i] = nullptr;
  }
  gContext->source.includes.dirCount = 0;
}

void SourceSetIncludeRunner(IncludeRunner run) { gContext->source.includes.run = run; }

void SetCurrentFileName(const char* name) {
  if (name == gContext->source.currentFileName) return;
  std::strncpy(gContext->source.currentFileName, name != nullptr ? name : "", kFileNameCapacity - 1);
  gContext->source.currentFileName[kFileNameCapacity - 1] = '\0';
}

namespace {

// A new record that SourceFree can free whatever is still missing.
SourceFile* NewSourceRecord() {
  void* block = MemoryAllocZeroed(1, sizeof(SourceFile));
  auto* source = new (block) SourceFile;
  source->flags = kSourceClosed;
  return source;
}

}  // namespace

SourceFile* SourceCreateForFile(const char* name) {
  SourceGuard source(NewSourceRecord());
  source.held->name = CopyString(name != nullptr ? name : "");
  return source.release();
}

SourceFile* SourceCreateForText(const char* text, int line) {
  SourceGuard guard(NewSourceRecord());
  SourceFile* source = guard.held;
  const char* t = text != nullptr ? text : "";
  std::size_t n = std::strlen(t);
  source->buffer = static_cast<char*>(MemoryAlloc(static_cast<unsigned>(n + 2)));
  guard.release();
  std::memcpy(source->buffer, t, n);
  source->buffer[n] = source->buffer[n + 1] = '\0';
  source->end = source->buffer + n;
  source->position = source->buffer;
  source->loadedSize = static_cast<std::uint32_t>(n);
  source->line = line;
  source->flags = kSourceClosed;
  return source;
}

void SourceSetTextProvider(SourceTextProvider provider) { gContext->source.textProvider = provider; }

namespace {

const char* ProvidedText(const char* name, std::size_t* length) {
  return gContext->source.textProvider != nullptr && name != nullptr ? gContext->source.textProvider(name, length) : nullptr;
}

bool FileOrTextExists(const char* name) {
  std::size_t length = 0;
  return PlatformFileExists(name) || ProvidedText(name, &length) != nullptr;
}

// The bytes of a provided text as a file's read gives them: a CR before an
// LF dropped. Its count, which may be 0.
std::size_t CopyProvidedText(char* buffer, const char* text, std::size_t length) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] != '\r' || i + 1 >= length || text[i + 1] != '\n') buffer[kept++] = text[i];
  return kept;
}

}  // namespace

int SourceLoad(SourceFile* source, char* reason, std::size_t reasonSize) {
  if (source == nullptr || source->name == nullptr || !(source->flags & kSourceClosed)) return 0;
  std::size_t providedLength = 0;
  const char* provided = ProvidedText(source->name, &providedLength);
  long size = static_cast<long>(providedLength);
  if (provided == nullptr) {
    source->stream = PlatformOpenRead(source->name, reason, reasonSize);
    if (source->stream == nullptr) return 0;
    source->flags &= static_cast<std::uint16_t>(~kSourceClosed);
    size = PlatformFileSize(source->stream);
  }
  if (size < 0 || static_cast<unsigned long>(size) > 0xFFFFFFF0ul)
    return FailLoad(source, reason, reasonSize, "its size cannot be measured");
  source->fileSize = static_cast<std::uint32_t>(size);
  if (size == 0) return LoadEmpty(source);
  ndbgfree(source->buffer);
  source->buffer = nullptr;  // so that a stop for want of memory frees nothing twice
  source->buffer = static_cast<char*>(MemoryAlloc(static_cast<unsigned>(size) + 3));
  source->loadedSize = static_cast<std::uint32_t>(size);
  std::size_t n = provided != nullptr ? CopyProvidedText(source->buffer, provided, providedLength)
                                      : PlatformReadText(source->stream, source->buffer, static_cast<std::size_t>(size));
  if (n == 0) return FailLoad(source, reason, reasonSize, "reading it gives no bytes");
  if (IsUtf16(source->buffer, n)) return FailLoad(source, reason, reasonSize, kUtf16Refusal);
  n = SkipUtf8Mark(source->buffer, n);
  while (n > 0 && IsDroppedAtEnd(source->buffer[n - 1])) --n;
  n = DropNuls(source, source->buffer, n);
  source->buffer[n] = '\n';
  source->buffer[n + 1] = '\0';
  StartReading(source, source->buffer + n + 1);
  return 1;
}

void SourceReportNuls(SourceFile* source, std::int32_t line) {
  while (source->nulLinesReported < source->nulLineCount && source->nulLines[source->nulLinesReported] <= line)
    PpWarning(WarnNulIgnored, source->nulLines[source->nulLinesReported++], nullptr);
}

void SourceFree(SourceFile* source) {
  if (source == nullptr) return;
  if (source->stream != nullptr) std::fclose(source->stream);
  ndbgfree(source->nulLines);
  ndbgfree(source->buffer);
  ndbgfree(source->name);
  source->~SourceFile();
  ndbgfree(source);
}

namespace {

// One step of the hash: a word of eight bytes mixed in by a multiply and a
// fold of the high half into the low.
std::uint64_t MixWord(std::uint64_t h, std::uint64_t word) {
  h = (h ^ word) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

}  // namespace

std::uint64_t HashMixBytes(std::uint64_t h, const char* bytes, std::size_t length) {
  std::size_t i = 0;
  for (; length - i >= 8; i += 8) {  // eight bytes at a time, the tail one by one
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    h = MixWord(h, word);
  }
  for (; i < length; ++i) h = MixWord(h, static_cast<unsigned char>(bytes[i]) | 0x100u);
  return h;
}

std::uint64_t SourceTextHash(SourceFile* source) {
  if (source->textHashed) return source->textHash;
  const std::size_t length = source->buffer != nullptr ? static_cast<std::size_t>(source->end - source->buffer) : 0;
  source->textHash = HashMixBytes(14695981039346656037ull, source->buffer, length);
  source->textHashed = true;
  return source->textHash;
}

int SourceNextChar(SourceFile* source) {
  if (source->position == nullptr || source->position >= source->end) return -1;
  int c = static_cast<unsigned char>(*source->position++);
  if (c == '\0') NulInText(source);
  if (c == '\n') {
    ++source->line;
    if (ProgressShown()) [[unlikely]]
      ProgressAdvance(source->name, source->line, false);
  }
  return c;
}

char* SourceTakeText(SourceFile* source) {
  char* text = source->buffer;
  source->buffer = source->position = source->end = nullptr;
  return text;
}

void SourcePushBack(SourceFile* source) {
  if (source->position == nullptr || source->position <= source->buffer) return;
  --source->position;
  if (*source->position == '\n') --source->line;
}

int SourcePeek(const SourceFile* source) {
  if (source->position == nullptr || source->position >= source->end) return -1;
  return static_cast<unsigned char>(*source->position);
}

int SourceReadLine(SourceFile* source, char* dest, std::size_t size) {
  if (source == nullptr || dest == nullptr || size < 2 || source->buffer == nullptr) return 0;
  if (source->position == nullptr || source->position >= source->end) return 0;
  std::size_t n = 0;
  while (n + 1 < size && source->position < source->end) {
    char c = *source->position++;
    if (c == '\n') {
      ++source->line;
      if (ProgressShown()) [[unlikely]]
        ProgressAdvance(source->name, source->line, true);
      break;
    }
    if (c == '\0') NulInText(source);
    dest[n++] = c;
  }
  dest[n] = '\0';
  return 1;
}

namespace {

// The names tried for an include, in order: as written (unless `search`
// excludes it), then in each include directory. False when the name for
// `index` is not tried or does not fit.
bool IncludeCandidate(const char* name, IncludeLookup search, int index, char* out, std::size_t size) {
  if (index == 0) {
    if (search != IncludeAsWrittenFirst || std::strlen(name) >= size) return false;
    std::strcpy(out, name);
    return true;
  }
  return PlatformJoinPath(out, size, gContext->source.includes.dirs[index - 1], name) != 0;
}

// Finds the file to include: as written (unless `search` excludes it), else
// in each include directory, else in the host's own header directory
// (option OptHostHeaderDir); when none of these exists, the first of the
// names as written and in the include directories that exists with its
// letter case ignored: the one entry differing only in case, several being
// error 511, reported here.
// 1 with the name to open in `resolved` and the name the markers and
// diagnostics use in `*shown`: the resolved name, or the name as written
// for a file found in the host's directory, whose place is the
// installation's and not the program's. 0 when not found, -1 after 511.
// Paths that do not fit are skipped.
int ResolveInclude(const char* name, IncludeLookup search, char* resolved, std::size_t size, const char** shown,
                   int includingLine) {
  *shown = resolved;
  for (int i = 0; i <= gContext->source.includes.dirCount; ++i)
    if (IncludeCandidate(name, search, i, resolved, size) && FileOrTextExists(resolved)) return 1;
  const char* hostDir = OptionIsSet(OptHostHeaderDir) ? OptionGetString(OptHostHeaderDir) : nullptr;
  if (hostDir != nullptr && PlatformJoinPath(resolved, size, hostDir, name) && PlatformFileExists(resolved)) {
    *shown = name;
    return 1;
  }
  char candidate[kPathCapacity];
  for (int i = 0; i <= gContext->source.includes.dirCount; ++i) {
    if (!IncludeCandidate(name, search, i, candidate, sizeof candidate)) continue;
    if (int found = SourceFindIgnoringCase(candidate, resolved, size, includingLine)) return found;
  }
  return 0;
}

}  // namespace

int SourceFindIgnoringCase(const char* name, char* found, std::size_t size, int line) {
  const int result = PlatformFindIgnoringCase(name, found, size);
  if (result < 0) PpError(ErrIncludeCaseAmbiguous, line, found);
  return result < 0 ? -1 : result > 0;
}

int SourceInclude(const char* name, const char* includingName, int includingLine, IncludeLookup search,
                  int event) {
  if (gContext->source.includeDepth >= kMaxIncludeDepth) {
    PpError(ErrIncludeTooDeep, includingLine, name);
    return 0;
  }
  if (name == nullptr) return 0;
  char including[kFileNameCapacity];
  std::strncpy(including, includingName != nullptr ? includingName : gContext->source.currentFileName, sizeof including - 1);
  including[sizeof including - 1] = '\0';

  char resolved[kPathCapacity];
  const char* shown = resolved;
  int found = ResolveInclude(name, search, resolved, sizeof resolved, &shown, includingLine);
  if (found <= 0) {
    if (found == 0) PpError(ErrIncludeNotFound, includingLine, name);
    return 0;
  }
  ProgressSetUp();
  SourceGuard guard(SourceCreateForFile(resolved));
  char reason[kReasonCapacity];
  if (!SourceLoad(guard.held, reason, sizeof reason)) {
    PpErrorBecause(ErrIncludeUnreadable, includingLine, resolved, reason);
    return 0;
  }
  OutputNoteRead(resolved);  // no output may replace it
  Vk2SourceEvent(event, resolved, shown, including, includingLine);
  struct LeaveNotice {
    ~LeaveNotice() { Vk2SourceEvent(VK2_SOURCE_LEAVE, nullptr, nullptr, nullptr, 0); }
  } leave;  // told also when a stop unwinds through the file
  if (shown != resolved) {  // once loaded, the name only names the file to the reader
    ndbgfree(guard.held->name);
    guard.held->name = CopyString(shown);
  }
  SetCurrentFileName(shown);
  ++gContext->source.includeDepth;
  gContext->source.currentLine = 1;
  OutputTidyNewlines(gContext->output.current);
  OutputOpeningMarker(gContext->output.current, shown, name);
  try {
    if (gContext->source.includes.run != nullptr) gContext->source.includes.run(guard.held);
  } catch (...) {
    --gContext->source.includeDepth;
    throw;
  }
  --gContext->source.includeDepth;
  OutputTidyNewlines(gContext->output.current);
  OutputClosingMarker(gContext->output.current, includingLine, including);
  SetCurrentFileName(including);
  gContext->source.currentLine = includingLine;
  return 1;
}
