// The text tokenizer: one token at a position of a statement text held in
// memory, and the split of such a text into its ";"-separated statements.
// The text has lost its comments already, so no comment is known here.
#include "scan/tokenizer.h"

#include <cstdint>
#include <cstring>
#include "vrk_limits.h"
#include "scan/text.h"
#include "source/diagnostics.h"

namespace {

// The characters that end a token of the other state once written, as a
// table built at compile time (the test is made for every character).
struct OperatorTable {
  bool ends[256];
};

constexpr OperatorTable MakeOperatorTable() {
  OperatorTable t{};
  for (const char* p = "()[]{}|;:*+-/%&.,\"'!=?<>^~\\@$#\n"; *p != '\0'; ++p) t.ends[static_cast<unsigned char>(*p)] = true;
  return t;
}
constexpr OperatorTable kOperatorChars = MakeOperatorTable();

int IsOperatorChar(int c) { return static_cast<unsigned>(c) < 256u && kOperatorChars.ends[c]; }

// How a token begins, by its first character, for the tokens whose extent
// that decides at once: a word (not a macro word), a number, a blank, or an
// operator character that is a token by itself. Every other beginning goes
// through the whole state machine.
enum class TokenStart : unsigned char { General, Word, Number, Blank, Single };

struct TokenStartTable {
  TokenStart start[256];
};

constexpr TokenStartTable MakeTokenStartTable() {
  TokenStartTable t{};
  for (int c = 0; c < 256; ++c) {
    TokenStart s = TokenStart::General;
    if (kOperatorChars.ends[c]) s = TokenStart::Single;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') s = TokenStart::Word;
    if (c >= '0' && c <= '9') s = TokenStart::Number;
    if (c == ' ' || c == '\t') s = TokenStart::Blank;
    t.start[c] = s;
  }
  // The operator characters whose token can be longer, or that open a
  // string, a macro word or a separator of their own.
  for (const char* p = "\"'.:;[&"; *p != '\0'; ++p) t.start[static_cast<unsigned char>(*p)] = TokenStart::General;
  return t;
}
constexpr TokenStartTable kTokenStarts = MakeTokenStartTable();

// A word's characters after its first: identifier characters and "&".
bool IsWordRest(int c) { return IsIdentChar(c) || c == '&'; }

// The length of the dotted word at `text`: a logical operator or literal,
// or 1 for a "." that begins none.
std::size_t DottedLength(const char* text) {
  std::size_t length = 0;
  return DottedWordAt(text, length) >= 0 ? length : 1;
}

enum class TokenState { Start, Word, Number, Other, Quoted };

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

// The state machine of a token, for any beginning; `wasOperand` is the
// operand flag on entry, which has been set to 0.
std::size_t GeneralTokenSpan(const char* text, std::size_t capacity, int wasOperand, int& operand, int mode) {
  std::size_t n = 0;  // characters taken; a token's text is exactly these
  TokenState state = TokenState::Start;
  bool macroWord = false;
  char close = '\0';
  std::size_t bracketAt = 0;
  bool bracketString = false;
  bool done = false;

  while (!done && text[n] != '\0' && n < capacity) {
    const char c = text[n];
    const int u = CharAt(text + n);
    switch (state) {
      case TokenState::Start:
        if (IsIdentStart(u)) {
          state = TokenState::Word;
          operand = 1;
        } else if (c == '&' && IsIdentStart(CharAt(text + n + 1))) {
          state = TokenState::Word;
          macroWord = true;
          operand = 1;
        } else if (IsDigit(u)) {
          state = TokenState::Number;
        } else {
          state = TokenState::Other;
        }
        break;
      case TokenState::Word:
        // The whole run at once: identifier characters, "&", and in a macro
        // word ".", up to the first other character (the NUL included).
        for (char w = c; n < capacity; w = text[n]) {
          if (!(IsIdentChar(CharAt(&w)) || w == '&' || (macroWord && w == '.'))) {
            done = true;
            break;
          }
          ++n;
          operand = 1;
        }
        break;
      case TokenState::Number:
        while (n < capacity && IsDigit(CharAt(text + n))) ++n;
        done = n < capacity;
        break;
      case TokenState::Other:
        if (IsBlank(u)) {
          ++n;
          done = true;
        } else if (c == '"' || c == '\'') {
          ++n;
          close = c;
          state = TokenState::Quoted;
        } else if (c == '.') {
          std::size_t length = DottedLength(text + n);
          for (std::size_t i = 0; i < length && n < capacity; ++i) ++n;
          done = true;
        } else if (c == ':') {
          ++n;
          if (text[n] == '=' && n < capacity) ++n;
          done = true;
        } else if (c == ';') {
          if (n == 0) ++n;
          done = true;
        } else if (c == '[') {
          if (wasOperand == 0) {
            bracketAt = n;
            bracketString = true;
            close = ']';
            state = TokenState::Quoted;
          } else {
            done = true;
          }
          ++n;
        } else {
          ++n;
          if (IsOperatorChar(u)) done = true;
        }
        break;
      case TokenState::Quoted:
        // Up to the closing character, the end of the text or the capacity.
        for (char q = c; q != '\0' && n < capacity; q = text[n]) {
          // In rule mode a "(" undoes the bracket string: the token ends
          // with its "[".
          if (mode == TokenRuleMode && bracketString && q == '(') return bracketAt + 1;
          ++n;
          if (q == close) {
            done = true;
            break;
          }
        }
        break;
    }
  }
  return n;
}

}  // namespace

std::size_t TokenSpanAt(const char* text, std::size_t capacity, int& operand, int mode) {
  const int wasOperand = operand;
  operand = 0;
  if (capacity == 0) return 0;  // not even the NUL fits
  std::size_t n = 0;
  switch (kTokenStarts.start[CharAt(text)]) {
    case TokenStart::Word:
      operand = 1;
      while (n < capacity && IsWordRest(CharAt(text + n))) ++n;
      break;
    case TokenStart::Number:
      while (n < capacity && IsDigit(CharAt(text + n))) ++n;
      break;
    case TokenStart::Blank:
    case TokenStart::Single: n = 1; break;
    case TokenStart::General: n = GeneralTokenSpan(text, capacity, wasOperand, operand, mode); break;
  }
  if (n >= capacity) PpFatalError(ErrBufferOverflow, 0, nullptr);
  return n;
}

int NextToken(const char* text, char* buffer, std::size_t capacity, int& operand, int mode) {
  const std::size_t n = TokenSpanAt(text, capacity, operand, mode);
  if (capacity == 0) return 0;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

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
