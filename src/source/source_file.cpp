// Source readers: loading a source whole into memory, reading it a
// character at a time with push-back, and the include operation with its
// search along the include directories and its nesting limit.
#include "source/source_file.h"

#include <cstring>
#include <new>
#include "interface/driver.h"
#include "interface/library_state.h"
#include "platform/platform.h"
#include "scan/line_scanner.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "vrkerr.h"

char CurrentFileName[kFileNameCapacity];
std::int32_t CurrentLine = 0;
int IncludeDepth = 0;
char PendingBlanks[kPendingBlanksCapacity];

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr char kEmptyFileText[] = "     \n";  // an empty file reads as one line of five blanks
constexpr std::uint32_t kEmptyFileSize = 5;

char* CopyString(const char* text) {
  std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(ndbgmalloc(static_cast<unsigned>(n)));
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
  source->flags |= kSourceLoaded;
  CloseStream(source);
}

int LoadEmpty(SourceFile* source) {
  ndbgfree(source->buffer);
  source->buffer = static_cast<char*>(ndbgcalloc(1, sizeof kEmptyFileText + 1));
  std::memcpy(source->buffer, kEmptyFileText, sizeof kEmptyFileText);
  source->fileSize = kEmptyFileSize;
  StartReading(source, source->buffer + sizeof kEmptyFileText - 1);
  return 1;
}

bool IsDroppedAtEnd(char c) { return c == kCtrlZ || c == '\n' || c == '\0'; }

}  // namespace

void SetCurrentFileName(const char* name) {
  if (name == CurrentFileName) return;
  std::strncpy(CurrentFileName, name != nullptr ? name : "", kFileNameCapacity - 1);
  CurrentFileName[kFileNameCapacity - 1] = '\0';
}

SourceFile* SourceCreateForFile(const char* name) {
  void* block = ndbgcalloc(1, sizeof(SourceFile));
  auto* source = new (block) SourceFile;
  source->name = CopyString(name != nullptr ? name : "");
  source->flags = kSourceClosed;
  ProgressSetUp();
  return source;
}

SourceFile* SourceCreateForText(const char* text, int line) {
  void* block = ndbgcalloc(1, sizeof(SourceFile));
  auto* source = new (block) SourceFile;
  const char* t = text != nullptr ? text : "";
  std::size_t n = std::strlen(t);
  source->buffer = static_cast<char*>(ndbgmalloc(static_cast<unsigned>(n + 2)));
  std::memcpy(source->buffer, t, n);
  source->buffer[n] = source->buffer[n + 1] = '\0';
  source->end = source->buffer + n;
  source->position = source->buffer;
  source->loadedSize = static_cast<std::uint32_t>(n);
  source->line = line;
  source->flags = kSourceClosed | kSourceLoaded;
  return source;
}

int SourceLoad(SourceFile* source) {
  if (source == nullptr || source->name == nullptr || !(source->flags & kSourceClosed)) return 0;
  source->stream = PlatformOpenRead(source->name);
  if (source->stream == nullptr) return 0;
  source->flags &= static_cast<std::uint16_t>(~kSourceClosed);
  long size = PlatformFileSize(source->stream);
  if (size < 0 || static_cast<unsigned long>(size) > 0xFFFFFFF0ul) {
    CloseStream(source);
    return 0;
  }
  source->fileSize = static_cast<std::uint32_t>(size);
  if (size == 0) return LoadEmpty(source);
  ndbgfree(source->buffer);
  source->buffer = static_cast<char*>(ndbgmalloc(static_cast<unsigned>(size) + 3));
  source->loadedSize = static_cast<std::uint32_t>(size);
  std::size_t n = PlatformReadText(source->stream, source->buffer, static_cast<std::size_t>(size));
  if (n == 0) {
    ndbgfree(source->buffer);
    source->buffer = nullptr;
    CloseStream(source);
    return 0;
  }
  while (n > 0 && IsDroppedAtEnd(source->buffer[n - 1])) --n;
  source->buffer[n] = '\n';
  source->buffer[n + 1] = '\0';
  StartReading(source, source->buffer + n + 1);
  return 1;
}

void SourceFree(SourceFile* source) {
  if (source == nullptr) return;
  if (source->stream != nullptr) std::fclose(source->stream);
  ndbgfree(source->buffer);
  ndbgfree(source->name);
  source->~SourceFile();
  ndbgfree(source);
}

