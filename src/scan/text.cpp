// Tests on pieces of text, the remaining-room appends and ReadIdentifier.
#include "scan/text.h"

#include <cstring>
#include "vrk_limits.h"
#include "scan/line_scanner.h"
#include "source/diagnostics.h"
#include "source/source_file.h"

namespace {

const char* SkipWhiteSpace(const char* p) {
  while (IsWhiteSpace(CharAt(p))) ++p;
  return p;
}

// Every append checks before it adds: the text must leave room for the NUL.
void RequireRoom(std::uint32_t room, std::size_t adding) {
  // `room` counts the NUL's place too, so equality is already too little: with room 4, "abc"
  // passes and "abcd" is fatal.
  if (room <= adding) PpFatalError(ErrBufferOverflow, 0, nullptr);
}

}  // namespace

bool TokenIs(const char* token, const char* text) { return std::strcmp(token, text) == 0; }

int IsIdentifier(const char* text) {
  if (!IsIdentStart(CharAt(text))) return 0;
  for (++text; *text != '\0'; ++text)
    if (!IsIdentChar(CharAt(text))) return 0;
  return 1;
}

// An empty text and one of white space alone both leave the skip at the NUL, which gives 0.
int HasText(const char* text) { return *SkipWhiteSpace(text) != '\0'; }

int IsMacroParen(const char* text) {
  if (text == nullptr) return 0;
  const char* p = SkipWhiteSpace(text);
  if (*p != '&') return 0;
  return *SkipWhiteSpace(p + 1) == '(';
}

int IsBlockStart(const char* text) {
  if (text == nullptr) return 0;
  const char* p = SkipWhiteSpace(text);
  if (*p != '{') return 0;
  return *SkipWhiteSpace(p + 1) == '|';
}

// The first character outside the name run must begin the trailing white space: "&a.b " gives 1,
// while "&a + 1" stops at the "+" and gives 0.
int IsMacroName(const char* text) {
  if (text == nullptr) return 0;
  const char* p = SkipWhiteSpace(text);
  if (*p != '&') return 0;
  ++p;
  while (IsIdentChar(CharAt(p)) || *p == '.') ++p;
  return *SkipWhiteSpace(p) == '\0';
}

int IsQuotedLiteral(const char* text) {
  if (text == nullptr) return 0;
  const char* p = SkipWhiteSpace(text);
  char close;
  if (*p == '"' || *p == '\'')
    close = *p;
  else if (*p == '[')
    close = ']';
  else
    return 0;
  // The first closing delimiter ends the literal, with no escapes, so "a" + "b" gives 0: the "+"
  // follows the first closed string.
  const char* end = std::strchr(p + 1, close);
  if (end == nullptr) return 0;
  return *SkipWhiteSpace(end + 1) == '\0';
}

// A null text gets '"' as well. A caller that receives '[' has to close with ']', not with the
// same character.
char ChooseQuote(const char* text) {
  if (text == nullptr || std::strchr(text, '"') == nullptr) return '"';
  if (std::strchr(text, '\'') == nullptr) return '\'';
  return '[';
}

int AppendText(char* dest, const char* text, std::uint32_t& room) {
  std::size_t n = std::strlen(text);
  RequireRoom(room, n);
  std::memcpy(dest + std::strlen(dest), text, n + 1);
  // The NUL's place stays counted in `room`: from 10, appending "abc" leaves 7, one of them for
  // the NUL.
  room -= static_cast<std::uint32_t>(n);
  return 1;
}

int AppendChar(char* dest, char c, std::uint32_t& room) {
  RequireRoom(room, 1);
  std::size_t at = std::strlen(dest);
  dest[at] = c;
  dest[at + 1] = '\0';
  room -= 1;
  return 1;
}

