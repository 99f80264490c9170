// The result-pattern and #define-body compilers: replacement text read from
// the SourceFile of the definition, blanks kept as elements. Result markers
// are bound by name to the match markers of the source pattern; identifiers
// of a #define body that name a parameter are linked to it.
#pragma once
#include <cstdint>

struct SourceFile;
struct PatternList;
struct PatternNode;
struct MarkerRecord;

// Compiles the result pattern at the read position through the line end that
// ends the definition (consumed) or the end of the text. A ";" ending a line
// joins the next one and writes one line end to the current output. Result
// markers link to the source marker of their name (516 when there is none);
// a clause still open at the end is closed and reported (509, at the line the
// result began on). Null only for a null source.
PatternList* CompileResultPattern(SourceFile* source, const PatternList* sourcePattern, std::uint16_t kind);
// Reads a result marker, the "<" already read (also after "#"). A form
// closed wrongly is reported (509); a marker without its ">" comes back
// inert. The caller owns the record.
MarkerRecord* ReadResultMarker(SourceFile* source);
// The PAT_MARKER node of the source pattern whose marker has the record's
// name (exact), clauses searched before what follows them; null when none.
PatternNode* FindSourceMarker(const PatternList* sourcePattern, const MarkerRecord* record);
// Compiles the value of a #define (RuleDefine) after its leading blanks, through
// the line end (consumed). Identifiers naming a parameter of `nameList`
// become PAT_PARAM linked to it, other identifiers PAT_TEXT. Null only for a
// null source.
PatternList* CompileDefineBody(SourceFile* source, const PatternList* nameList);
// The first PAT_PARAM at the top level of `nameList` whose text is `name`
// (exact), or null.
PatternNode* FindParameter(const PatternList* nameList, const char* name);