int SourceNextChar(SourceFile* source) {
  if (source->position == nullptr || source->position >= source->end) return -1;
  int c = static_cast<unsigned char>(*source->position++);
  if (c == '\n') {
    ++source->line;
    ProgressAdvance(source->name, source->line, false);
  }
  return c;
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
      ProgressAdvance(source->name, source->line, true);
      break;
    }
    if (c == '\0') break;
    dest[n++] = c;
  }
  dest[n] = '\0';
  return 1;
}

int SourceSkipBlanks(SourceFile* source, int mode, int collect) {
  for (;;) {
    int c = SourceNextChar(source);
    if (c < 0) return 0;
    if (c == ' ' || c == '\t') {
      if (mode == ScanKeepBlanks) {
        SourcePushBack(source);
        return 1;
      }
      std::size_t n = std::strlen(PendingBlanks);
      if (collect && n < kPendingBlanksCollectLimit) {
        PendingBlanks[n] = static_cast<char>(c);
        PendingBlanks[n + 1] = '\0';
      }
      continue;
    }
    if (c == '/') {
      int d = SourceNextChar(source);
      if (d == '*') {
        if (!SkipBlockComment(source)) return 0;
        continue;
      }
      if (d >= 0) SourcePushBack(source);
    }
    SourcePushBack(source);
    return 1;
  }
}

namespace {

// The names tried for an include, in order: as written, then in each
// include directory. False when the path for `index` does not fit.
bool IncludeCandidate(const char* name, int index, char* out, std::size_t size) {
  if (index == 0) {
    if (std::strlen(name) >= size) return false;
    std::strcpy(out, name);
    return true;
  }
  return PlatformJoinPath(out, size, Library.includeDirs[index - 1], name) != 0;
}

// Finds the file to include: the first candidate that exists; when none
// does, the first that exists with its letter case ignored (one entry
// differing only in case; several are error 511, reported here). 1 with the
// name in `resolved`, 0 when not found, -1 after reporting 511.
int ResolveInclude(const char* name, char* resolved, std::size_t size, int includingLine) {
  char candidate[kPathCapacity];
  for (int i = 0; i <= Library.includeDirCount; ++i)
    if (IncludeCandidate(name, i, resolved, size) && PlatformFileExists(resolved)) return 1;
  for (int i = 0; i <= Library.includeDirCount; ++i) {
    if (!IncludeCandidate(name, i, candidate, sizeof candidate)) continue;
    int found = PlatformFindIgnoringCase(candidate, resolved, size);
    if (found > 0) return 1;
    if (found < 0) {
      PpError(ErrIncludeCaseAmbiguous, includingLine, resolved);
      return -1;
    }
  }
  return 0;
}

}  // namespace

int SourceInclude(const char* name, const char* includingName, int includingLine, int event) {
  if (IncludeDepth >= kMaxIncludeDepth) {
    PpError(ErrIncludeTooDeep, includingLine, name);
    return 0;
  }
  if (name == nullptr) return 0;
  char including[kFileNameCapacity];
  std::strncpy(including, includingName != nullptr ? includingName : CurrentFileName, sizeof including - 1);
  including[sizeof including - 1] = '\0';

  char resolved[kPathCapacity];
  int found = ResolveInclude(name, resolved, sizeof resolved, includingLine);
  if (found <= 0) {
    if (found == 0) PpError(ErrIncludeNotFound, includingLine, name);
    return 0;
  }
  SourceGuard guard(SourceCreateForFile(resolved));
  if (!SourceLoad(guard.source)) {
    PpError(ErrIncludeUnreadable, includingLine, resolved);
    return 0;
  }
  Vk2SourceEvent(event, resolved, including, includingLine);
  struct LeaveNotice {
    ~LeaveNotice() { Vk2SourceEvent(VK2_SOURCE_LEAVE, nullptr, nullptr, 0); }
  } leave;  // told also when a stop unwinds through the file
  SetCurrentFileName(resolved);
  ++IncludeDepth;
  CurrentLine = 1;
  OutputTidyNewlines(CurrentOutput);
  OutputOpeningMarker(CurrentOutput, resolved, name);
  try {
    RunDriver(guard.source);
  } catch (...) {
    --IncludeDepth;
    throw;
  }
  --IncludeDepth;
  OutputTidyNewlines(CurrentOutput);
  OutputClosingMarker(CurrentOutput, includingLine, including);
  SetCurrentFileName(including);
  CurrentLine = includingLine;
  return 1;
}
