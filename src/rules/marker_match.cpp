// Marker matching over the recognizer's extents, every one of them asked of
// the memory of extents (ExtentMemoMeasure). The scratch buffers are the
// module's part of the library's context; nothing here allocates except the
// match record.
#include "rules/marker_match.h"

#include <cstring>

#include "expr/extent_memo.h"
#include "rules/match_record.h"
#include "rules/matcher.h"
#include "rules/pattern.h"
#include "rules/token_compare.h"
#include "scan/text.h"
#include "source/context.h"
#include "source/diagnostics.h"
#include "vrk_limits.h"

namespace {

struct MarkerScratch {
  char markerText[kStatementCapacity];           // where the recognizer copies an extent out; a macro capture
  char listText[kStatementCapacity];             // the joined text of one list match
  char stopExpression[kStopExpressionCapacity];  // the expressions of the keyword search
  char words[kMatchTokenCapacity];               // the words a restricted marker matched
};

// The matcher's part of the library's context.
struct MarkerMatchState {
  MarkerScratch scratch;
};
MarkerMatchState& MatchState() { return ContextPartOf<MarkerMatchState>(PartMarkerMatch); }
MarkerScratch& Scratch() { return MatchState().scratch; }

// The first occurrence of `word` (`length` characters) in `text`, case
// ignored, or null.
const char* FindNoCase(const char* text, const char* word, std::size_t length) {
  if (length == 0) return text;
  // The places where the first letter stands in either case, found by the
  // library's search.
  const int lower = LowerAscii(CharAt(word));
  const int upper = lower >= 'a' && lower <= 'z' ? lower - ('a' - 'A') : lower;
  const char firsts[3] = {static_cast<char>(lower), static_cast<char>(upper), '\0'};
  for (const char* p = std::strpbrk(text, firsts); p != nullptr; p = std::strpbrk(p + 1, firsts))
    if (EqualsNoCase(p, word, length)) return p;
  return nullptr;
}

bool IsKeywordKind(std::uint16_t kind) { return kind == PAT_STRING || kind == PAT_LIST || kind == PAT_TEXT; }

std::size_t Larger(std::size_t a, std::size_t b) { return a > b ? a : b; }

// The plain extent at `q` as the keyword walk sees it: at most
// kStopExpressionCapacity - 1 characters.
unsigned WalkExtent(const char* q) {
  const unsigned length = ExtentMemoMeasure(ExpressionPlain, q, kExtentUncut);
  return length < kStopExpressionCapacity - 1 ? length : kStopExpressionCapacity - 1;
}

// No expression begins at the end, at the ";" that ends the recognizer's
// input, or at a character that only separates or closes.
bool BeginsNoExpression(int c) { return c == '\0' || c == ';' || c == ',' || c == ')' || c == ']' || c == '}'; }

// A keyword is found only where the walk over the text, one expression at a
// time, arrives at an expression whose first token is the keyword. The walk
// ends early where the keyword no longer occurs; a place that begins with a
// word begins an expression (a name or NIL), so the keyword found there
// needs no measuring. The walk stays in `text`, so within the open text
// when `text` lies in it, where the memory of extents knows its places.
const char* FindKeyword(const char* text, const char* word) {
  const std::size_t wordLength = std::strlen(word);
  const char* next = FindNoCase(text, word, wordLength);  // the first occurrence not before q
  const char* q = text;
  while (next != nullptr) {
    while (IsWhiteSpace(CharAt(q))) ++q;
    if (next < q) {
      next = FindNoCase(q, word, wordLength);
      continue;
    }
    const bool atKeyword =
        q == next && EqualsNoCase(q, word, Larger(static_cast<std::size_t>(TokenLength(q)), wordLength));
    if (atKeyword && IsIdentStart(CharAt(q))) return q;
    if (BeginsNoExpression(CharAt(q))) return nullptr;
    const unsigned length = WalkExtent(q);
    if (length == 0) return nullptr;
    if (atKeyword) return q;
    q += length;
  }
  return nullptr;
}

bool IsWord(const PatternNode* entry) { return ElementKindOf(entry) != PAT_CHAR; }

// The run of non-white-space characters at `text` is one of the words.
bool RunIsListWord(const PatternList* words, const char* text) {
  std::size_t run = 0;
  while (text[run] != '\0' && !IsWhiteSpace(CharAt(text + run))) ++run;
  for (const PatternNode* entry = words->first; entry != nullptr; entry = entry->next) {
    if (IsWord(entry) && std::strlen(entry->value.text) == run && EqualsNoCase(text, entry->value.text, run)) {
      return true;
    }
  }
  return false;
}

// FindWord of a word and a text that are not null.
const char* FindWordIn(const char* text, const char* word) {
  const char* found = FindNoCase(text, word, std::strlen(word));
  if (found == nullptr || InsideStringLiteral(text, found)) return nullptr;
  return found;
}

// A restricted marker as a stop element: its first word that FindWord finds,
// when the whole identifier-led run there is one of its words.
const char* FindRestricted(const char* text, const PatternList* words) {
  if (words == nullptr) return nullptr;
  for (const PatternNode* entry = words->first; entry != nullptr; entry = entry->next) {
    if (!IsWord(entry)) continue;
    const char* found = FindWordIn(text, entry->value.text);
    if (found == nullptr) continue;
    const char* start = found;
    while (start > text && IsIdentChar(CharAt(start - 1))) --start;
    return RunIsListWord(words, start) ? found : nullptr;
  }
  return nullptr;
}

const char* FindStopCharacter(const char* text, std::uintptr_t code) {
  switch (code) {
    case ',':
    case ')':
    case '}':
      return nullptr;  // the recognizer stops there by itself
    case OpAssign:
    case OpTrue:
    case OpFalse:
    case OpAnd:
    case OpOr:
    case OpNot: {
      const char* found = FindWordIn(text, OperatorSpelling(code));
      const char* other = LexOperatorOtherSpelling(LexOperatorOfCode(code));
      return found != nullptr || other == nullptr ? found : FindWordIn(text, other);
    }
    case '\0': {  // the end of the text
      const char* end = ExtentMemoOpenEnd(text);
      return end != nullptr ? end : text + std::strlen(text);
    }
    default:
      return std::strchr(text, static_cast<char>(code & 0xFF));
  }
}

// FindStopElement of an element and a text that are not null.
const char* FindStop(const char* text, const PatternNode* element) {
  std::uint16_t kind = ElementKindOf(element);
  if (kind == PAT_CHAR) return FindStopCharacter(text, element->value.code);
  if (IsKeywordKind(kind)) return FindKeyword(text, element->value.text);
  if (kind == PAT_MARKER && element->value.marker->type == MarkerRestricted) {
    return FindRestricted(text, element->value.marker->words);
  }
  return nullptr;
}

// Its length when the text is shorter than `limit`, else `limit`.
std::size_t LengthBelow(const char* text, std::size_t limit) { return strnlen(text, limit); }

// Records an entry of a list that is no value (a group's end, a comma).
void Capture(MatchRecord* taken, const PatternNode* node, std::uint16_t kind, const char* text, std::size_t length) {
  MatchRecordAdd(taken, node, kind, text, length, nullptr, 0);
}

// A part of a text that does not fit a captured text's capacity: fatal 523,
// as the append that copies it reports.
VRK_COLD void CaptureTooLong(const char* text, std::size_t length) {
  MarkerScratch& scratch = Scratch();
  std::uint32_t room = kStatementCapacity;
  scratch.markerText[0] = '\0';
  AppendCount(scratch.markerText, text, static_cast<std::uint32_t>(length), room);
}

// Records the first `length` characters of `text` as a value that took the
// statement's `length` characters at `span`.
void CaptureSpan(MatchRecord* taken, const PatternNode* node, const char* text, std::size_t length, const char* span) {
  if (text[length] != '\0' && length >= kStatementCapacity) [[unlikely]]
    CaptureTooLong(text, length);
  MatchRecordAdd(taken, node, PAT_STRING, text, length, span, length);
}

const char* SkipBlanks(const char* p) {
  while (IsBlank(CharAt(p))) ++p;
  return p;
}

bool MatchRegular(const MarkerRecord* record, const PatternNode* node, const char** position, MatchRecord* taken) {
  const char* text = nullptr;
  unsigned length = 0;
  if (!LimitedExpression(record->stopList, *position, ExpressionMarker, &text, &length) || length == 0) return false;
  if (taken != nullptr) CaptureSpan(taken, node, text, length, text);
  *position += length;
  return true;
}

// Adds the `length` characters of `text` (none of them a NUL) to the
// joined text J of a list match; fatal 523 when J and its NUL would not fit
// a captured text, as for any append.
void JoinText(std::size_t& joined, const char* text, std::size_t length) {
  MarkerScratch& scratch = Scratch();
  if (kStatementCapacity - joined <= length) PpFatalError(ErrBufferOverflow, 0, nullptr);
  std::memcpy(scratch.listText + joined, text, length);
  joined += length;
  scratch.listText[joined] = '\0';
}

// Elements separated by commas, each cut at the stop list; always succeeds.
bool MatchList(const MarkerRecord* record, const PatternNode* node, const char** position, MatchRecord* taken) {
  MarkerScratch& scratch = Scratch();
  const bool capture = taken != nullptr;
  const char* p = *position;
  std::size_t joined = 0;
  scratch.listText[0] = '\0';
  if (capture) Capture(taken, node, PAT_LIST, "", 0);
  for (;;) {
    p = SkipBlanks(p);
    const char* text = nullptr;
    unsigned length = 0;
    if (!LimitedExpression(record->stopList, p, ExpressionPlain, &text, &length)) break;
    p += length;
    if (capture) {
      CaptureSpan(taken, node, text, length, text);
      JoinText(joined, text, length);
    }
    p = SkipBlanks(p);
    if (*p != ',') break;
    ++p;
    if (capture) {
      Capture(taken, node, PAT_STRING, ",", 1);
      JoinText(joined, ",", 1);
    }
    if (*p == '\0') break;
  }
  if (capture) Capture(taken, node, PAT_LIST, scratch.listText, joined);
  *position = p;
  return true;
}

// The number of characters a list word of `wordLength` is compared over at
// `text`.
std::size_t ComparedLength(const char* text, std::size_t wordLength, RestrictedVariant variant) {
  std::size_t token = static_cast<std::size_t>(TokenLength(text));
  if (variant == RestrictedAbbreviating) return token >= 4 ? token : wordLength;
  return Larger(token, wordLength);
}

// The words and white space a restricted marker matched, kept by their
// length: an append that would leave no room for the NUL is fatal 523.
struct MatchedWords {
  char* text;
  std::size_t used;

