// Result substitution. Outside optional clauses a result marker writes the
// whole CaptureList of its match marker; inside, a clause is written once per
// repetition and each marker writes its own repetition, the last plain value
// standing in for those it lacks. The writers share one walk over entries.
#include "rules/substitute.h"

#include <cstring>

#include "rules/matcher.h"
#include "rules/pattern.h"
#include "scan/text.h"
#include "source/diagnostics.h"
#include "source/source_file.h"

namespace {

// A text shorter than this is copied character by character rather than by
// the library's copy, whose set-up costs more.
constexpr std::uint32_t kShortSpan = 8;

// The text being written to, its end (its NUL) and the room left.
struct Output {
  char* text;
  char* end;
  std::uint32_t& room;

  void Char(char c) { AppendCharAt(end, c, room); }
  void Text(const char* t) { AppendTextAt(end, t, room); }
  // A text of known length; fatal 523 as AppendTextAt would be.
  void Span(const char* t, std::uint32_t n) {
    if (room <= n) PpFatalError(ErrBufferOverflow, 0, nullptr);
    if (n < kShortSpan) {
      for (std::uint32_t i = 0; i <= n; ++i) end[i] = t[i];
    } else {
      std::memcpy(end, t, n + 1);
    }
    end += n;
    room -= n;
  }
  // After a writer that appends at `end` and finds its own end.
  void Advance() { end += std::strlen(end); }
};

// How values are joined and blocks opened: outside clauses ", " and "{|| ",
// inside them "," and "{||".
struct Style {
  const char* separator;
  const char* blockPrefix;
};
constexpr Style kOutside{", ", "{|| "};
constexpr Style kInside{",", "{||"};

// The source node a result marker or parameter reference is linked to.
PatternNode* LinkOf(const PatternNode* node) { return static_cast<PatternNode*>(node->slot); }

// A record of no result type (an inert marker) writes nothing.
bool WritesNothing(const MarkerRecord* marker) { return marker == nullptr || !MarkerTypeOf(marker->type).result; }

// What a result marker writes for a match marker that took nothing.
void WriteAbsent(Output& out, std::uint8_t type) {
  const char* absent = MarkerTypeOf(type).absent;
  if (absent[0] != '\0') out.Text(absent);
}

char CloserOf(char quote) { return quote == '[' ? ']' : quote; }

void WriteQuoted(Output& out, const char* value) {
  char quote = ChooseQuote(value);
  out.Char(quote);
  out.Text(value);
  out.Char(CloserOf(quote));
}

// A macro reference unwrapped, "&(...)" from its parenthesis, else quoted.
void WriteStringified(Output& out, char* value) {
  if (IsMacroName(value)) {
    AppendMacroName(out.end, value, out.room);
    out.Advance();
  } else if (IsMacroParen(value)) {
    AppendFromParen(out.end, value, out.room);
    out.Advance();
  } else {
    WriteQuoted(out, value);
  }
}

// Strings and parenthesised values stay as they are.
void WriteSmart(Output& out, char* value) {
  if (value[0] == '(' || value[0] == '"' || value[0] == '\'' || IsQuotedLiteral(value)) {
    out.Text(value);
  } else {
    WriteStringified(out, value);
  }
}

void WriteBlock(Output& out, const char* value, const Style& style) {
  out.Text(style.blockPrefix);
  out.Text(value);
  out.Char('}');
}

// One value or list element as the marker type writes it; the dumb form's
// quotes go around the whole, so its values are written bare.
void WriteValue(Output& out, std::uint8_t type, char* value, const Style& style) {
  switch (type) {
    case ResultNormal: WriteStringified(out, value); break;
    case ResultSmart: WriteSmart(out, value); break;
    case ResultBlockify:
      if (IsBlockStart(value)) {
        out.Text(value);
      } else {
        WriteBlock(out, value, style);
      }
      break;
    case ResultLogify: out.Text(".T."); break;
    default: out.Text(value); break;
  }
}

// Writes the entries from `from` up to, not including, `stop`: those at even
// positions as values, those at odd positions (the commas of a list) as
// `separator`. False at an empty value when `failOnEmpty`.
bool WriteEntries(Output& out, std::uint8_t type, PatternNode* from, const PatternNode* stop, const char* separator,
                  const Style& style, bool failOnEmpty) {
  bool isValue = true;
  for (PatternNode* entry = from; entry != nullptr && entry != stop; entry = entry->next, isValue = !isValue) {
    if (!isValue) {
      out.Text(separator);
    } else if (failOnEmpty && entry->value.text[0] == '\0') {
      return false;
    } else {
      WriteValue(out, type, entry->value.text, style);
    }
  }
  return true;
}

// The dumb form: one pair of quotes, chosen from the first entry's text.
void WriteDumb(Output& out, PatternNode* from, const PatternNode* stop, const Style& style) {
  char quote = ChooseQuote(from != nullptr ? from->value.text : nullptr);
  out.Char(quote);
  WriteEntries(out, ResultDumb, from, stop, style.separator, style, false);
  out.Char(CloserOf(quote));
}

// A result marker outside optional clauses. One repetition is one plain value
// or one list group; when the match marker repeated in an optional source
// clause, the walk goes on over all the entries that follow.
bool WriteMarker(const PatternNode* node, Output& out) {
  const MarkerRecord* marker = node->value.marker;
  if (WritesNothing(marker)) return true;
  PatternNode* link = LinkOf(node);
  if (link == nullptr) return false;
  PatternList* captures = CaptureListOf(link);
  PatternNode* first = captures != nullptr ? captures->first : nullptr;
  std::uint8_t type = marker->type;
  if (first == nullptr) {
    WriteAbsent(out, type);
    return true;
  }
  if (type == ResultLogify) {
    out.Text(".T.");
    return true;
  }
  bool isList = IsCaptureGroupEntry(first);
  PatternNode* closing = isList ? CaptureGroupClose(first) : nullptr;
  // The regular form writes the joined texts: from the first group's closing entry.
  if (type == ResultRegular) return WriteEntries(out, type, isList ? closing : first, nullptr, "", kOutside, true);
  PatternNode* from = isList ? first->next : first;
  const PatternNode* stop = isList && closing != nullptr && closing->next == nullptr ? closing : nullptr;
  if (type == ResultDumb) {
    WriteDumb(out, from, stop, kOutside);
    return true;
  }
  return WriteEntries(out, type, from, stop, kOutside.separator, kOutside, false);
}

// The blank before a regular value inside a clause, unless the output
// already ends with a blank or a tab.
void WriteSeparatingBlank(Output& out) {
  if (out.end == out.text || !IsBlank(static_cast<unsigned char>(out.end[-1]))) out.Char(' ');
}

void WritePlainRepetition(Output& out, std::uint8_t type, PatternNode* entry) {
  switch (type) {
    case ResultRegular:
      WriteSeparatingBlank(out);
      out.Text(entry->value.text);
      break;
    case ResultDumb: WriteDumb(out, entry, entry->next, kInside); break;
    case ResultBlockify: WriteBlock(out, entry->value.text, kInside); break;  // even when it is a block
    default: WriteValue(out, type, entry->value.text, kInside); break;
  }
}

// Repetition `index` of a result marker inside an optional clause.
void WriteMarkerRepetition(const PatternNode* node, int index, Output& out) {
  const MarkerRecord* marker = node->value.marker;
  PatternNode* link = LinkOf(node);
  if (WritesNothing(marker) || link == nullptr) return;
  std::uint8_t type = marker->type;
  PatternNode* entry = CaptureAt(CaptureListOf(link), index);
  if (entry == nullptr) {  // the match marker never matched
    WriteAbsent(out, type);
    return;
  }
  if (!IsCaptureGroupEntry(entry)) {
    WritePlainRepetition(out, type, entry);
    return;
  }
  if (entry->next == nullptr) {  // the closing entry of the last group: no value
    if (type == ResultDumb) out.Text("\"\"");
    return;
  }
  PatternNode* closing = CaptureGroupClose(entry);
  if (type == ResultRegular) {
    WriteSeparatingBlank(out);
    out.Text(closing != nullptr ? closing->value.text : "");
  } else if (type == ResultDumb) {
    WriteDumb(out, entry->next, closing, kInside);
  } else {
    WriteEntries(out, type, entry->next, closing, kInside.separator, kInside, false);
  }
}

// Writes the run of literal nodes that begins at `node`, which then moves
// to the run's last node; false for a node of any other kind.
bool WriteLiteral(const PatternNode*& node, Output& out) {
  const LiteralRun* run = LiteralRunFrom(node);
  if (run == nullptr) return false;
  out.Span(run->text, run->length);
  node = run->last;
  return true;
}

// An optional result clause, once per repetition of its most repeated
// marker; nothing when they captured nothing, false when one is unlinked.
bool WriteOptionalClause(const PatternList* clause, Output& out) {
  if (clause == nullptr) return true;
  int repetitions = 0;
  for (const PatternNode* node = clause->first; node != nullptr; node = node->next) {
    if (ElementKindOf(node) != PAT_MARKER || WritesNothing(node->value.marker)) continue;
    PatternNode* link = LinkOf(node);
    if (link == nullptr) return false;
    int count = CaptureCount(CaptureListOf(link));
    if (count > repetitions) repetitions = count;
  }
  for (int i = 0; i < repetitions; ++i) {
    for (const PatternNode* node = clause->first; node != nullptr; node = node->next) {
      if (WriteLiteral(node, out)) continue;
      if (ElementKindOf(node) == PAT_MARKER) WriteMarkerRepetition(node, i, out);
      if (ElementKindOf(node) == PAT_OPTION) PpError(ErrNestedResultClause, CurrentLine, nullptr);
    }
  }
  return true;
}

}  // namespace

