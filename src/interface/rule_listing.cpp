// The rule listing: walks the three tables in definition order.
#include "interface/rule_listing.h"

#include <cstring>
#include <string>
#include "rules/pattern.h"
#include "tables/symbol_table.h"
#include "vrk_limits.h"

// Walks the pattern's top-level nodes only, so a clause shows as one gap and its inner words are
// not listed. A null or empty list gives an empty string.
std::string RuleListingWords(const PatternList* list) {
  std::string out;
  bool lastWasGap = false;
  for (const PatternNode* n = list != nullptr ? list->first : nullptr; n != nullptr; n = n->next) {
    std::string word;
    switch (ElementKindOf(n)) {
      case PAT_STRING: case PAT_LIST: case PAT_TEXT: case PAT_PARAM: word = n->value.text; break;
      case PAT_CHAR:
        // Tested before the range check, so the assign operator is spelled out whatever its code
        // is. Other codes below 0x100 are written as that one character, and larger ones, which do
        // not fit a char, count as a gap.
        if (n->value.code == OpAssign) word = ":=";
        else if (n->value.code < 0x100) word = std::string(1, static_cast<char>(n->value.code));
        else word = "...";
        break;
      default: word = "..."; break;
    }
    // Skipped before the blank is added, so a word, two markers and a word give "A ... B" with
    // single blanks.
    if (word == "..." && lastWasGap) continue;
    lastWasGap = word == "...";
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

namespace {

void ListTable(const SymbolTable* table, std::FILE* out) {
  if (table == nullptr) return;
  for (const SymbolEntry* e = table->oldest; e != nullptr; e = e->newer) {
    // Inactive entries can still be linked in the chain, so they are passed over here.
    if (!e->active || e->data == nullptr) continue;
    char origin[kPathCapacity + 32];  // a file name, ":" and a line number
    RuleOriginText(e->data, origin, sizeof origin);
    std::fprintf(out, "%s: %s %s\n", origin, RuleKindName(e->data->kind), RuleListingWords(e->data->source).c_str());
  }
}

}  // namespace

void RuleListingWrite(std::FILE* out) {
  ListTable(Tables().defineTable, out);
  ListTable(Tables().translateTable, out);
  ListTable(Tables().commandTable, out);
  std::fflush(out);
}
