// Result substitution. Outside optional clauses a result marker writes
// every entry its match marker has in the match record; inside, a clause is written once per
// repetition and each marker writes its own repetition, the last plain value
// standing in for those it lacks. The writers share one walk over entries.
#include "rules/substitute.h"
#include "source/context.h"

#include <cstring>

#include "rules/match_record.h"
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
  char separator[3];
  char blockPrefix[5];
};
constexpr Style kOutside{", ", "{|| "};
constexpr Style kInside{",", "{||"};

// The source node a result marker or parameter reference is linked to.
const PatternNode* LinkOf(const PatternNode* node) { return node->link; }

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

// The values a match took, as substitution reads them: the record and the
// source node whose entries are written.
struct Values {
  MatchRecord* record;
  const PatternNode* node;

  char* Text(int entry) const { return MatchEntryText(record, entry); }
  int Next(int entry) const { return MatchRecordNext(record, node, entry); }
  bool GroupEnd(int entry) const { return MatchEntryIsGroupEnd(record, entry); }
};

// Writes the entries from `from` up to, not including, `stop` (-1: to the
// end): those at even positions as values, those at odd positions (the
// commas of a list) as `separator`. False at an empty value when
// `failOnEmpty`.
[[gnu::always_inline]] inline bool WriteEntries(Output& out, std::uint8_t type, const Values& values, int from,
                                                int stop, const char* separator, const Style& style,
                                                bool failOnEmpty) {
  bool isValue = true;
  for (int entry = from; entry >= 0 && entry != stop; entry = values.Next(entry), isValue = !isValue) {
    if (!isValue) {
      out.Text(separator);
    } else if (failOnEmpty && values.Text(entry)[0] == '\0') {
      return false;
    } else {
      WriteValue(out, type, values.Text(entry), style);
    }
  }
  return true;
}

// The dumb form: one pair of quotes, chosen from the first entry's text.
void WriteDumb(Output& out, const Values& values, int from, int stop, const Style& style) {
  char quote = ChooseQuote(from >= 0 ? values.Text(from) : nullptr);
  out.Char(quote);
  WriteEntries(out, ResultDumb, values, from, stop, style.separator, style, false);
  out.Char(CloserOf(quote));
}

// A result marker outside optional clauses. One repetition is one plain value
// or one list group; when the match marker repeated in an optional source
// clause, the walk goes on over all the entries that follow.
bool WriteMarker(const PatternNode* node, MatchRecord* record, Output& out) {
  const MarkerRecord* marker = node->value.marker;
  if (WritesNothing(marker)) return true;
  const PatternNode* link = LinkOf(node);
  if (link == nullptr) return false;
  const Values values{record, link};
  const int first = record != nullptr ? MatchRecordFirst(record, link) : -1;
  std::uint8_t type = marker->type;
  if (first < 0) {
    WriteAbsent(out, type);
    return true;
  }
  if (type == ResultLogify) {
    out.Text(".T.");
    return true;
  }
  const bool isList = values.GroupEnd(first);
  const int closing = isList ? MatchGroupClose(record, link, first) : -1;
  // The regular form writes the joined texts: from the first group's closing entry.
  if (type == ResultRegular) return WriteEntries(out, type, values, isList ? closing : first, -1, "", kOutside, true);
  const int from = isList ? values.Next(first) : first;
  const int stop = isList && closing >= 0 && values.Next(closing) < 0 ? closing : -1;
  if (type == ResultDumb) {
    WriteDumb(out, values, from, stop, kOutside);
    return true;
  }
  return WriteEntries(out, type, values, from, stop, kOutside.separator, kOutside, false);
}

// The blank before a regular value inside a clause, unless the output
// already ends with a blank or a tab.
void WriteSeparatingBlank(Output& out) {
  if (out.end == out.text || !IsBlank(static_cast<unsigned char>(out.end[-1]))) out.Char(' ');
}

void WritePlainRepetition(Output& out, std::uint8_t type, const Values& values, int entry) {
  switch (type) {
    case ResultRegular:
      WriteSeparatingBlank(out);
      out.Text(values.Text(entry));
      break;
    case ResultDumb: WriteDumb(out, values, entry, values.Next(entry), kInside); break;
    case ResultBlockify: WriteBlock(out, values.Text(entry), kInside); break;  // even when it is a block
    default: WriteValue(out, type, values.Text(entry), kInside); break;
  }
}

