// Keyword and character comparisons of pattern elements against text.
// Keywords compare by rule kind: in full or by abbreviation, with or without
// case; characters always fold ASCII case; operator codes compare with
// their spellings.
#include "rules/token_compare.h"

#include <cstddef>
#include <cstring>

#include "rules/pattern.h"
#include "scan/text.h"

namespace {

// `text` begins with `spelling`, case ignored.
bool BeginsWithFolded(const char* text, const char* spelling) {
  return CompareCount(spelling, text, std::strlen(spelling), true) == 0;
}

bool IsKeywordKind(std::uint16_t elementKind) {
  return elementKind == PAT_STRING || elementKind == PAT_LIST || elementKind == PAT_TEXT;
}

std::size_t Larger(std::size_t a, std::size_t b) { return a > b ? a : b; }

std::size_t MinimumOf(const PatternNode* element) {
  return element->minLength > 0 ? static_cast<std::size_t>(element->minLength) : 0;
}

// How a keyword is compared with the token at `text` by its rule kind: the
// number of characters and whether case is ignored; false when the kind has
// no comparison. `acceptable` is false when an abbreviating kind meets a
// token shorter than the minimum or longer than the keyword. Before the end
// of the text a longer token needs no test: it never compares equal, since
// the keyword's NUL meets one of its characters.
bool KeywordComparison(const PatternNode* element, const char* text, std::size_t& count, bool& foldCase,
                       bool& acceptable) {
  const std::size_t length = static_cast<std::size_t>(TokenLength(text));
  const std::size_t minimum = MinimumOf(element);
  acceptable = true;
  foldCase = true;
  switch (RuleKindOf(element)) {
    case RuleXTranslate:
    case RuleXCommand:
      count = Larger(length, minimum);
      return true;
    case RuleTranslate:
    case RuleCommand:
      acceptable = minimum <= length && (text[0] != '\0' || length <= std::strlen(element->value.text));
      count = length;
      return true;
    case RuleDefine:
      count = Larger(length, minimum);
      foldCase = false;
      return true;
    default:
      return false;
  }
}

// CompareCount(a, b, n, foldCase) == 0, most characters being equal as
// they stand.
bool AgreeOver(const char* a, const char* b, std::size_t n, bool foldCase) {
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = static_cast<unsigned char>(a[i]);
    const int cb = static_cast<unsigned char>(b[i]);
    if (ca == cb) {
      if (ca == 0) return true;
    } else if (!foldCase || LowerAscii(ca) != LowerAscii(cb)) {
      return false;
    }
  }
  return true;
}

// The comparison of a keyword with a token that is a run of identifier
// characters, in one pass over the run: it stops at the first character
// that differs, and knows the run's length when it ends. The same verdict
// as comparing `count` characters once the length is known, since the run's
// characters are never NUL.
bool WordTokenMatches(const PatternNode* element, const char* text) {
  const char* word = element->value.text;
  const std::uint16_t ruleKind = RuleKindOf(element);
  const bool foldCase = ruleKind != RuleDefine;
  std::size_t length = 0;
  for (; IsIdentChar(CharAt(text + length)); ++length) {
    const int cw = static_cast<unsigned char>(word[length]);
    const int ct = CharAt(text + length);
    if (cw != ct && (!foldCase || LowerAscii(cw) != LowerAscii(ct))) return false;
  }
  const std::size_t minimum = MinimumOf(element);
  switch (ruleKind) {
    case RuleXTranslate:
    case RuleXCommand:
    case RuleDefine:
      // The keyword beyond the run is compared with what follows it.
      return minimum <= length || AgreeOver(word + length, text + length, minimum - length, foldCase);
    case RuleTranslate:
    case RuleCommand:
      return minimum <= length;
    default:
      return false;
  }
}

bool CharacterMatches(std::uintptr_t code, const char* text) {
  const int op = LexOperatorOfCode(code);
  if (op == LexAssign) return text[0] == ':' && text[1] == '=';
  std::size_t length = 0;
  if (op >= 0) return DottedWordAt(text, length) == op;
  return LowerAscii(static_cast<int>(code & 0xFF)) == LowerAscii(static_cast<unsigned char>(text[0]));
}

int CharacterCompare(std::uintptr_t code, const char* text) {
  switch (code) {
    case OpAssign:
      return CompareCount(":=", text, 2, false);
    case OpTrue:
    case OpFalse:
    case OpAnd:
    case OpOr:
    case OpNot: {
      // A literal that is either spelling is equal; otherwise it orders by
      // its second spelling.
      const char* spelling = OperatorSpelling(code);
      const char* other = LexOperatorOtherSpelling(LexOperatorOfCode(code));
      if (other == nullptr) return CompareCount(spelling, text, std::strlen(spelling), true);
      return BeginsWithFolded(text, spelling) ? 0 : CompareCount(other, text, std::strlen(other), true);
    }
    default:
      return LowerAscii(static_cast<int>(code & 0xFF)) - LowerAscii(static_cast<unsigned char>(text[0]));
  }
}

}  // namespace

const char* OperatorSpelling(std::uintptr_t code) { return LexOperatorSpelling(LexOperatorOfCode(code)); }

bool TokenMatches(const PatternNode* element, const char* text) {
  if (element == nullptr || text == nullptr) return false;
  std::uint16_t elementKind = ElementKindOf(element);
  if (elementKind == PAT_CHAR) return CharacterMatches(element->value.code, text);
  if (!IsKeywordKind(elementKind) || element->value.text == nullptr) return false;
  if (IsIdentChar(CharAt(text))) return WordTokenMatches(element, text);
  std::size_t count = 0;
  bool foldCase = true;
  bool acceptable = false;
  return KeywordComparison(element, text, count, foldCase, acceptable) && acceptable &&
         AgreeOver(element->value.text, text, count, foldCase);
}

int TokenCompare(const PatternNode* element, const char* text) {
  if (element == nullptr || text == nullptr) return -1;
  std::uint16_t elementKind = ElementKindOf(element);
  if (elementKind == PAT_CHAR) return CharacterCompare(element->value.code, text);
  if (!IsKeywordKind(elementKind) || element->value.text == nullptr) return -1;
  std::size_t count = 0;
  bool foldCase = true;
  bool acceptable = false;
  if (!KeywordComparison(element, text, count, foldCase, acceptable)) return -1;
  return CompareCount(element->value.text, text, count, foldCase);
}
