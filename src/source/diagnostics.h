// Diagnostic reporting: the table of every code, the three reporting
// functions, the stop that unwinds a processing call, and the console
// progress display on standard error.
#pragma once
#include <cstdint>

struct SourceFile;

// Diagnostic numbers. The 32-bit code of an error is 0xC0000000 + number,
// of a warning 0x40000000 + number.
enum DiagnosticNumber : int {
  WarnRedefined = 110,          // #define of a name already defined
  WarnCommentUnclosed = 113,    // text ends inside a /* comment (direct host call)
  WarnRequiredMissing = 115,    // #procreq of a file that does not exist
  ErrPluginClause = 257,        // #pragma PPPLUGIN clause malformed (direct host call)
  ErrIdentifierMissing = 501,
  ErrParamListOpen = 502,
  ErrUnknownDirective = 503,
  ErrEndifWithoutIf = 504,
  ErrConditionalOpen = 505,
  ErrNotIdentifier = 506,
  ErrIncludeNotFound = 507,
  ErrIncludeUnreadable = 508,
  ErrMarkerUnclosed = 509,
  ErrArrowMissing = 510,
  ErrIncludeCaseAmbiguous = 511,  // include name matches several entries that differ only in case
  ErrIncludeTooDeep = 512,
  ErrNestedResultClause = 513,
  ErrSourceUnreadable = 514,
  ErrNoRecord = 515,
  ErrUnboundMarker = 516,
  ErrUserError = 517,
  ErrTooManyPasses = 521,
  ErrConditionalTooDeep = 522,
  ErrBufferOverflow = 523,
  ErrOutputUnwritable = 524,
  ErrStringUnterminated = 525,
  ErrPluginLoad = 526,
  ErrPluginEntry = 527,
};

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
// NOERROR (option 31). Never stops.
void PpWarning(int number, int line, const char* text);
// Reports error `number`; under NOERROR reports nothing and throws FatalStop.
void PpError(int number, int line, const char* text);
// Reports error `number` (unless NOERROR) between two newlines on standard
// output, then throws FatalStop in every case.
[[noreturn]] void PpFatalError(int number, int line, const char* text);

// Direct host calls that never stop: flush standard output, clear the
// console, report at the given position.
void PpHostWarning(int number, const char* fileName, int line);

// Before any text reaches the console: erase the progress display and set
// option 12, unless option 12 is set already.
void ConsoleClearForMessages();

// ---- progress display ("File: NAME Line:    N" on standard error)
// Sets the display up once per process: off when option 12 is set, on
// otherwise. Later calls do nothing.
void ProgressSetUp();
// Counts one newline read from `name` at `line`; repaints every 17th.
// `wideFormat` selects the format with a blank after "Line:".
void ProgressAdvance(const char* name, long line, bool wideFormat);
// Test hooks: forget the display's state so that a test starts afresh.
void ProgressResetForTests();
