// The three reporting functions, the console clearing that precedes every
// message, and the progress display that shows the file and line being read.
#include "source/diagnostics.h"
#include "source/context.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include "vrk_limits.h"
#include "source/source_file.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkpp_options.h"
#include "vrkpp/vrkerr.h"

namespace {

constexpr int kRepaintEvery = 16;  // repaint when the counter was 16 or more
// A repaint comes at most this often (and at the end of each file): a
// terminal that draws every 17th line of a long source costs more than
// the preprocessing itself.
constexpr long long kRepaintIntervalMs = 100;

long long SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

long long ProgressClock() {
  return gContext->progress.clock != nullptr ? gContext->progress.clock() : SteadyMilliseconds();
}

void PaintProgress(const char* name, long line, bool wideFormat) {
  char next[kProgressTextLength + 1];
  std::snprintf(next, sizeof next, wideFormat ? "File: %s Line: %5ld" : "File: %s Line:%5ld",
                name != nullptr ? name : "", line);
  std::size_t previous = std::strlen(gContext->progress.text);
  const char* eraser = std::strlen(next) == previous ? "\b" : "\b \b";
  for (std::size_t i = 0; i < previous; ++i) std::fputs(eraser, stderr);
  std::fputs(next, stderr);
  std::fflush(stderr);
  std::memcpy(gContext->progress.text, next, sizeof next);
  gContext->progress.painted = true;
  gContext->progress.pending = false;
  gContext->progress.lastPaint = ProgressClock();
}

void EraseProgressText() {
  std::size_t n = std::strlen(gContext->progress.text);
  for (std::size_t i = 0; i < n; ++i) std::fputs("\b \b", stderr);
  gContext->progress.text[0] = '\0';
  std::fflush(stderr);
}

char* MutableText(const char* text) { return const_cast<char*>(text); }

}  // namespace

void ConsoleClearForMessages() {
  if (OptionIsSet(OptQuiet)) return;
  EraseProgressText();
  OptionSet(OptQuiet, 1);
  gContext->progress.state = ProgressState::Off;
}

void PpWarning(int number, int line, const char* text) {
  if (OptionIsSet(OptNoError)) return;
  ConsoleClearForMessages();
  std::fflush(stdout);
  Vk2Warning(WarningCode(number), gContext->source.currentFileName, line, MutableText(text), 0);
}

namespace {

// A stop without a report: the host is told what it would have said.
[[noreturn]] void SilentStop(int number, int line, const char* text, const char* reason) {
  Vk2NoteStop(ErrorCode(number), gContext->source.currentFileName, line, MutableText(text), MutableText(reason));
  throw FatalStop{number - kStopValueBase};
}

}  // namespace

void PpError(int number, int line, const char* text) {
  if (OptionIsSet(OptNoError)) SilentStop(number, line, text, nullptr);
  ConsoleClearForMessages();
  std::fflush(stdout);
  Vk2Error(ErrorCode(number), gContext->source.currentFileName, line, MutableText(text), 0);
}

void PpErrorBecause(int number, int line, const char* name, const char* reason) {
  if (OptionIsSet(OptNoError)) SilentStop(number, line, name, reason);
  ConsoleClearForMessages();
  std::fflush(stdout);
  Vk2Va2Error(ErrorCode(number), gContext->source.currentFileName, line, 0, MutableText(name), MutableText(reason));
}

void PpFatalError(int number, int line, const char* text) {
  // A text that does not fit is found where no line is known: it is the
  // line the file being read has reached.
  if (number == ErrBufferOverflow && line == 0 && gContext->source.readingSource != nullptr) line = gContext->source.readingSource->line;
  if (OptionIsSet(OptNoError)) SilentStop(number, line, text, nullptr);
  ConsoleClearForMessages();
  std::fflush(stdout);  // standard output carries the text, never a line of the report
  Vk2Error(ErrorCode(number), gContext->source.currentFileName, line, MutableText(text), 0);
  throw FatalStop{number - kStopValueBase};
}

// Unlike PpWarning it does not look at OptNoError, and it takes the file name from the caller, not
// from CurrentFileName.
void PpHostWarning(int number, const char* fileName, int line) {
  ConsoleClearForMessages();
  std::fflush(stdout);
  Vk2Warning(WarningCode(number), const_cast<char*>(fileName), line, nullptr, 0);
}

bool ProgressShown() { return gContext->progress.state == ProgressState::On; }

void ProgressSetUp() {
  if (gContext->progress.state != ProgressState::NotSetUp) return;
  gContext->progress.state = OptionIsSet(OptQuiet) ? ProgressState::Off : ProgressState::On;
}

// Cold: its callers read a character at a time and call it only while the
// display is shown.
VRK_COLD void ProgressAdvance(const char* name, long line, bool wideFormat) {
  if (gContext->progress.state != ProgressState::On) return;
  if (gContext->progress.counter++ < kRepaintEvery) return;
  gContext->progress.counter = 0;
  if (gContext->progress.painted && ProgressClock() - gContext->progress.lastPaint < kRepaintIntervalMs) {
    gContext->progress.pending = true;
    gContext->progress.pendingWide = wideFormat;
    return;
  }
  PaintProgress(name, line, wideFormat);
}

void ProgressFileEnd(const char* name, long line) {
  if (gContext->progress.state == ProgressState::On && gContext->progress.pending) PaintProgress(name, line, gContext->progress.pendingWide);
}

void ProgressResetForTests() {
  long long (*clock)() = gContext->progress.clock;
  gContext->progress = ProgressDisplay{};
  gContext->progress.clock = clock;
}

void ProgressSetClockForTests(long long (*now)()) { gContext->progress.clock = now; }
