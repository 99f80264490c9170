// The text tokenizer: the state machine of the tokens whose extent their
// first character does not decide, and the split of a statement text held
// in memory into its ";"-separated statements. The text has lost its
// comments already, so no comment is known here.
#include "scan/tokenizer.h"

#include <cstdint>
#include <cstring>
#include "vrk_limits.h"
#include "scan/text.h"
#include "source/diagnostics.h"

namespace {

int IsOperatorChar(int c) { return (TokenCharBits(c) & kTokenOperator) != 0; }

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

// A token being measured by the state machine: how far it has come, in
// which state, and what a string open in it needs to close.
struct TokenScan {
  const char* text;
  std::size_t capacity;
  int wasOperand;  // the operand flag on entry: a "[" after an operand is an index
  int mode;        // TokenRuleMode or the define mode
  std::size_t n;   // characters taken; a token's text is exactly these
  TokenState state;
  bool macroWord;  // a word begun by "&" takes "." too
  char close;      // the character that closes the open string
  std::size_t bracketAt;  // where the "[" of a bracket string stands
  bool bracketString;
  bool done;
  bool cut;  // a "(" undid the bracket string: the token ends with its "["
};

// The first character decides the state; it is not taken yet.
void TokenScanStart(TokenScan& t, int& operand) {
  const int u = CharAt(t.text + t.n);
  if (IsIdentStart(u)) {
    t.state = TokenState::Word;
    operand = 1;
  } else if (u == '&' && IsIdentStart(CharAt(t.text + t.n + 1))) {
    t.state = TokenState::Word;
    t.macroWord = true;
    operand = 1;
  } else if (IsDigit(u)) {
    t.state = TokenState::Number;
  } else {
    t.state = TokenState::Other;
  }
}

// The whole run of a word at once: identifier characters, "&", and in a
// macro word ".", up to the first other character (the NUL included).
void TokenScanWord(TokenScan& t, int& operand) {
  for (char w = t.text[t.n]; t.n < t.capacity; w = t.text[t.n]) {
    if (!(IsIdentChar(CharAt(&w)) || w == '&' || (t.macroWord && w == '.'))) {
      t.done = true;
      return;
    }
    ++t.n;
    operand = 1;
  }
}

void TokenScanNumber(TokenScan& t) {
  while (t.n < t.capacity && IsDigit(CharAt(t.text + t.n))) ++t.n;
  t.done = t.n < t.capacity;
}

// A "[" in the other state: after an operand it is an index, a token of its
// own; else it opens a bracket string.
void TokenScanBracket(TokenScan& t) {
  if (t.wasOperand == 0) {
    t.bracketAt = t.n;
    t.bracketString = true;
    t.close = ']';
    t.state = TokenState::Quoted;
  } else {
    t.done = true;
  }
  ++t.n;
}

// One character of the other state: blanks, strings, dotted words, ":=",
// ";" and "[" have rules of their own; an operator character ends the token
// and any other character is taken into it.
void TokenScanOther(TokenScan& t) {
  const char c = t.text[t.n];
  if (IsBlank(CharAt(t.text + t.n))) {
    ++t.n;
    t.done = true;
  } else if (c == '"' || c == '\'') {
    ++t.n;
    t.close = c;
    t.state = TokenState::Quoted;
  } else if (c == '.') {
    const std::size_t length = DottedLength(t.text + t.n);
    for (std::size_t i = 0; i < length && t.n < t.capacity; ++i) ++t.n;
    t.done = true;
  } else if (c == ':') {
    ++t.n;
    if (t.text[t.n] == '=' && t.n < t.capacity) ++t.n;
    t.done = true;
  } else if (c == ';') {
    if (t.n == 0) ++t.n;
    t.done = true;
  } else if (c == '[') {
    TokenScanBracket(t);
  } else {
    ++t.n;
    if (IsOperatorChar(CharAt(t.text + t.n - 1))) t.done = true;
  }
}

// Up to the closing character, the end of the text or the capacity. In rule
// mode a "(" undoes a bracket string: the token ends with its "[".
void TokenScanQuoted(TokenScan& t) {
  for (char q = t.text[t.n]; q != '\0' && t.n < t.capacity; q = t.text[t.n]) {
    if (t.mode == TokenRuleMode && t.bracketString && q == '(') {
      t.cut = true;
      t.done = true;
      return;
    }
    ++t.n;
    if (q == t.close) {
      t.done = true;
      return;
    }
  }
}

}  // namespace

std::size_t TokenSpanGeneral(const char* text, std::size_t capacity, int wasOperand, int& operand, int mode) {
  TokenScan t{text, capacity, wasOperand, mode, 0, TokenState::Start, false, '\0', 0, false, false, false};
  while (!t.done && text[t.n] != '\0' && t.n < capacity) {
    switch (t.state) {
      case TokenState::Start: TokenScanStart(t, operand); break;
      case TokenState::Word: TokenScanWord(t, operand); break;
      case TokenState::Number: TokenScanNumber(t); break;
      case TokenState::Other: TokenScanOther(t); break;
      case TokenState::Quoted: TokenScanQuoted(t); break;
    }
  }
  return t.cut ? t.bracketAt + 1 : t.n;
}

void TokenSpanOverflow() { PpFatalError(ErrBufferOverflow, 0, nullptr); }

std::size_t TokenSpanReach(const char* text, std::size_t n, int wasOperand, int mode) {
  // In rule mode a "[" that begins a bracket string gives way to a "(" met
  // before its "]": the token is the "[" alone, found by reading up to the
  // "(".
  if (text[0] == '[' && n == 1 && wasOperand == 0 && mode == TokenRuleMode) return SIZE_MAX;
  // A token reads its own characters and the one after it, and a "." the
  // dotted word it may begin (five characters at most).
  return n + kTokenReadMargin;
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
