// #if. Operands are names (replaced by their definitions), defined(NAME),
// strings in double quotes, numbers, and the logical literals; a term
// compares two operands or tests one; connectors have equal precedence and
// group from the right. The terms and connectors wait on a value stack until
// the line is read. A void expression is reported where it stopped.
#include "directives/if_directive.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include "directives/conditional.h"
#include "scan/line_scanner.h"
#include "scan/text.h"
#include "source/diagnostics.h"
#include "source/source_file.h"
#include "vrk_limits.h"
#include "source/context.h"

namespace {

// This module's part of the context: the hooks of the layers above and the last token read.
struct IfDirectivePart {
  IfNameExpander expandName;
  IfNameTest isDefined;
  // The last token the expression read: where a void expression stopped being
  // understood. A line end or the end of the text leaves it empty; a string
  // left open at the line end is kept without the line end.
  char lastToken[kIfOperandCapacity];
};
IfDirectivePart& IfState() { return ContextPartOf<IfDirectivePart>(PartIfDirective); }

void NoteToken(const char* token, int read) {
  const bool openString = token[0] == '"' || token[0] == '\'';
  char* last = IfState().lastToken;
  if (token[0] == '\n' || (read <= 0 && !openString)) {
    last[0] = '\0';
    return;
  }
  std::snprintf(last, kIfOperandCapacity, "%s", token);
  const std::size_t n = std::strlen(last);
  if (n > 0 && last[n - 1] == '\n') last[n - 1] = '\0';
}

constexpr int kVoid = -1;           // an expression that opens no level
constexpr int kConnectorAnd = 1;    // connectors as they wait on the value stack
constexpr int kConnectorOr = 0;
constexpr int kEndOfExpression = 2;

struct IfOperand {
  char text[kIfOperandCapacity];
  std::int32_t number;
  bool isNumber;
};

void SetNumber(IfOperand& operand, std::int32_t number) {
  operand.number = number;
  operand.isNumber = true;
  operand.text[0] = '\0';
}

// The value of the leading decimal digits, wrapping at 32 bits.
std::int32_t LeadingNumber(const char* text) {
  std::uint32_t value = 0;
  for (; IsDigit(static_cast<unsigned char>(*text)); ++text) value = value * 10u + static_cast<std::uint32_t>(*text - '0');
  return static_cast<std::int32_t>(value);
}

// ".T." 1, ".F." 0, any letter case; any other dotted word 0.
std::int32_t DottedValue(char letter, const char* rest) {
  return (letter == 'T' || letter == 't') && TokenIs(rest, ".") ? 1 : 0;
}

// Reads a token in line-start mode; -1 at a line end (read as the token, or
// after a string left open), which stays in the source: the directive ends
// with its line. 0 when there is no token otherwise (the end of the text).
int ReadLineToken(SourceFile* source, char* token, std::size_t capacity) {
  const int read = ReadToken(source, token, capacity, ScanLineStart);
  NoteToken(token, read);
  if (UnreadLineEnd(source, token, read)) return -1;
  return read;
}

// The rest of defined(NAME), its word read: whether NAME is a defined
// identifier, 1 or 0 in `operand`; false unless "(", a name and ")" follow.
bool ReadDefinedTest(SourceFile* source, IfOperand& operand) {
  char token[kIfOperandCapacity];
  if (ReadLineToken(source, token, sizeof token) <= 0 || !TokenIs(token, "(")) return false;
  char name[kIfOperandCapacity];
  if (ReadLineToken(source, name, sizeof name) <= 0 || !IsIdentifier(name)) return false;
  if (ReadLineToken(source, token, sizeof token) <= 0 || !TokenIs(token, ")")) return false;
  SetNumber(operand, IfState().isDefined != nullptr && IfState().isDefined(name) ? 1 : 0);
  return true;
}

// Whether the word just read is "defined" (any letter case) with a "("
// next on the line, blanks and comments between: the test of a name.
bool StartsDefinedTest(SourceFile* source, const char* word) {
  if (!EqualsNoCase(word, "defined", sizeof "defined")) return false;
  SourceSkipBlanks(source, ScanLineStart, 0);
  return SourcePeek(source) == '(';
}

// The rest of a dotted word read from the source, its "." read: ".T." is 1
// and every other word 0; false when a token is missing. A line end ends
// the word.
bool ReadDottedWord(SourceFile* source, IfOperand& operand) {
  char letter[kIfOperandCapacity];
  char rest[kIfOperandCapacity];
  SetNumber(operand, 0);
  int read = ReadLineToken(source, letter, sizeof letter);
  if (read <= 0) return read < 0;
  read = ReadLineToken(source, rest, sizeof rest);
  if (read <= 0) return read < 0;
  SetNumber(operand, DottedValue(letter[0], rest));
  return true;
}

// Reads an operand; false when the expression is void.
bool ReadIfOperand(SourceFile* source, IfOperand& operand) {
  char token[kIfOperandCapacity];
  if (ReadLineToken(source, token, sizeof token) <= 0) return false;
  char replacement[kIfReplacementCapacity];
  const char* text = token;
  if (IsIdentifier(token) && StartsDefinedTest(source, token)) return ReadDefinedTest(source, operand);
  if (IsIdentifier(token)) {
    // A name counts by its definition; one not defined, or defined as
    // nothing, is the number 0.
    if (IfState().expandName == nullptr || !IfState().expandName(token, replacement, sizeof replacement) || replacement[0] == '\0') {
      SetNumber(operand, 0);
      return true;
    }
    text = replacement;
  }
  const std::size_t length = std::strlen(text);
  if (text[0] == '"') {
    if (length < 2 || text[length - 1] != '"') return false;
    std::memcpy(operand.text, text + 1, length - 2);
    operand.text[length - 2] = '\0';
    operand.isNumber = false;
    return true;
  }
  if (IsDigit(static_cast<unsigned char>(text[0]))) {
    SetNumber(operand, LeadingNumber(text));
    return true;
  }
  if (text[0] == '.') {
    if (text != token) {  // a replacement text is taken whole
      SetNumber(operand, length == 3 ? DottedValue(text[1], text + 2) : 0);
      return true;
    }
    return ReadDottedWord(source, operand);
  }
  return false;
}

bool IsComparison(const char* token) { return TokenIs(token, "<") || TokenIs(token, ">") || TokenIs(token, "=") || TokenIs(token, "!"); }

bool IsTrue(const IfOperand& operand) { return operand.isNumber ? operand.number != 0 : operand.text[0] != '\0'; }

void NumberAsText(IfOperand& operand) {
  std::snprintf(operand.text, sizeof operand.text, "%d", static_cast<int>(operand.number));
  operand.isNumber = false;
}

// Compares by the operator's first character ("!", "=", "<", ">"); a
// second "=" lets "<" and ">" hold for equal operands too.
int Compare(IfOperand& left, const char* op, IfOperand& right) {
  if (left.isNumber != right.isNumber) NumberAsText(left.isNumber ? left : right);
  int order;
  if (left.isNumber)
    order = left.number < right.number ? -1 : (left.number > right.number ? 1 : 0);
  else
    order = std::strcmp(left.text, right.text);  // compares as unsigned characters
  const bool orEqual = op[1] == '=';
  switch (op[0]) {
    case '!': return order != 0;
    case '=': return order == 0;
    case '<': return order < 0 || (orEqual && order == 0);
    default: return order > 0 || (orEqual && order == 0);
  }
}

// Reads a connector, its opening dot being `inHand` when that is ".": the
// connector's value, kEndOfExpression at the line end (left unread), or
// kVoid.
int ReadConnector(SourceFile* source, const char* inHand) {
  char token[kIfOperandCapacity];
  if (!TokenIs(inHand, ".")) {
    // Whatever else was read counts as the opening dot.
    if (ReadLineToken(source, token, sizeof token) < 0) return kEndOfExpression;
  }
  if (ReadLineToken(source, token, sizeof token) < 0) return kVoid;
  int connector;
  if (EqualsNoCase(token, "and", sizeof "and"))
    connector = kConnectorAnd;
  else if (EqualsNoCase(token, "or", sizeof "or"))
    connector = kConnectorOr;
  else
    return kVoid;
  if (ReadLineToken(source, token, sizeof token) < 0) return kVoid;
  return token[0] == '.' ? connector : kVoid;
}

// Combines the values from the top: v, connector, w, ... so that the
// connectors group from the right.
int CombineValues(ConditionalStack* values, int line) {
  for (;;) {
    const std::int32_t v = ConditionalStackPopValue(values);
    if (ConditionalStackIsEmpty(values)) return v != 0 ? 1 : 0;
    const std::int32_t connector = ConditionalStackPopValue(values);
    if (ConditionalStackIsEmpty(values)) return kVoid;
    const std::int32_t w = ConditionalStackPopValue(values);
    const bool combined = connector == kConnectorAnd ? (v != 0 && w != 0) : (v != 0 || w != 0);
    ConditionalStackPush(values, combined ? 1 : 0, line);
  }
}

// Reads the terms and connectors onto `values`; 1 or 0, or kVoid.
int EvaluateIfExpression(SourceFile* source, ConditionalStack* values, int line) {
  for (;;) {
    IfOperand left;
    if (!ReadIfOperand(source, left)) return kVoid;
    char token[kIfOperatorCapacity];
    const int read = ReadToken(source, token, sizeof token, ScanInline);
    NoteToken(token, read);
    UnreadLineEnd(source, token, read);  // the line end stays for the driver
    const char* inHand = "";
    if (IsComparison(token)) {
      if (SourcePeek(source) == '=') {
        char equals[kIfOperatorCapacity];
        NoteToken(equals, ReadToken(source, equals, sizeof equals, ScanInline));
        std::strcat(token, equals);
      }
      IfOperand right;
      if (!ReadIfOperand(source, right)) return kVoid;
      ConditionalStackPush(values, Compare(left, token, right) ? 1 : 0, line);
    } else {
      ConditionalStackPush(values, IsTrue(left) ? 1 : 0, line);
      if (TokenIs(token, "\n")) break;
      inHand = token;  // after a string left open, the connector meets the line end
    }
    const int connector = ReadConnector(source, inHand);
    if (connector == kEndOfExpression) break;
    if (connector == kVoid) return kVoid;
    ConditionalStackPush(values, connector, line);
  }
  return CombineValues(values, line);
}

// Warns at the #if line where a void expression stopped being understood:
// at the last token it read, or at the end of the line.
void ReportVoidExpression(int line) {
  char where[kIfOperandCapacity + 2];
  if (IfState().lastToken[0] == '\0')
    std::snprintf(where, sizeof where, "the end of the line");
  else
    std::snprintf(where, sizeof where, "'%s'", IfState().lastToken);
  PpWarning(WarnIfNotUnderstood, line, where);
}

}  // namespace

void IfDirective(SourceFile* source, ConditionalStack* stack) {
  const bool active = ConditionalStackCurrent(stack) != 0 && ConditionalStackEnclosing(stack) != 0;
  const int line = source->line;
  IfState().lastToken[0] = '\0';
  ConditionalStackGuard values;
  const int result = EvaluateIfExpression(source, values.stack, line);
  if (result == kVoid) {
    ReportVoidExpression(line);
    return;
  }
  ConditionalStackPush(stack, active ? result : 0, line);
}

void IfDirectiveSetNameExpander(IfNameExpander expand) { IfState().expandName = expand; }

void IfDirectiveSetDefinedTest(IfNameTest isDefined) { IfState().isDefined = isDefined; }
