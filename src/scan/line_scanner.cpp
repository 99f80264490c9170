// The line scanner: skips blanks and comments, reads logical lines (joined
// continuations, cut comments, ";"-separated statements, protected strings)
// and single tokens from a SourceFile. Every reader writes into the caller's
// buffer; running out of room is fatal error 523.
#include "scan/line_scanner.h"
#include "source/context.h"

#include <cstdio>
#include <cstring>
#include "scan/text.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "source/source_file.h"

namespace {

// Undoes a read, unless the read found the end of the text (nothing moved).
void PushBackRead(SourceFile* source, int c) {
  if (c >= 0) SourcePushBack(source);
}

// The control characters a statement line must not hold outside a string.
constexpr int IsForbiddenControl(int c) {
  return (c >= 0x03 && c <= 0x06) || c == 0x0E || c == 0x0F || (c >= 0x12 && c <= 0x14) || c == 0x16 ||
         c == 0x17;
}

[[noreturn]] void Overflow() { PpFatalError(ErrBufferOverflow, 0, nullptr); }

// The characters that a logical line takes as they stand outside a string:
// all but the line end, the NUL, the forbidden controls and those that begin
// a string, a comment or a statement end. Built at compile time.
struct PlainLineChars {
  bool plain[256];
};

constexpr PlainLineChars MakePlainLineChars() {
  PlainLineChars t{};
  for (int c = 1; c < 256; ++c) t.plain[c] = !IsForbiddenControl(c);
  for (const char* p = "\n\"'[/&;"; *p != '\0'; ++p) t.plain[static_cast<unsigned char>(*p)] = false;
  return t;
}
constexpr PlainLineChars kPlainLineChars = MakePlainLineChars();

// The control characters of IsForbiddenControl, as a string to search for.
constexpr char kForbiddenControls[] = "\x03\x04\x05\x06\x0E\x0F\x12\x13\x14\x16\x17";

constexpr bool ForbiddenControlsListed() {
  for (int c = 1; c < 256; ++c) {
    bool listed = false;
    for (const char* p = kForbiddenControls; *p != '\0'; ++p) listed = listed || static_cast<unsigned char>(*p) == c;
    if (listed != IsForbiddenControl(c)) return false;
  }
  return true;
}
static_assert(ForbiddenControlsListed(), "kForbiddenControls lists exactly the forbidden control characters");

// Whether the source's text holds none of the forbidden control characters
// anywhere; looked for once per source, a NUL in it passed over.
bool HasNoForbiddenControl(SourceFile* source) {
  if (source->controls == kControlsUnknown) {
    source->controls = kControlsNone;
    for (const char* p = source->buffer; p != nullptr && p < source->end; ++p) {
      p += std::strcspn(p, kForbiddenControls);
      if (p < source->end && *p != '\0') {
        source->controls = kControlsSome;
        break;
      }
    }
  }
  return source->controls == kControlsNone;
}

// The characters a logical line takes as they stand outside a string in a
// text without forbidden control characters: all but those below and the NUL.
constexpr char kLineSpecials[] = "\n\"'[/&;";

// Copies into `out` the run of characters that follow in the source, at
// most `room`, up to one of kLineSpecials or the NUL, for a text without
// forbidden control characters; their count.
std::size_t CopyPlainRun(SourceFile* source, char* out, std::size_t room) {
  char* p = source->position;
  if (p == nullptr) return 0;
  std::size_t n = std::strcspn(p, kLineSpecials);
  if (n > room) n = room;
  if (n > static_cast<std::size_t>(source->end - p)) n = static_cast<std::size_t>(source->end - p);
  std::memcpy(out, p, n);
  source->position = p + n;
  return n;
}

// Copies into `out` the characters that follow in the source, at most
// `room`, while `plain` holds for them (never for a line end or a NUL, so
// that the line count and the NUL check stay with SourceNextChar); their count.
template <typename Plain>
std::size_t CopyRun(SourceFile* source, char* out, std::size_t room, Plain plain) {
  char* p = source->position;
  std::size_t n = 0;
  if (p == nullptr) return 0;
  while (n < room && p < source->end && plain(static_cast<unsigned char>(*p))) out[n++] = *p++;
  source->position = p;
  return n;
}

// Fatal 514 for control character `c` at `line`, naming it.
[[noreturn]] void ForbiddenControl(int c, int line, const char* where) {
  char text[64];
  std::snprintf(text, sizeof text, "a control character (0x%02X) %s", static_cast<unsigned>(c), where);
  PpFatalError(ErrSourceUnreadable, line, text);
}

// ReadToken's number: digits, then a fraction, hexadecimal digits or an
// exponent, each started by its letter or "."; the first character that
// does not fit the state stays unread.
void ReadNumber(SourceFile* source, char* buffer, std::size_t capacity, std::size_t& n) {
  enum { Integer, Fraction, Hexadecimal, Exponent } state = Integer;
  while (n < capacity) {
    int c = SourcePeek(source);
    bool take = false;
    switch (state) {
      case Integer:
        take = true;
        if (c == '.')
          state = Fraction;
        else if (c == 'x' || c == 'X')
          state = Hexadecimal;
        else if (c == 'e' || c == 'E')
          state = Exponent;
        else
          take = IsDigit(c);
        break;
      case Fraction:
        take = true;
        if (c == 'e' || c == 'E')
          state = Exponent;
        else
          take = IsDigit(c);
        break;
      case Hexadecimal:
        take = IsHexDigit(c);
        break;
      case Exponent:
        take = IsDigit(c) || c == '+' || c == '-';
        break;
    }
    if (!take) return;
    buffer[n++] = static_cast<char>(SourceNextChar(source));
  }
}

// A quoted token, closed by `delimiter` on its line. 0 when the line or
// the text ends first (the line end is consumed then).
int ReadQuoted(SourceFile* source, char* buffer, std::size_t capacity, int delimiter) {
  std::size_t n = 0;
  buffer[n++] = static_cast<char>(SourceNextChar(source));
  if (n >= capacity) Overflow();
  for (;;) {
    int c = SourceNextChar(source);
    if (c == '\n' || c < 0) {
      buffer[n] = '\0';
      return 0;
    }
    buffer[n++] = static_cast<char>(c);
    if (c == delimiter || n >= capacity) break;
  }
  if (n >= capacity) Overflow();
  buffer[n] = '\0';
  return 1;
}

// Skips the blanks and tabs at the read position, straight from the text
// (neither is a line end or a NUL); with `collect`, appends them to
// PendingBlanks while it is shorter than its limit.
void SkipBlankRun(SourceFile* source, int collect) {
  char* p = source->position;
  char* const start = p;
  while (p < source->end && (*p == ' ' || *p == '\t')) ++p;
  source->position = p;
  if (!collect || p == start) return;
  const std::size_t n = std::strlen(gContext->source.pendingBlanks);
  if (n >= kPendingBlanksCollectLimit) return;
  std::size_t take = static_cast<std::size_t>(p - start);
  if (take > kPendingBlanksCollectLimit - n) take = kPendingBlanksCollectLimit - n;
  std::memcpy(gContext->source.pendingBlanks + n, start, take);
  gContext->source.pendingBlanks[n + take] = '\0';
}

// The characters that a skipping function may pass over or read specially:
// a blank or tab, "/", "&", "*", a line end, whose reading counts the line,
// and a NUL, whose reading is fatal. Built at compile time.
struct SkipStartChars {
  bool moves[256];
};

constexpr SkipStartChars MakeSkipStartChars() {
  SkipStartChars t{};
  for (const char* p = " \t/&*\n"; *p != '\0'; ++p) t.moves[static_cast<unsigned char>(*p)] = true;
  t.moves[0] = true;
  return t;
}
constexpr SkipStartChars kSkipStartChars = MakeSkipStartChars();

// The character at the read position when neither skipping function, in
// `mode`, passes over it nor reads it specially (every character but those
// above; a blank or tab too in ScanKeepBlanks, where it is a token): both
// then return 1 and leave the position where it is; else false.
bool StandsStill(const SourceFile* source, int mode) {
  const char* p = source->position;
  if (p == nullptr || p >= source->end) return false;
  const unsigned char c = static_cast<unsigned char>(*p);
  if (!kSkipStartChars.moves[c]) return true;
  return mode == ScanKeepBlanks && (c == ' ' || c == '\t');
}

// SkipBlanksAndComments from a place where blanks are skipped and the
// character does not stand still.
int SkipBlanksAndCommentsFrom(SourceFile* source, int mode, int collect);

}  // namespace

