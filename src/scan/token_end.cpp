// Where a token ends: the state machine of the tokens whose extent their
// first character does not decide, and what measuring a token reads.
#include "scan/token_end.h"

#include <cstdint>
#include "vrk_limits.h"
#include "source/diagnostics.h"

namespace {

// The length of the dotted word at `text`: a logical operator or literal,
// or 1 for a "." that begins none.
std::size_t DottedLength(const char* text) {
  std::size_t length = 0;
  return DottedWordAt(text, length) >= 0 ? length : 1;
}

enum class TokenState { Start, Word, Number, Other, Quoted };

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
