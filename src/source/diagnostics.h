// Diagnostic reporting: the names of every code (from the table in
// vrk_diagnostics.h), the three reporting functions, the stop that unwinds
// a processing call, and the console progress display on standard error.
#pragma once
#include <cstdint>
#include "vrk_cold.h"
#include "vrk_diagnostics.h"
#include "vrk_limits.h"

struct SourceFile;

// Diagnostic numbers, named in the table of vrk_diagnostics.h. The 32-bit
// code of an error is 0xC0000000 + number, of a warning 0x40000000 + number.
enum DiagnosticNumber : int {
#define VRK_DIAGNOSTIC_NAME(number, severity, name, message, limit) name = number,
  VRK_DIAGNOSTICS(VRK_DIAGNOSTIC_NAME)
#undef VRK_DIAGNOSTIC_NAME
};

// The numbers of the table in its order, and their count.
inline constexpr int kDiagnosticNumbers[] = {
#define VRK_DIAGNOSTIC_NUMBER(number, severity, name, message, limit) number,
    VRK_DIAGNOSTICS(VRK_DIAGNOSTIC_NUMBER)
#undef VRK_DIAGNOSTIC_NUMBER
};
inline constexpr int kDiagnosticCount = static_cast<int>(sizeof kDiagnosticNumbers / sizeof kDiagnosticNumbers[0]);

constexpr bool DiagnosticTableIsOrdered() {
  for (int i = 1; i < kDiagnosticCount; ++i)
    if (kDiagnosticNumbers[i - 1] >= kDiagnosticNumbers[i]) return false;
  return true;
}
static_assert(DiagnosticTableIsOrdered(), "the diagnostic table is ordered by number, each number once");

inline constexpr std::uint32_t kErrorCodeBase = 0xC0000000u;
inline constexpr std::uint32_t kWarningCodeBase = 0x40000000u;
inline constexpr int ErrorCode(int number) { return static_cast<int>(kErrorCodeBase + static_cast<std::uint32_t>(number)); }
inline constexpr int WarningCode(int number) { return static_cast<int>(kWarningCodeBase + static_cast<std::uint32_t>(number)); }
inline constexpr int kStopValueBase = 500;  // a stop carries the error number minus 500

// The stop: thrown by the reporting functions when processing ends, caught
// by the export that is running. Owners on the way free what they hold.
struct FatalStop {
  int value;  // error number - 500, 1..27
};

// Reports warning `number` at `line` of CurrentFileName; nothing under
// NOERROR (OptNoError). Never stops.
VRK_COLD void PpWarning(int number, int line, const char* text);
// Reports error `number`; under NOERROR reports nothing and throws FatalStop.
VRK_COLD void PpError(int number, int line, const char* text);
// PpError with a second argument: `name` is what failed and `reason` why
// ("No space left on device"); either may be null.
VRK_COLD void PpErrorBecause(int number, int line, const char* name, const char* reason);
// Reports error `number` (unless NOERROR), writing nothing to standard
// output, then throws FatalStop in every case.
[[noreturn]] VRK_COLD void PpFatalError(int number, int line, const char* text);

// Direct host calls that never stop: flush standard output, clear the
// console, report at the given position.
VRK_COLD void PpHostWarning(int number, const char* fileName, int line);

// Before any text reaches the console: erase the progress display and set
// OptQuiet, unless OptQuiet is set already.
void ConsoleClearForMessages();

enum class ProgressState { NotSetUp, Off, On };

// The progress display's part of the library's context (source/context.h).
struct ProgressDisplay {
  ProgressState state = ProgressState::NotSetUp;
  char text[kProgressTextLength + 1] = {};
  int counter = 0;
  bool painted = false;      // lastPaint holds the time of a paint
  long long lastPaint = 0;   // milliseconds of the progress clock
  bool pending = false;      // a repaint was held back: the file's end paints it
  bool pendingWide = false;  // its format
  long long (*clock)() = nullptr;  // the progress clock; null: the steady clock
};

// ---- progress display ("File: NAME Line:    N" on standard error)
// Sets the display up once per process: off when OptQuiet is set, on
// otherwise. Later calls do nothing.
void ProgressSetUp();
// Counts one newline read from `name` at `line`; repaints every 17th,
// unless the last repaint was less than 100 ms ago: that one is held back
// for the end of the file. `wideFormat` selects the format with a blank
// after "Line:".
VRK_COLD void ProgressAdvance(const char* name, long line, bool wideFormat);
// The end of the file `name`, read up to `line`: a repaint held back is
// made now, so that the display ends on the file's last line.
void ProgressFileEnd(const char* name, long line);
// True when the progress display is on (every line read may repaint it).
bool ProgressShown();
// Test hooks: forget the display's state so that a test starts afresh.
void ProgressResetForTests();
// Test hook: the clock the repaints are spaced by, in milliseconds (null:
// the system's steady clock).
void ProgressSetClockForTests(long long (*now)());