  void Add(const char* from, std::size_t n) {
    if (kMatchTokenCapacity - used <= n) PpFatalError(ErrBufferOverflow, 0, nullptr);
    std::memcpy(text + used, from, n);
    used += n;
  }
};

// MatchRestricted, which also gives the captured text's length.
bool MatchWords(const PatternList* words, const char* position, RestrictedVariant variant, const char** captured,
                std::size_t* length, unsigned* consumed) {
  MatchedWords matched{Scratch().words, 0};
  std::size_t count = 0;
  const char* q = position;
  bool any = false;
  auto reset = [&] {
    matched.used = 0;
    count = 0;
    q = position;
    any = false;
  };
  for (const PatternNode* entry = words->first; entry != nullptr; entry = entry->next) {
    if (!IsWord(entry)) {
      if (any) break;  // a separator after a matched alternative
      reset();
      continue;
    }
    const char* word = entry->value.text;
    const std::size_t wordLength = std::strlen(word);
    const std::size_t compared = ComparedLength(q, wordLength, variant);
    if (!EqualsNoCase(q, word, compared)) {
      reset();
      continue;
    }
    matched.Add(word, wordLength);
    q += compared;
    count += compared;
    std::size_t blanks = 0;
    while (IsWhiteSpace(CharAt(q + blanks))) ++blanks;
    matched.Add(q, blanks);
    q += blanks;
    count += blanks;
    any = true;
  }
  if (!any) return false;
  while (matched.used > 0 && IsWhiteSpace(CharAt(matched.text + matched.used - 1))) {
    --matched.used;
    --count;
  }
  matched.text[matched.used] = '\0';
  *captured = matched.text;
  *length = matched.used;
  *consumed = static_cast<unsigned>(count);
  return true;
}

bool AbbreviatesWords(std::uint16_t ruleKind) { return ruleKind == RuleTranslate || ruleKind == RuleCommand; }

bool MatchRestrictedMarker(const MarkerRecord* record, const PatternNode* node, const char** position,
                           MatchRecord* taken) {
  const char* start = *position;
  RestrictedVariant variant =
      !IsDigit(CharAt(start)) && AbbreviatesWords(RuleKindOf(node)) ? RestrictedAbbreviating : RestrictedExact;
  const char* captured = nullptr;
  std::size_t length = 0;
  unsigned consumed = 0;
  if (record->words == nullptr || !MatchWords(record->words, start, variant, &captured, &length, &consumed)) return false;
  const char* end = start + consumed;
  if (captured[0] == '&') {
    // A macro: the whole expression from the marker's start, without stops.
    length = ExtentMemoMeasure(ExpressionPlain, start, kExtentUncut);
    captured = start;
    end = start + length;
  }
  if (taken != nullptr) MatchRecordAdd(taken, node, PAT_STRING, captured, length, start, end - start);
  *position = end;
  return true;
}

// The rest of the text less its trailing white space (never its first
// character); the position goes to the end.
bool MatchWild(const PatternNode* node, const char** position, MatchRecord* taken) {
  const char* p = *position;
  std::size_t length = std::strlen(p);
  std::size_t kept = length;
  while (kept > 1 && IsWhiteSpace(CharAt(p + kept - 1))) --kept;
  if (taken != nullptr) CaptureSpan(taken, node, p, kept, p);
  *position = p + length;
  return true;
}

// The characters up to the first white space or the end.
bool MatchBlankDelimited(const PatternNode* node, const char** position, MatchRecord* taken) {
  const char* p = *position;
  std::size_t length = 0;
  while (p[length] != '\0' && !IsWhiteSpace(CharAt(p + length))) ++length;
  if (taken != nullptr) CaptureSpan(taken, node, p, length, p);
  *position = p + length;
  return true;
}


}  // namespace

