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

enum class ProgressState { NotSetUp, Off, On };

struct ProgressDisplay {
  ProgressState state = ProgressState::NotSetUp;
  char text[kProgressTextLength + 1] = {};
  int counter = 0;
  bool painted = false;      // lastPaint holds the time of a paint
  long long lastPaint = 0;   // milliseconds of the progress clock
  bool pending = false;      // a repaint was held back: the file's end paints it
  bool pendingWide = false;  // its format
};

ProgressDisplay gProgress;

long long SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

long long (*gProgressClock)() = SteadyMilliseconds;

void PaintProgress(const char* name, long line, bool wideFormat) {
  char next[kProgressTextLength + 1];
  std::snprintf(next, sizeof next, wideFormat ? "File: %s Line: %5ld" : "File: %s Line:%5ld",
                name != nullptr ? name : "", line);
  std::size_t previous = std::strlen(gProgress.text);
  const char* eraser = std::strlen(next) == previous ? "\b" : "\b \b";
  for (std::size_t i = 0; i < previous; ++i) std::fputs(eraser, stderr);
  std::fputs(next, stderr);
  std::fflush(stderr);
  std::memcpy(gProgress.text, next, sizeof next);
  gProgress.painted = true;
  gProgress.pending = false;
  gProgress.lastPaint = gProgressClock();
}

void EraseProgressText() {
  std::size_t n = std::strlen(gProgress.text);
  for (std::size_t i = 0; i < n; ++i) std::fputs("\b \b", stderr);
  gProgress.text[0] = '\0';
  std::fflush(stderr);
}

char* MutableText(const char* text) { return const_cast<char*>(text); }

}  // namespace

void ConsoleClearForMessages() {
  if (OptionIsSet(OptQuiet)) return;
  EraseProgressText();
  OptionSet(OptQuiet, 1);
  gProgress.state = ProgressState::Off;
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

void PpHostWarning(int number, const char* fileName, int line) {
  ConsoleClearForMessages();
  std::fflush(stdout);
  Vk2Warning(WarningCode(number), const_cast<char*>(fileName), line, nullptr, 0);
}

bool ProgressShown() { return gProgress.state == ProgressState::On; }

void ProgressSetUp() {
  if (gProgress.state != ProgressState::NotSetUp) return;
  gProgress.state = OptionIsSet(OptQuiet) ? ProgressState::Off : ProgressState::On;
}

void ProgressAdvance(const char* name, long line, bool wideFormat) {
  if (gProgress.state != ProgressState::On) return;
  if (gProgress.counter++ < kRepaintEvery) return;
  gProgress.counter = 0;
  if (gProgress.painted && gProgressClock() - gProgress.lastPaint < kRepaintIntervalMs) {
    gProgress.pending = true;
    gProgress.pendingWide = wideFormat;
    return;
  }
  PaintProgress(name, line, wideFormat);
}

void ProgressFileEnd(const char* name, long line) {
  if (gProgress.state == ProgressState::On && gProgress.pending) PaintProgress(name, line, gProgress.pendingWide);
}

void ProgressResetForTests() { gProgress = ProgressDisplay{}; }

void ProgressSetClockForTests(long long (*now)()) { gProgressClock = now != nullptr ? now : SteadyMilliseconds; }