// Repetition `index` of a result marker inside an optional clause.
void WriteMarkerRepetition(const PatternNode* node, MatchRecord* record, int index, Output& out) {
  const MarkerRecord* marker = node->value.marker;
  const PatternNode* link = LinkOf(node);
  if (WritesNothing(marker) || link == nullptr) return;
  std::uint8_t type = marker->type;
  const Values values{record, link};
  const int entry = record != nullptr ? MatchRepetitionAt(record, link, index) : -1;
  if (entry < 0) {  // the match marker never matched
    WriteAbsent(out, type);
    return;
  }
  if (!values.GroupEnd(entry)) {
    WritePlainRepetition(out, type, values, entry);
    return;
  }
  if (values.Next(entry) < 0) {  // the closing entry of the last group: no value
    if (type == ResultDumb) out.Text("\"\"");
    return;
  }
  const int closing = MatchGroupClose(record, link, entry);
  if (type == ResultRegular) {
    WriteSeparatingBlank(out);
    out.Text(closing >= 0 ? values.Text(closing) : "");
  } else if (type == ResultDumb) {
    WriteDumb(out, values, values.Next(entry), closing, kInside);
  } else {
    WriteEntries(out, type, values, values.Next(entry), closing, kInside.separator, kInside, false);
  }
}

// A literal node without a run (of a list that was not sealed) writes its
// own text alone. True. Out of line: a compiled result always has its runs.
[[gnu::noinline]] bool WriteLoneLiteral(const PatternNode* node, Output& out) {
  if (ElementKindOf(node) == PAT_CHAR) {
    out.Char(static_cast<char>(node->value.code));
  } else {
    out.Text(node->value.text);
  }
  return true;
}

// Writes the run of literal nodes that begins at `node`, which then moves
// to the run's last node; false for a node of any other kind. A literal
// node of a list that was not sealed writes its own text alone.
[[gnu::always_inline]] inline bool WriteLiteral(const PatternNode*& node, Output& out) {
  const LiteralRun* run = IsLiteralKind(ElementKindOf(node)) ? node->run : nullptr;
  if (run == nullptr) return IsLiteralKind(ElementKindOf(node)) && WriteLoneLiteral(node, out);
  out.Span(run->text, run->length);
  node = run->last;
  return true;
}

// An optional result clause, once per repetition of its most repeated
// marker; nothing when they captured nothing, false when one is unlinked.
bool WriteOptionalClause(const PatternList* clause, MatchRecord* record, Output& out) {
  if (clause == nullptr) return true;
  int repetitions = 0;
  for (const PatternNode* node = clause->first; node != nullptr; node = node->next) {
    if (ElementKindOf(node) != PAT_MARKER || WritesNothing(node->value.marker)) continue;
    const PatternNode* link = LinkOf(node);
    if (link == nullptr) return false;
    int count = record != nullptr ? MatchRepetitionCount(record, link) : 0;
    if (count > repetitions) repetitions = count;
  }
  for (int i = 0; i < repetitions; ++i) {
    for (const PatternNode* node = clause->first; node != nullptr; node = node->next) {
      if (WriteLiteral(node, out)) continue;
      if (ElementKindOf(node) == PAT_MARKER) WriteMarkerRepetition(node, record, i, out);
      if (ElementKindOf(node) == PAT_OPTION) PpError(ErrNestedResultClause, gContext->source.currentLine, nullptr);
    }
  }
  return true;
}

}  // namespace

namespace {

bool WriteParameterAt(const PatternNode* node, const MatchRecord* record, Output& out) {
  const PatternNode* link = LinkOf(node);
  if (link == nullptr) return false;
  if (record == nullptr) return true;
  const int first = MatchRecordFirst(record, link);
  for (int entry = first; entry >= 0; entry = MatchRecordNext(record, link, entry)) {
    if (entry != first) out.Char(',');
    out.Text(MatchEntryText(record, entry));
  }
  return true;
}

}  // namespace

bool WriteParameter(const PatternNode* node, const MatchRecord* record, char* output, std::uint32_t& room) {
  Output out{output, output + std::strlen(output), room};
  return WriteParameterAt(node, record, out);
}

bool SubstituteResult(const PatternList* pattern, MatchRecord* record, char* output, std::uint32_t& room) {
  if (output == nullptr) return false;
  char* end = output + std::strlen(output);
  return SubstituteResultAt(pattern, record, output, end, room);
}

bool SubstituteResultAt(const PatternList* pattern, MatchRecord* record, char* output, char*& end,
                        std::uint32_t& room) {
  if (output == nullptr) return false;
  if (pattern == nullptr) return true;
  const std::size_t lengthOnEntry = static_cast<std::size_t>(end - output);
  std::uint32_t roomOnEntry = room;
  Output out{output, end, room};
  for (const PatternNode* node = pattern->first; node != nullptr; node = node->next) {
    if (WriteLiteral(node, out)) continue;
    bool written = true;
    std::uint16_t kind = ElementKindOf(node);
    if (kind == PAT_MARKER) written = WriteMarker(node, record, out);
    if (kind == PAT_OPTION) WriteOptionalClause(node->value.clause, record, out);  // its outcome does not count
    if (kind == PAT_PARAM) written = WriteParameterAt(node, record, out);
    if (!written) {
      output[lengthOnEntry] = '\0';
      room = roomOnEntry;
      return false;
    }
  }
  end = out.end;
  return true;
}