bool MatchMarker(const MarkerRecord* record, const PatternNode* node, const char** position, int mode,
                 MatchRecord* taken) {
  if (record == nullptr || node == nullptr || position == nullptr || *position == nullptr) return false;
  if (mode != MatchCapture) taken = nullptr;
  switch (record->type) {
    case MarkerRegular: return MatchRegular(record, node, position, taken);
    case MarkerList: return MatchList(record, node, position, taken);
    case MarkerRestricted: return MatchRestrictedMarker(record, node, position, taken);
    case MarkerWild: return MatchWild(node, position, taken);
    case MarkerBlank: return MatchBlankDelimited(node, position, taken);
    default: return true;  // inert: takes nothing, records nothing
  }
}

bool MatchDefineParam(const PatternNode* node, const char** position, MatchRecord* taken) {
  if (node == nullptr || position == nullptr || *position == nullptr) return false;
  const unsigned length = ExtentMemoMeasure(ExpressionMarker, *position, kExtentUncut);
  if (taken != nullptr) CaptureSpan(taken, node, *position, length, *position);
  *position += length;
  return true;
}

bool LimitedExpression(const PatternList* stopList, const char* text, ExpressionForm form, const char** recognized,
                       unsigned* length) {
  // An open text is shorter than that.
  if (ExtentMemoOpenEnd(text) == nullptr && LengthBelow(text, kStatementCapacity) >= kStatementCapacity) return false;
  const char* cut = nullptr;
  if (stopList != nullptr) {
    for (const PatternNode* element = stopList->first; element != nullptr; element = element->next) {
      const char* found = FindStop(text, element);
      if (found == text) return false;  // the marker cannot begin on what should follow it
      if (found != nullptr && (cut == nullptr || found < cut)) cut = found;
    }
  }
  const std::size_t kept = cut != nullptr && *cut != '\0' ? static_cast<std::size_t>(cut - text) : kExtentUncut;
  *length = ExtentMemoMeasure(form, text, kept);
  *recognized = text;  // every extent is the leading part of the text
  return true;
}

const char* FindStopElement(const char* text, const PatternNode* element) {
  if (text == nullptr || element == nullptr) return nullptr;
  return FindStop(text, element);
}

const char* FindWord(const char* text, const char* word) {
  if (text == nullptr || word == nullptr) return nullptr;
  return FindWordIn(text, word);
}

bool InsideStringLiteral(const char* text, const char* position) {
  char open = '\0';
  for (const char* p = text; p < position && *p != '\0'; ++p) {
    if (open != '\0') {
      if (*p == open) open = '\0';
    } else if (*p == '"' || *p == '\'') {
      open = *p;
    }
  }
  return open != '\0' && *position != open;
}

bool MatchRestricted(const PatternList* words, const char* position, RestrictedVariant variant,
                     const char** captured, unsigned* consumed) {
  if (words == nullptr || position == nullptr) return false;
  std::size_t length = 0;
  return MatchWords(words, position, variant, captured, &length, consumed);
}
