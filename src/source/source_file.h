// Source readers: a source text loaded whole into memory and read a
// character at a time; the library-wide position (CurrentFileName,
// CurrentLine, IncludeDepth), PendingBlanks, and the include operation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "vrk_limits.h"
#include "vrk_scope_guard.h"
#include "vrkpp/vrkerr.h"

struct SourceFile {
  char* buffer = nullptr;       // owned text, NUL-terminated; null until loaded
  char* position = nullptr;     // next character to read
  char* end = nullptr;          // the terminating NUL; reading stops here
  std::uint32_t loadedSize = 0; // size the buffer was loaded for
  std::uint32_t fileSize = 0;   // file size as measured; 0 for a line text
  std::FILE* stream = nullptr;  // open only while loading
  char* name = nullptr;         // owned copy of the file name; null for a text
  std::int32_t line = 1;        // current line number
  std::uint16_t flags = 0;      // kSourceClosed while no stream is open
  std::uint64_t textHash = 0;   // SourceTextHash of the loaded text, once asked for
  bool textHashed = false;
  // Whether the text holds a control character that a statement line
  // refuses outside a string: kControlsUnknown until the line scanner looks.
  std::uint8_t controls = 0;
  // The lines whose NUL bytes loading dropped, ascending, each once (owned);
  // SourceReportNuls reports them and forgets each one reported.
  std::int32_t* nulLines = nullptr;
  std::uint32_t nulLineCount = 0;
  std::uint32_t nulLinesReported = 0;
};
inline constexpr std::uint8_t kControlsUnknown = 0;
inline constexpr std::uint8_t kControlsNone = 1;
inline constexpr std::uint8_t kControlsSome = 2;
inline constexpr std::uint16_t kSourceClosed = 1;


// The include search: the directories the compiler and "INCLUDE" added, and
// the processor of an included file. The include operation knows no driver:
// the layer above hands it one with SourceSetIncludeRunner.
using IncludeRunner = int (*)(SourceFile* source);
struct IncludeSearch {
  char* dirs[kMaxIncludeDirectories] = {};  // owned copies, searched in order
  int dirCount = 0;
  IncludeRunner run = nullptr;              // processes an included file
};

// Appends a copy of `directory` to the search; null, or a full list
// (kMaxIncludeDirectories), is ignored.
void IncludeDirsAdd(const char* directory);
// Frees every include directory and empties the list.
void IncludeDirsClear();
// Makes `run` the processor of every file SourceInclude opens.
void SourceSetIncludeRunner(IncludeRunner run);

// A host's texts that stand in for files (an editor's unsaved documents):
// the provider gives the text held for file name `name` and its length, or
// null for a name it holds nothing for. While one is set, a file it holds a
// text for counts as existing to the include search, and loading it reads
// that text as a file of those bytes would read. Null removes it.
using SourceTextProvider = const char* (*)(const char* name, std::size_t* length);
void SourceSetTextProvider(SourceTextProvider provider);

// The source layer's part of the library's context (source/context.h):
// the library-wide position used by diagnostics and line markers, the
// pending blanks, the include search and the text provider.
struct SourceState {
  char currentFileName[kFileNameCapacity];
  std::int32_t currentLine;
  // The source the innermost driver run is reading, null outside a run: the
  // line it has reached is where a text that does not fit its buffer is
  // reported.
  const SourceFile* readingSource;
  int includeDepth;
  char pendingBlanks[kPendingBlanksCapacity];  // blanks and tabs collected at the start of the current line
  IncludeSearch includes;
  SourceTextProvider textProvider;
};

// Copies `name` into CurrentFileName, cut to 255 characters.
void SetCurrentFileName(const char* name);

// A record for file `name`, not yet opened. It touches no library-wide
// state: the stand-alone family creates it before taking the lock. The
// callers that run under the lock set the progress display up.
SourceFile* SourceCreateForFile(const char* name);
// A loaded record over a copy of `text` (followed by two NULs), first line
// `line`, no name.
SourceFile* SourceCreateForText(const char* text, int line);
// Loads the file: 1 when its text is in memory (CR LF read as LF, a UTF-8
// byte-order mark at the start dropped, trailing newlines, NULs and Ctrl-Z
// dropped, one newline appended; an empty file reads as five blanks and a
// newline). A NUL byte inside the text is dropped too, and its line noted
// for SourceReportNuls. 0 when it cannot be opened or read, is not a regular file, or
// is UTF-16 text; the reason is then stored in `reason` when it is given.
int SourceLoad(SourceFile* source, char* reason = nullptr, std::size_t reasonSize = 0);
// Reports warning 116 (at CurrentFileName) for each line up to `line` whose
// NUL bytes loading dropped and that is not reported yet.
void SourceReportNuls(SourceFile* source, std::int32_t line);
// Frees the text, the name and the record; null is ignored.
void SourceFree(SourceFile* source);
// A 64-bit hash of the whole loaded text (computed once per source), which
// with the text's length tells a text read again from one read before.
std::uint64_t SourceTextHash(SourceFile* source);
// Mixes `length` bytes into the hash `h` (the hash SourceTextHash uses).
std::uint64_t HashMixBytes(std::uint64_t h, const char* bytes, std::size_t length);

// The loaded text, handed to the caller, who frees it with ndbgfree; the
// source is left without text, read as at its end. Null when none is loaded.
char* SourceTakeText(SourceFile* source);

// The next character (1..255), or -1 at the end. A newline counts the line.
// A NUL byte in the text (none is left in a loaded file) is fatal error 514
// at its line.
int SourceNextChar(SourceFile* source);
// Steps back one character (not before the start); uncounts a newline.
void SourcePushBack(SourceFile* source);
// The character at the read position without consuming it, -1 at the end.
int SourcePeek(const SourceFile* source);
// Copies one line (at most size - 1 characters, newline consumed and not
// copied) into `dest`; 0 when nothing is left or an argument is unusable.
// A NUL byte in the line is fatal error 514 at its line.
int SourceReadLine(SourceFile* source, char* dest, std::size_t size);

// How an include name is looked up: as written (relative to the working
// directory, or absolute) and then in the include directories, or in the
// include directories only (the name of #include <name>).
enum IncludeLookup { IncludeAsWrittenFirst, IncludeDirectoriesOnly };

// The one file whose name differs from `name` (which names no file) only in
// letter case, on a file system that tells case apart: 1 with its name in
// `found`; 0 when there is none; -1 after reporting error 511 at `line` when
// there are several (two of them named).
int SourceFindIgnoringCase(const char* name, char* found, std::size_t size, int line);

// Includes file `name`: searches as `search` says, then the host's header
// directory; writes the line markers and hands the file to the include
// runner.
// 1 when processed, 0 after reporting 507, 508 or 512.
// 0 after reporting 511 too (several names differing only in letter case).
// `event` is what the host's source sink is told on entering the file
// (VK2_SOURCE_HEADER for the standard header); leaving it is always told.
int SourceInclude(const char* name, const char* includingName, int includingLine,
                  IncludeLookup search = IncludeAsWrittenFirst, int event = VK2_SOURCE_INCLUDE);

// Owns a SourceFile until the scope ends, so that a stop frees it.
using SourceGuard = ScopeGuard<SourceFile, SourceFree>;
