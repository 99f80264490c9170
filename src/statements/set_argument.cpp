// Quoting the argument of SET PATH TO and SET DEFAULT TO. The statement is
// rebuilt in a buffer of its own, and everything appended to it counts
// against that one buffer, so a long argument stops before it overruns it.
#include "statements/set_argument.h"

#include <cstring>
#include "scan/text.h"
#include "source/source_file.h"
#include "vrk_limits.h"

namespace {

// The texts are held in place, so that the table is read-only data.
struct SetPrefix {
  char tested[16];   // lower case, compared letter case ignored
  char written[18];  // capitals, ending in the opening quote
};
constexpr SetPrefix kSetPrefixes[] = {
    {"set path to", "SET PATH TO \""},
    {"set default to", "SET DEFAULT TO \""},
};
static_assert(kSetPrefixes[0].tested[0] == 's' && kSetPrefixes[1].tested[0] == 's', "SetArgumentStart tests for an s");

// The argument after a qualifying prefix, white space skipped, or null.
const char* SetArgumentStart(const char* line, const char** written) {
  if (LowerAscii(CharAt(line)) != 's') return nullptr;  // the letter both prefixes begin with
  for (const SetPrefix& prefix : kSetPrefixes) {
    if (!StartsWithNoCase(line, prefix.tested)) continue;
    *written = prefix.written;
    const char* p = line + std::strlen(prefix.tested);
    while (IsWhiteSpace(static_cast<unsigned char>(*p))) ++p;
    return p;
  }
  return nullptr;
}

// Already a string, an expression or a macro, or no argument at all.
bool LeftAsItIs(const char* argument) {
  return *argument == '\0' || std::strchr("'\"(&", *argument) != nullptr;
}

}  // namespace

void QuoteSetArgument(char* line, SourceFile* source) {
  const char* written = nullptr;
  const char* argument = SetArgumentStart(line, &written);
  if (argument == nullptr || LeftAsItIs(argument)) return;

  char buffer[kSetArgumentCapacity] = "";
  std::uint32_t room = kSetArgumentCapacity;
  AppendText(buffer, written, room);
  AppendText(buffer, argument, room);
  for (int c; (c = SourceNextChar(source)) >= 0;) {
    if (c == '\n') {
      SourcePushBack(source);  // the line end stays for the driver
      break;
    }
    AppendChar(buffer, static_cast<char>(c), room);
  }
  std::size_t length = std::strlen(buffer);
  while (IsWhiteSpace(static_cast<unsigned char>(buffer[length - 1]))) buffer[--length] = '\0';
  room = static_cast<std::uint32_t>(kSetArgumentCapacity - length);
  AppendChar(buffer, '"', room);
  std::memcpy(line, buffer, std::strlen(buffer) + 1);
}