namespace {

bool WriteParameterAt(const PatternNode* node, Output& out) {
  PatternNode* link = LinkOf(node);
  if (link == nullptr) return false;
  PatternList* captures = CaptureListOf(link);
  if (captures == nullptr) return true;
  for (const PatternNode* entry = captures->first; entry != nullptr; entry = entry->next) {
    if (entry != captures->first) out.Char(',');
    out.Text(entry->value.text);
  }
  return true;
}

}  // namespace

bool WriteParameter(const PatternNode* node, char* output, std::uint32_t& room) {
  Output out{output, output + std::strlen(output), room};
  return WriteParameterAt(node, out);
}

bool SubstituteResult(const PatternList* pattern, char* output, std::uint32_t& room) {
  if (output == nullptr) return false;
  char* end = output + std::strlen(output);
  return SubstituteResultAt(pattern, output, end, room);
}

bool SubstituteResultAt(const PatternList* pattern, char* output, char*& end, std::uint32_t& room) {
  if (output == nullptr) return false;
  if (pattern == nullptr) return true;
  const std::size_t lengthOnEntry = static_cast<std::size_t>(end - output);
  std::uint32_t roomOnEntry = room;
  Output out{output, end, room};
  for (const PatternNode* node = pattern->first; node != nullptr; node = node->next) {
    if (WriteLiteral(node, out)) continue;
    bool written = true;
    std::uint16_t kind = ElementKindOf(node);
    if (kind == PAT_MARKER) written = WriteMarker(node, out);
    if (kind == PAT_OPTION) WriteOptionalClause(node->value.clause, out);  // its outcome does not count
    if (kind == PAT_PARAM) written = WriteParameterAt(node, out);
    if (!written) {
      output[lengthOnEntry] = '\0';
      room = roomOnEntry;
      return false;
    }
  }
  end = out.end;
  return true;
}
