// The text tokenizer: the split of a statement text held in memory into
// its ";"-separated statements, token by token where a ";" may stand in
// one. The text has lost its comments already, so no comment is known here.
#include "scan/tokenizer.h"

#include <cstdint>
#include <cstring>
#include "vrk_limits.h"

namespace {

// The tokens of a text are its characters, each written as read, and only a
// quoted or bracketed string takes a ";" into a token. Every quote outside a
// string opens one, which ends at the same quote or at the end of the text;
// a "[" opens one only where no word stands right before it. So a statement
// is copied as it stands up to its ";" (or the end of the text), or up to a
// "[", from the last place before it where a token ends with no word: after
// a blank, after a string, or at the start. What is copied is kept short
// enough that no token and no total can run out of room.
struct PlainPart {
  std::size_t length;  // characters to copy
  bool whole;          // they are the whole statement
  const char* scanned;  // where the search stopped: a "[", the ";" or the end
};

// The "[" at `p` follows a word: the identifier characters before it, not
// all digits, begin behind a blank, an operator character, the end of a
// string or the start of the text at `from`, where a token begins. Then
// that word (or a number and a word) is the token before the "[", which is
// an index and not the start of a string, and a token begins behind it.
bool BracketFollowsWord(const char* from, const char* p) {
  const char* r = p;
  bool word = false;
  for (; r > from && IsIdentChar(CharAt(r - 1)); --r) word = word || !IsDigit(CharAt(r - 1));
  return word && (r == from || IsBlank(CharAt(r - 1)) || IsOperatorChar(CharAt(r - 1)));
}

const char* PastQuotesAndPlainText(const char* p, const char*& afterString) {
  for (;;) {
    p += std::strcspn(p, ";\"'[");
    if (*p == '"' || *p == '\'') {
      const char* close = std::strchr(p + 1, *p);
      p = close != nullptr ? close + 1 : p + std::strlen(p);
      afterString = p;
    } else if (*p == '[' && BracketFollowsWord(afterString, p)) {
      ++p;
    } else {
      return p;
    }
  }
}

PlainPart PlainStatementPart(const char* text, std::size_t capacity) {
  const std::size_t room = capacity < kStatementTokenCapacity ? capacity : kStatementTokenCapacity;
  const char* afterString = text;
  const char* p = PastQuotesAndPlainText(text, afterString);
  const char* const scanned = p;
  const bool whole = *p != '[';
  if (!whole) {
    while (p > afterString && !IsBlank(CharAt(p - 1))) --p;
  }
  const std::size_t length = static_cast<std::size_t>(p - text);
  if (length == 0 || length + 1 >= room) return PlainPart{0, false, scanned};
  return PlainPart{length, whole, scanned};
}

}  // namespace

int ReadStatement(const char*& position, char* buffer, std::size_t capacity) {
  buffer[0] = '\0';
  while (IsWhiteSpace(CharAt(position))) ++position;
  // The statement's text is that of its tokens, copied at once when it
  // ends. What can be taken as it stands is taken at once (PlainStatementPart):
  // at the start and again after a blank token beyond the "[" that made the
  // last such part stop, as then a token begins with no word before. The
  // rest is measured token by token, within the room of a statement token
  // and of the buffer: either running out is fatal 523, as an append of the
  // token would be.
  const char* from = position;
  std::size_t room = capacity;
  int operand = 0;
  bool plain = true;
  const char* scanned = position;
  int stopped = 0;
  for (;;) {
    if (plain && position >= scanned) {
      const PlainPart part = PlainStatementPart(position, room);
      position += part.length;
      room -= part.length;
      scanned = part.scanned;
      if (part.whole) {
        stopped = *position == ';' ? 1 : 0;  // the next call reads the ";"
        break;
      }
      operand = 0;  // no word before: see PlainStatementPart
    }
    const std::size_t tokenRoom = room < kStatementTokenCapacity ? room : kStatementTokenCapacity;
    const std::size_t taken = TokenSpanAt(position, tokenRoom, operand, TokenRuleMode);
    if (taken == 0) break;
    if (taken == 1 && *position == ';') {
      // The separator stays in the text, unless it is the whole statement.
      if (position == from) ++position;
      stopped = 1;
      break;
    }
    plain = IsBlank(CharAt(position));
    room -= taken;
    position += taken;
  }
  const std::size_t copied = static_cast<std::size_t>(position - from);
  std::memcpy(buffer, from, copied);
  buffer[copied] = '\0';
  return stopped;
}
