// The pattern dump. A node line reads "KIND rule min value"; a marker's value
// is its type and name, with "bound"/"unbound" for the link of a result
// marker; a copy in a stop list shows only its own line, so that a marker
// whose stop list holds itself is shown once.
#include "rules/pattern_dump.h"

#include <cstdio>

#include "rules/pattern.h"
#include "rules/token_compare.h"

namespace {

// Walks a pattern list recursively and streams it as indented text through the caller's write
// callback. Dumper carries that callback and its context through every call, so nothing is stored
// between dumps and the pieces leave in walking order. PatternDump enters at DumpList and RuleDump
// at DumpSection, once per pattern. DumpList hands each node to DumpNode, which goes back down to
// DumpList for a clause, or through DumpMarker for word and stop lists.
struct Dumper {
  PatternDumpWriter write;
  void* context;

  void Put(const char* text) const { write(context, text); }
  void Indent(int indent) const {
    for (int i = 0; i < indent; ++i) Put(" ");
  }
  // 24 bytes hold the longest 64-bit value, 20 characters with its sign, and the NUL.
  void Number(long value) const {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    Put(text);
  }
};

const char* ElementName(std::uint16_t elementKind) {
  switch (elementKind) {
    case PAT_CHAR: return "CHAR";
    case PAT_STRING: return "STRING";
    case PAT_LIST: return "LIST";
    case PAT_TEXT: return "TEXT";
    case PAT_PARAM: return "PARAM";
    case PAT_MARKER: return "MARKER";
    case PAT_OPTION: return "OPTION";
    default: return "KIND?";
  }
}

// Tests the range itself because MarkerTypeOf reads an unknown type as the inert row: type 12
// gives "type?" here, where the table would say "inert".
const char* MarkerTypeName(std::uint8_t type) {
  return type <= ResultLogify ? MarkerTypeOf(type).dumpName : "type?";
}

// The line end is escaped so that a node stays on one line. Codes outside 0x20 to 0x7E that have
// no case of their own come out in hex: 7 gives '\x07'.
void PutCharacter(const Dumper& d, std::uintptr_t code) {
  const char* spelling = OperatorSpelling(code);
  char text[32];
  if (spelling != nullptr) {
    std::snprintf(text, sizeof text, "op %s", spelling);
  } else if (code == 0) {
    std::snprintf(text, sizeof text, "end");
  } else if (code == '\n') {
    std::snprintf(text, sizeof text, "'\\n'");
  } else if (code == '\\') {
    std::snprintf(text, sizeof text, "'\\\\'");
  } else if (code == '\t') {
    std::snprintf(text, sizeof text, "'\\t'");
  } else if (code >= 0x20 && code < 0x7F) {
    std::snprintf(text, sizeof text, "'%c'", static_cast<char>(code));
  } else {
    std::snprintf(text, sizeof text, "'\\x%02lX'", static_cast<unsigned long>(code));
  }
  d.Put(text);
}

void DumpList(const Dumper& d, const PatternList* list, int indent);

// The nodes stand two deeper than the title. DumpMarker adds two of its own first, so a marker at
// indent 2 has "words:" at 4 and the words at 6.
void DumpSection(const Dumper& d, const char* title, const PatternList* list, int indent) {
  d.Indent(indent);
  d.Put(title);
  d.Put("\n");
  DumpList(d, list, indent + 2);
}

void DumpMarker(const Dumper& d, const PatternNode* node, int indent) {
  const MarkerRecord* record = node->value.marker;
  d.Put(MarkerTypeName(record->type));
  d.Put(" ");
  d.Put(record->name);
  if (MarkerTypeOf(record->type).result) d.Put(node->link != nullptr ? " bound" : " unbound");
  d.Put("\n");
  if (!node->ownsValue) return;
  if (record->words != nullptr) DumpSection(d, "words:", record->words, indent + 2);
  if (record->stopList != nullptr) DumpSection(d, "stop:", record->stopList, indent + 2);
}

void DumpNode(const Dumper& d, const PatternNode* node, int indent) {
  std::uint16_t elementKind = ElementKindOf(node);
  d.Indent(indent);
  d.Put(ElementName(elementKind));
  d.Put(" ");
  d.Number(RuleKindOf(node));
  d.Put(" ");
  d.Number(node->minLength);
  d.Put(" ");
  switch (elementKind) {
    case PAT_CHAR:
      PutCharacter(d, node->value.code);
      d.Put("\n");
      break;
    case PAT_STRING:
    case PAT_LIST:
    case PAT_TEXT:
    case PAT_PARAM:
      d.Put("\"");
      d.Put(node->value.text);
      d.Put("\"");
      // The link is read only for a parameter: in the other text kinds the same union storage can
      // hold a LiteralRun, which would pass for a link.
      if (elementKind == PAT_PARAM && node->link != nullptr) d.Put(" bound");
      d.Put("\n");
      break;
    case PAT_MARKER:
      DumpMarker(d, node, indent);
      break;
    case PAT_OPTION:
      if (!node->ownsValue) {
        d.Put("shared\n");
        break;
      }
      // No closing bracket is written; the clause ends where the indentation falls back. The
      // clause pointer must not be null here.
      d.Put(node->value.clause->first != nullptr ? "[\n" : "[]\n");
      DumpList(d, node->value.clause, indent + 2);
      break;
    default:
      d.Number(static_cast<long>(node->value.code));
      d.Put("\n");
      break;
  }
}

// A null list prints "(none)", while an empty one prints nothing, so the two can be told apart.
void DumpList(const Dumper& d, const PatternList* list, int indent) {
  if (list == nullptr) {
    d.Indent(indent);
    d.Put("(none)\n");
    return;
  }
  for (const PatternNode* node = list->first; node != nullptr; node = node->next) DumpNode(d, node, indent);
}

}  // namespace

void PatternDump(const PatternList* list, int indent, PatternDumpWriter write, void* context) {
  DumpList(Dumper{write, context}, list, indent);
}

void RuleDump(const Rule* rule, PatternDumpWriter write, void* context) {
  Dumper d{write, context};
  if (rule == nullptr) {
    d.Put("(no rule)\n");
    return;
  }
  d.Put("RULE ");
  d.Number(rule->kind);
  d.Put("\n");
  DumpSection(d, "source:", rule->source, 0);
  DumpSection(d, "result:", rule->result, 0);
}

