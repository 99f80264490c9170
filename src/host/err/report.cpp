// vrkerr: turns numbered diagnostics into messages on standard error (or a
// host's sink) and counts them. The messages are those of the system's one
// table of diagnostics, vrk_diagnostics.h.
#include <cstdio>
#include <cstring>
#include "vrk_diagnostics.h"
#include "vrkpp/vrkerr.h"

namespace {

struct Message {
  int number;
  char severity;     // 'E' error, 'W' warning
  const char* text;  // "%1" and "%2" stand for the arguments, "%L" for the limit
  long limit;        // the limit the text names, or 0
};

// The system's table (vrk_diagnostics.h), then the fallback for a number
// that is not in it. A placeholder whose argument is missing or empty is
// left out together with its quotes or parentheses and the blank before
// them.
constexpr Message kMessages[] = {
#define VRK_DIAGNOSTIC_MESSAGE(number, severity, name, text, limit) {number, severity, text, limit},
    VRK_DIAGNOSTICS(VRK_DIAGNOSTIC_MESSAGE)
#undef VRK_DIAGNOSTIC_MESSAGE
    {0, 'E', "unknown diagnostic", 0},
};

const Message& MessageFor(int number) {
  for (const Message& m : kMessages)
    if (m.number == number) return m;
  return kMessages[sizeof kMessages / sizeof kMessages[0] - 1];
}

bool IsPlaceholder(const char* p) { return p[0] == '%' && (p[1] == '1' || p[1] == '2'); }

bool IsMissing(const char* p, const char* text, const char* arg2) {
  const char* arg = p[1] == '1' ? text : arg2;
  return arg == nullptr || *arg == '\0';
}

// At " '%1'", " (%2)" or "'%1'" whose argument is missing: the position
// after the enclosed placeholder; null anywhere else.
const char* SkipMissing(const char* p, const char* text, const char* arg2) {
  const char* q = *p == ' ' ? p + 1 : p;
  const char close = *q == '\'' ? '\'' : *q == '(' ? ')' : '\0';
  if (close == '\0' || !IsPlaceholder(q + 1) || q[3] != close || !IsMissing(q + 1, text, arg2)) return nullptr;
  return q + 4;
}

// The error a silent stop noted: its code (0 when none), position and the
// formatted message.
struct NotedStop {
  int code = 0;
  char fileName[1024] = {};
  int line = 0;
  char message[4096] = {};
};
NotedStop gStop;

int gErrors = 0;
int gWarnings = 0;
Vk2ReportSink gSink = nullptr;
Vk2SourceSink gSourceSink = nullptr;

int NumberOf(int code) { return static_cast<int>(static_cast<unsigned>(code) & 0x3FFFFFFFu); }

// Appends `s` to out[*n..], never past size - 1.
void Put(char* out, unsigned size, unsigned& n, const char* s) {
  while (s != nullptr && *s != '\0' && n + 1 < size) out[n++] = *s++;
}

void Report(char severity, int code, const char* fileName, int line, char* text, char* arg2) {
  char message[4096];
  Vk2FormatMessage(code, text, arg2, message, sizeof message);
  if (severity == 'E') ++gErrors; else ++gWarnings;
  const int number = NumberOf(code);
  if (gSink != nullptr) {
    gSink(severity, number, fileName, line, message);
    return;
  }
  const char* kind = severity == 'E' ? "error" : "warning";
  if (fileName == nullptr || *fileName == '\0')
    std::fprintf(stderr, "vrkpp: %s PP%03d: %s\n", kind, number, message);
  else if (line == 0)
    std::fprintf(stderr, "%s: %s PP%03d: %s\n", fileName, kind, number, message);
  else
    std::fprintf(stderr, "%s:%d: %s PP%03d: %s\n", fileName, line, kind, number, message);
  std::fflush(stderr);
}

}  // namespace

extern "C" {

char* Vk2FormatMessage(int code, char* text, char* arg2, char* out, unsigned size) {
  if (out == nullptr || size == 0) return out;
  unsigned n = 0;
  const Message& message = MessageFor(NumberOf(code));
  for (const char* p = message.text; *p != '\0' && n + 1 < size; ++p) {
    if (IsPlaceholder(p)) {
      Put(out, size, n, p[1] == '1' ? text : arg2);
      ++p;
    } else if (const char* after = SkipMissing(p, text, arg2)) {
      p = after - 1;
    } else if (p[0] == '%' && p[1] == 'L') {
      char limit[24];
      std::snprintf(limit, sizeof limit, "%ld", message.limit);
      Put(out, size, n, limit);
      ++p;
    } else {
      out[n++] = *p;
    }
  }
  out[n] = '\0';
  return out;
}

void Vk2Error(int code, char* fileName, int line, char* text, int) { Report('E', code, fileName, line, text, nullptr); }
void Vk2Warning(int code, char* fileName, int line, char* text, int) { Report('W', code, fileName, line, text, nullptr); }
void Vk2Va1Error(int code, char* fileName, int line, int, char* arg) { Report('E', code, fileName, line, arg, nullptr); }
void Vk2Va2Error(int code, char* fileName, int line, int, char* arg1, char* arg2) {
  Report('E', code, fileName, line, arg1, arg2);
}

void Vk2NoteStop(int code, char* fileName, int line, char* arg1, char* arg2) {
  gStop.code = code;
  gStop.line = line;
  gStop.fileName[0] = '\0';
  if (fileName != nullptr) std::snprintf(gStop.fileName, sizeof gStop.fileName, "%s", fileName);
  Vk2FormatMessage(code, arg1, arg2, gStop.message, sizeof gStop.message);
}

int Vk2TakeStop(char* message, unsigned size, char* fileName, unsigned nameSize, int* line) {
  const int number = gStop.code != 0 ? NumberOf(gStop.code) : 0;
  if (message != nullptr && size > 0) std::snprintf(message, size, "%s", number != 0 ? gStop.message : "");
  if (fileName != nullptr && nameSize > 0) std::snprintf(fileName, nameSize, "%s", number != 0 ? gStop.fileName : "");
  if (line != nullptr) *line = number != 0 ? gStop.line : 0;
  gStop.code = 0;
  return number;
}

int Vk2ErrorCount(void) { return gErrors; }
int Vk2WarningCount(void) { return gWarnings; }
void Vk2ResetCounts(void) { gErrors = gWarnings = 0; }
void Vk2SetReportSink(Vk2ReportSink sink) { gSink = sink; }

void Vk2SetSourceSink(Vk2SourceSink sink) { gSourceSink = sink; }
void Vk2SourceEvent(int event, const char* fileName, const char* shownName, const char* includingName,
                    int includingLine) {
  if (gSourceSink != nullptr) gSourceSink(event, fileName, shownName, includingName, includingLine);
}

}  // extern "C"
