// The source-pattern compiler: turns the source pattern of a #translate,
// #xtranslate, #command or #xcommand definition into a PatternList, puts
// runs of optional clauses in matching order and gives the match markers
// their stop lists. Also reads word lists for restricted markers and for
// #define parameter lists.
#pragma once
#include <cstdint>

struct SourceFile;
struct PatternList;
struct PatternNode;
struct MarkerRecord;

// Compiles the pattern at the read position, up to "=>" (left unread, read
// position on its "="), the line end that ends the definition (consumed) or
// the end of the text. A ";" ending a line continues the pattern and writes
// one line end to the current output. An optional clause still open when the
// definition ends is closed and reported (509, at the line the pattern began
// on); OptionalDepth is back where it was. Null only for a null source.
PatternList* CompileSourcePattern(SourceFile* source, std::uint16_t kind);
// Reads a match marker, the "<" already read. A marker not closed as its
// form requires is reported (509) and comes back inert (MarkerInert); a line
// end met inside a marker is left unread, so that it still ends the
// definition. The caller owns the record.
MarkerRecord* ReadMatchMarker(SourceFile* source);
// Reads words and "," up to, not including, a ")" or ">", a line end (left
// unread) or the end of the text. "," becomes PAT_CHAR, every other token a
// PAT_PARAM of RuleDefine. The caller owns the list.
PatternList* ReadWordList(SourceFile* source);
// Points the `clause` link of every node directly in `clause` at `option`.
void SetClauseOwner(PatternList* clause, PatternNode* option);
// Within each run of two or more adjacent optional clauses, moves the clauses
// led by an unrestricted match marker behind the others when the run (its
// last clause not counted) has both literal-led and marker-led clauses.
// Runs inside the run's clauses are ordered when a clause begins with one.
void OrderOptionalClauses(PatternList* list);
// Gives every regular, list and restricted marker of the pattern, nested
// clauses included, its stop list. 1, or 0 for a null list.
int BuildStopLists(PatternList* list);
// Appends to `stopList` copies of the elements that can follow `node` (with
// `advance`) or begin at it (without): the first elements of optional
// clauses, what follows them, and PAT_CHAR 0 at the end of the statement.
void CollectFollowers(PatternNode* node, PatternList* stopList, int advance);

// Reads a marker name into `name` (kMarkerNameCapacity bytes) with
// ReadIdentifier; a line end in its place stays unread and leaves the name
// empty.
void ReadMarkerName(SourceFile* source, char* name);
// Reads one token as the marker readers do (inline, 512 bytes); a line end
// is pushed back and still returned, so that the definition ends with it.
// 0 when there is no token.
int ReadMarkerToken(SourceFile* source, char* token);