int AppendCount(char* dest, const char* text, std::uint32_t n, std::uint32_t& room) {
  RequireRoom(room, n);
  char* at = dest + std::strlen(dest);
  std::uint32_t i = 0;
  for (; i < n && text[i] != '\0'; ++i) at[i] = text[i];
  at[i] = '\0';
  // The full `n` is charged even when the text ends sooner: "ab" with n = 5 writes two characters
  // and takes 5, so `room` may understate what is left but does not overstate it.
  room -= n;
  return 1;
}

// `end` must stand on the NUL of the text in the buffer that `room` describes; the copy overwrites
// that NUL and brings its own.
void AppendTextAt(char*& end, const char* text, std::uint32_t& room) {
  std::size_t n = std::strlen(text);
  RequireRoom(room, n);
  std::memcpy(end, text, n + 1);
  end += n;
  room -= static_cast<std::uint32_t>(n);
}

void AppendCharAt(char*& end, char c, std::uint32_t& room) {
  RequireRoom(room, 1);
  end[0] = c;
  end[1] = '\0';
  ++end;
  room -= 1;
}

void AppendCountAt(char*& end, const char* text, std::uint32_t n, std::uint32_t& room) {
  RequireRoom(room, n);
  // At most n characters, up to the text's NUL.
  const void* nul = std::memchr(text, '\0', n);
  const std::size_t i = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : n;
  std::memcpy(end, text, i);
  end[i] = '\0';
  end += i;
  // As in AppendCount, `room` drops by `n` while `end` moves only by the characters copied.
  room -= n;
}

int AppendFromParen(char* dest, const char* text, std::uint32_t& room) {
  // The check takes the whole text plus 2, although only the part from the "(" is copied and
  // charged: "abc(x)" needs room above 8 but uses 3. It is made even when there is no "(" and
  // nothing is appended.
  RequireRoom(room, std::strlen(text) + 2);
  const char* paren = std::strchr(text, '(');
  if (paren == nullptr) return 1;
  std::size_t n = std::strlen(paren);
  std::memcpy(dest + std::strlen(dest), paren, n + 1);
  room -= static_cast<std::uint32_t>(n);
  return 1;
}

int AppendMacroName(char* dest, char* text, std::uint32_t& room) {
  std::size_t n = std::strlen(text);
  // The two extra characters are the quotes of the longest form, so one check covers each outcome:
  // "&a.b" writes and charges 6.
  RequireRoom(room, n + 2);
  char* at = dest + std::strlen(dest);
  char* dot = std::strchr(text, '.');
  // Only the first "." decides, by whether something other than white space follows it directly.
  if (dot != nullptr && dot[1] != '\0' && !IsWhiteSpace(CharAt(dot + 1))) {
    at[0] = '"';
    std::memcpy(at + 1, text, n);
    at[n + 1] = '"';
    at[n + 2] = '\0';
    room -= static_cast<std::uint32_t>(n + 2);
    return 1;
  }
  // This changes the caller's text, which must be writable. The length is measured again below
  // because the cut also drops whatever stood behind the ".".
  if (dot != nullptr) *dot = '\0';
  // Without its "&"; an empty text has no first character to drop.
  const char* name = text[0] != '\0' ? text + 1 : text;
  std::size_t length = std::strlen(name);
  std::memcpy(at, name, length + 1);
  room -= static_cast<std::uint32_t>(length);
  return 1;
}

int ReadIdentifier(SourceFile* source, char* field, std::size_t size) {
  char token[kCompilerTokenCapacity];
  int read = ReadToken(source, token, sizeof token, ScanLineStart);
  // A line end where the name should be stays in the source, so that the
  // line still ends there, keeps its output line and is the line reported.
  UnreadLineEnd(source, token, read);
  if (!read)
    PpError(ErrIdentifierMissing, source->line, token);
  else if (!IsIdentifier(token))
    PpError(ErrNotIdentifier, source->line, token);
  // Runs after an error too, so the field can hold text that is no identifier. A longer token is
  // cut without a message: size 4 turns "abcdef" into "abcd". In that case strncpy writes no NUL,
  // hence the explicit one at `size`.
  std::strncpy(field, token, size);
  field[size] = '\0';
  return 1;
}
