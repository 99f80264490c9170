// The reasons of stops: the element, its kind and a short sentence.
#include "rules/match_stop.h"

#include <cstdio>
#include <cstring>

#include "rules/matcher.h"
#include "rules/pattern.h"
#include "rules/token_compare.h"
#include "scan/lexicon.h"

namespace {

// A literal element as written: a word, an operator or a character.
void LiteralText(const PatternNode* node, char* out, std::size_t size) {
  // The value is a union read by kind: a character element holds a code, and anything else that
  // gets here is read as text, so markers must be taken aside before the call.
  if (ElementKindOf(node) != PAT_CHAR) {
    std::snprintf(out, size, "%s", node->value.text != nullptr ? node->value.text : "");
    return;
  }
  const char* spelling = OperatorSpelling(node->value.code);
  if (spelling != nullptr)
    std::snprintf(out, size, "%s", spelling);
  else
    std::snprintf(out, size, "%c", static_cast<char>(node->value.code & 0xFF));
}

// What stands at `at`, for "found ...": a word or one character, quoted,
// or the end of the statement.
void FoundAt(const char* at, char* out, std::size_t size) {
  if (*at == '\0') {
    std::snprintf(out, size, "the end of the statement");
    return;
  }
  // MatchRule skips blanks before it notes a stop, so the word begins at `at` itself: "FROM x"
  // gives 'FROM'.
  std::size_t n = 0;
  while (IsLetter(static_cast<unsigned char>(at[n])) || IsDigit(static_cast<unsigned char>(at[n])) || at[n] == '_') ++n;
  // Punctuation starts no word and is shown as one character, so "+ 1" gives '+'.
  if (n == 0) n = 1;
  std::snprintf(out, size, "'%.*s'", static_cast<int>(n > 64 ? 64 : n), at);
}

// The words a restricted marker takes: "ON, OFF or &".
void RestrictedWords(const MarkerRecord* marker, char* out, std::size_t size) {
  const PatternNode* words[64];
  int count = 0;
  // The commas between the words are elements of the list too and are dropped here; a marker
  // without words leaves the text empty.
  for (const PatternNode* w = marker->words != nullptr ? marker->words->first : nullptr; w != nullptr && count < 64;
       w = w->next)
    if (ElementKindOf(w) != PAT_CHAR || w->value.code != ',') words[count++] = w;
  std::size_t used = 0;
  out[0] = '\0';
  // snprintf returns the length it wanted to write, so `used` can pass `size` after a cut; this
  // test then ends the loop before `size - used` can wrap.
  for (int i = 0; i < count && used + 1 < size; ++i) {
    char word[128];
    LiteralText(words[i], word, sizeof word);
    // For ON, OFF and & the glue is "", ", " and " or ". Testing the first word before the last
    // keeps a single word free of " or ".
    const char* glue = i == 0 ? "" : i + 1 == count ? " or " : ", ";
    const int n = std::snprintf(out + used, size - used, "%s%s", glue, word);
    if (n < 0) break;
    used += static_cast<std::size_t>(n);
  }
}

// " after the expression" when the element follows a marker.
const char* AfterWhat(const PatternNode* element) {
  const PatternNode* before = element->prev;
  if (before == nullptr || ElementKindOf(before) != PAT_MARKER) return "";
  return before->value.marker->type == MarkerList ? " after the list" : " after the expression";
}

}  // namespace

MatchStop MatchStopOf(const Rule* rule, const char* statement, const char* start) {
  MatchStop stop{nullptr, nullptr};
  MatchRecord record{};
  const char* position = start;
  MatchRecordBegin(&record, rule, statement, start);
  record.stop = &stop;
  // The verdict is not needed, as NoteStop fills `stop` during the walk. Failures inside optional
  // clauses count too, since they share the record; the furthest one wins, and the first noted on
  // a tie.
  MatchRule(rule->source->first, &position, MatchCapture, &record);
  return stop;
}

void MatchStopElement(const PatternNode* element, char* out, std::size_t size) {
  switch (ElementKindOf(element)) {
    case PAT_MARKER: std::snprintf(out, size, "<%s>", element->value.marker->name); return;
    case PAT_PARAM: std::snprintf(out, size, "%s", element->value.text); return;
    // An optional clause does not come here from a stop: MatchRule notes none for PAT_OPTION.
    default: LiteralText(element, out, size); return;
  }
}

void MatchStopKind(const PatternNode* element, char* out, std::size_t size) {
  switch (ElementKindOf(element)) {
    case PAT_CHAR: std::snprintf(out, size, "literal"); return;
    case PAT_MARKER:
      std::snprintf(out, size, "marker %s", MarkerTypeOf(element->value.marker->type).dumpName);
      return;
    case PAT_PARAM: std::snprintf(out, size, "parameter"); return;
    default: std::snprintf(out, size, "keyword"); return;
  }
}

// Call it only for a stop that has an element: an empty MatchStop has a null `at`, which FoundAt
// would read.
void MatchStopReason(const PatternNode* element, const char* at, char* out, std::size_t size) {
  char found[80];
  char name[128];
  FoundAt(at, found, sizeof found);
  MatchStopElement(element, name, sizeof name);
  switch (ElementKindOf(element)) {
    // Characters are quoted and keywords are not, so a lone "," stays visible in the sentence.
    case PAT_CHAR: std::snprintf(out, size, "expected '%s'%s, found %s", name, AfterWhat(element), found); return;
    case PAT_MARKER:
      if (element->value.marker->type == MarkerRestricted) {
        char words[512];
        RestrictedWords(element->value.marker, words, sizeof words);
        std::snprintf(out, size, "restricted marker takes %s, found %s", words, found);
      } else {
        std::snprintf(out, size, "expected an expression for %s, found %s", name, found);
      }
      return;
    case PAT_PARAM: std::snprintf(out, size, "expected an argument for %s, found %s", name, found); return;
    default: std::snprintf(out, size, "expected %s%s, found %s", name, AfterWhat(element), found); return;
  }
}

void MatchLeftReason(const char* left, char* out, std::size_t size) {
  // Trailing blanks are left out of the quote by length alone, as `left` is not written to: "X  "
  // gives 'X'.
  std::size_t n = std::strlen(left);
  while (n > 0 && (left[n - 1] == ' ' || left[n - 1] == '\t')) --n;
  std::snprintf(out, size, "the statement has text left after the pattern: '%.*s'", static_cast<int>(n), left);
}
