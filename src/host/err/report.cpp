// vrkerr: turns numbered diagnostics into messages on standard error (or a
// host's sink) and counts them. The table below is the one list of every
// diagnostic of the preprocessor with its message.
#include <array>
#include <cstdio>
#include <cstring>
#include "vrkerr.h"

namespace {

struct Message {
  int number;
  char severity;         // 'E' error, 'W' warning
  const char* text;      // "%1" and "%2" stand for the arguments
};

// Sorted by number; a message may use the detail text (%1) and a second
// argument (%2).
constexpr std::array<Message, 29> kMessages{{
    {110, 'W', "'%1' is already defined; the new definition hides the old one"},
    {113, 'W', "the text ends inside a /* comment"},
    {115, 'W', "required file '%1' does not exist"},
    {257, 'E', "malformed #pragma PPPLUGIN clause; expected (\"library\", \"entry\")"},
    {501, 'E', "an identifier is missing"},
    {502, 'E', "the parameter list is not closed by ')'"},
    {503, 'E', "unknown directive"},
    {504, 'E', "#endif without an open conditional block"},
    {505, 'E', "a conditional block is still open at the end of the source"},
    {506, 'E', "'%1' is not an identifier"},
    {507, 'E', "cannot find include file '%1'"},
    {508, 'E', "cannot open or read include file '%1'"},
    {509, 'E', "a marker or optional clause of the pattern is not closed"},
    {510, 'E', "'=>' is missing between the source and the result pattern"},
    {511, 'E', "no file has exactly the include name, and several differ from it only in letter case: %1"},
    {512, 'E', "includes nested deeper than 16 levels ('%1')"},
    {513, 'E', "an optional clause nested inside an optional result clause produces no text"},
    {514, 'E', "cannot open or read '%1', or a control character outside a string"},
    {515, 'E', "cannot create a preprocessor record"},
    {516, 'E', "result marker names no match marker of the source pattern"},
    {517, 'E', "#error:%1"},
    {521, 'E', "the line is still being changed after 512 passes; a rule may repeat itself"},
    {522, 'E', "more than 255 nested levels"},
    {523, 'E', "a token, line or built text is too long for its buffer"},
    {524, 'E', "cannot create output file '%1'"},
    {525, 'E', "the line ends inside a string"},
    {526, 'E', "cannot load plug-in library '%1'"},
    {527, 'E', "entry point '%1' not found in plug-in library '%2'"},
    {0, 'E', "unknown diagnostic"},
}};

constexpr bool SortedByNumber() {
  for (std::size_t i = 1; i + 1 < kMessages.size(); ++i)
    if (kMessages[i - 1].number >= kMessages[i].number) return false;
  return kMessages.back().number == 0;
}
static_assert(SortedByNumber(), "the message table must be sorted, ending with the fallback");

const Message& MessageFor(int number) {
  for (const Message& m : kMessages)
    if (m.number == number) return m;
  return kMessages.back();
}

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
  for (const char* p = MessageFor(NumberOf(code)).text; *p != '\0' && n + 1 < size; ++p) {
    if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
      Put(out, size, n, p[1] == '1' ? text : arg2);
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

int Vk2ErrorCount(void) { return gErrors; }
int Vk2WarningCount(void) { return gWarnings; }
void Vk2ResetCounts(void) { gErrors = gWarnings = 0; }
void Vk2SetReportSink(Vk2ReportSink sink) { gSink = sink; }

void Vk2SetSourceSink(Vk2SourceSink sink) { gSourceSink = sink; }
void Vk2SourceEvent(int event, const char* fileName, const char* includingName, int includingLine) {
  if (gSourceSink != nullptr) gSourceSink(event, fileName, includingName, includingLine);
}

}  // extern "C"