int SourceSkipBlanks(SourceFile* source, int mode, int collect) {
  if (StandsStill(source, mode)) return 1;
  for (;;) {
    const char* p = source->position;
    if (mode != ScanKeepBlanks && p != nullptr && p < source->end && IsBlank(CharAt(p))) SkipBlankRun(source, collect);
    if (StandsStill(source, mode)) return 1;  // after the blanks
    int c = SourceNextChar(source);
    if (c < 0) return 0;
    if (c == ' ' || c == '\t') {  // only in ScanKeepBlanks
      SourcePushBack(source);
      return 1;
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

int SkipBlanksAndComments(SourceFile* source, int mode, int collect) {
  if (StandsStill(source, mode)) return 1;
  if (mode != ScanKeepBlanks) {
    SkipBlankRun(source, collect);  // what SourceSkipBlanks would pass over first
    if (StandsStill(source, mode)) return 1;
  }
  return SkipBlanksAndCommentsFrom(source, mode, collect);
}

namespace {

int SkipBlanksAndCommentsFrom(SourceFile* source, int mode, int collect) {
  for (;;) {
    SourceSkipBlanks(source, mode, collect);
    if (StandsStill(source, mode)) return 1;  // after the blanks and block comments
    int c = SourceNextChar(source);
    if (c < 0) return 0;
    if (c == '&') {
      int d = SourceNextChar(source);
      if (d == '&') {
        SkipLineComment(source);
        continue;
      }
      PushBackRead(source, d);
    } else if (c == '*') {
      if (mode == ScanLineStart) {
        SkipLineComment(source);
        continue;
      }
    } else if (c == '/') {
      int d = SourceNextChar(source);
      if (d == '/') {
        SkipLineComment(source);
        continue;
      }
      if (d == '*') {
        SkipBlockComment(source);
        continue;
      }
      PushBackRead(source, d);
    }
    SourcePushBack(source);
    return 1;
  }
}

}  // namespace

int SkipLineComment(SourceFile* source) {
  for (;;) {
    int c = SourceNextChar(source);
    if (c < 0) return 0;
    if (c == '\n') {
      SourcePushBack(source);
      return 1;
    }
  }
}

int SkipBlockComment(SourceFile* source) {
  for (;;) {
    int c = SourceNextChar(source);
    if (c < 0) {
      PpHostWarning(WarnCommentUnclosed, source->name, source->line);
      return 0;
    }
    if (c == '\n') {
      OutputKeepLine(gContext->output.current);  // the output keeps the source's line count
    } else if (c == '*') {
      int d = SourceNextChar(source);
      if (d == '/') return 1;
      PushBackRead(source, d);
    }
  }
}

int BracketOpensString(const char* start, std::size_t written) {
  while (written > 0 && IsWhiteSpace(static_cast<unsigned char>(start[written - 1]))) --written;
  return written > 0 && !IsIdentChar(static_cast<unsigned char>(start[written - 1]));
}

namespace {

// A logical line being read: where it is written, and whether a string is
// open (and which character closes it).
struct LineReader {
  SourceFile* source;
  char* buffer;
  std::size_t capacity;
  int quietOpenString;  // a line end inside a string is not reported
  std::size_t n;        // characters written so far
  bool inString;
  int close;            // the character that closes the open string
  bool finished;
};

void LineWrite(LineReader& r, int c) { r.buffer[r.n++] = static_cast<char>(c); }

// A character inside a string: a line end ends the line there (reported
// unless the reader is quiet); the closing character ends the string; any
// other character is written with the run of string characters after it.
void LineStringChar(LineReader& r, int c) {
  if (c == '\n') {
    SourcePushBack(r.source);
    r.finished = true;
    if (!r.quietOpenString) PpError(ErrStringUnterminated, r.source->line, nullptr);
    return;
  }
  LineWrite(r, c);
  if (c == r.close) {
    r.inString = false;
    return;
  }
  const int close = r.close;
  r.n += CopyRun(r.source, r.buffer + r.n, r.capacity - r.n,
                 [close](unsigned char d) { return d != '\n' && d != '\0' && d != close; });
}

// A "/" or "&" outside a string: "//" and "&&" cut the line to its end, "/*"
// is skipped to its close, anything else is written.
void LineSlashOrAmpersand(LineReader& r, int c) {
  if (SourcePeek(r.source) == c) {
    SkipLineComment(r.source);
    r.finished = true;
  } else if (c == '/' && SourcePeek(r.source) == '*') {
    SourceNextChar(r.source);
    SkipBlockComment(r.source);
  } else {
    LineWrite(r, c);
  }
}

// A ";" (or ";;") outside a string: before the line end, with only blanks and
// comments between, it continues the line on the next; else it ends the
// statement and the rest of the physical line is the next logical line.
void LineSemicolon(LineReader& r, int c) {
  SourceFile* source = r.source;
  if (SourcePeek(source) == ';') SourceNextChar(source);
  SkipBlanksAndComments(source, ScanInline, 0);
  if (SourcePeek(source) != '\n') {
    LineWrite(r, c);
    r.finished = true;
    return;
  }
  // A continuation: one blank stands for the ";", and the joined line end
  // still reaches the output. One that the end of the text cuts off is
  // reported; the line ends with the text.
  const std::int32_t continued = source->line;
  SourceNextChar(source);
  SkipBlanksAndComments(source, ScanInline, 0);
  if (source->position >= source->end) PpWarning(WarnContinuedAtEnd, continued, nullptr);
  LineWrite(r, ' ');
  OutputKeepLine(gContext->output.current);
}

// A character outside a string, by what it begins.
void LineNormalChar(LineReader& r, int c) {
  if (IsForbiddenControl(c)) ForbiddenControl(c, r.source->line, "outside a string");
  switch (c) {
    case '\n':
      SourcePushBack(r.source);
      r.finished = true;
      break;
    case '"':
    case '\'':
      LineWrite(r, c);
      r.inString = true;
      r.close = c;
      break;
    case '[':
      if (BracketOpensString(r.buffer, r.n)) {
        r.inString = true;
        r.close = ']';
      }
      LineWrite(r, c);
      break;
    case '/':
    case '&': LineSlashOrAmpersand(r, c); break;
    case ';': LineSemicolon(r, c); break;
    default:
      LineWrite(r, c);
      if (HasNoForbiddenControl(r.source))
        r.n += CopyPlainRun(r.source, r.buffer + r.n, r.capacity - r.n);
      else
        r.n += CopyRun(r.source, r.buffer + r.n, r.capacity - r.n,
                       [](unsigned char d) { return kPlainLineChars.plain[d]; });
      break;
  }
}

}  // namespace

int ReadLogicalLine(SourceFile* source, char* buffer, std::size_t capacity, int quietOpenString) {
  if (source == nullptr || buffer == nullptr) return 0;
  if (!SkipBlanksAndComments(source, ScanLineStart, 0)) return 0;
  LineReader r{source, buffer, capacity, quietOpenString, 0, false, 0, false};
  while (!r.finished && r.n < capacity) {
    const int c = SourceNextChar(source);
    if (c < 0) break;
    if (r.inString)
      LineStringChar(r, c);
    else
      LineNormalChar(r, c);
  }
  if (r.n >= capacity) Overflow();
  buffer[r.n] = '\0';
  return 1;
}

int ReadToken(SourceFile* source, char* buffer, std::size_t capacity, int mode) {
  buffer[0] = '\0';
  if (!StandsStill(source, mode)) SkipBlanksAndComments(source, mode, 0);
  int c = SourcePeek(source);
  if (c <= 0) return 0;  // the end of the text, or a NUL in it
  std::size_t n = 0;
  if (IsBlank(c)) {
    buffer[n++] = static_cast<char>(SourceNextChar(source));
    while (IsBlank(SourcePeek(source))) SourceNextChar(source);
  } else if (c == '"' || c == '\'') {
    return ReadQuoted(source, buffer, capacity, c);
  } else if (IsIdentStart(c)) {
    // Straight from the text: a word's characters are neither line ends nor NULs.
    char* p = source->position;
    while (n < capacity && p < source->end && IsIdentChar(static_cast<unsigned char>(*p))) buffer[n++] = *p++;
    source->position = p;
  } else if (IsDigit(c)) {
    ReadNumber(source, buffer, capacity, n);
  } else {
    buffer[n++] = static_cast<char>(SourceNextChar(source));
  }
  if (n >= capacity) Overflow();
  buffer[n] = '\0';
  return 1;
}

int UnreadLineEnd(SourceFile* source, const char* token, int read) {
  // A string left open ends the token reader at its line end, the last
  // character read; one ended by the end of the text took none.
  const bool openString = !read && (token[0] == '"' || token[0] == '\'') && source->position != nullptr &&
                          source->position > source->buffer && source->position[-1] == '\n';
  if (!openString && !(read && token[0] == '\n')) return 0;
  SourcePushBack(source);
  return 1;
}

void FlushPendingBlanks() {
  if (gContext->source.pendingBlanks[0] != '\0') OutputPutString(gContext->output.current, gContext->source.pendingBlanks);
  gContext->source.pendingBlanks[0] = '\0';
}
