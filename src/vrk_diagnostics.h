// Every diagnostic of the system in one table, ordered by number: the
// number, the severity ('W' warning, 'E' error), the library's name for it,
// the message the host library prints, and the limit the message names.
// In a message "%1" and "%2" stand for the texts of the report and "%L" for
// the limit, printed from its named constant (0 where the message names
// none). The library's enum and count and the host's message lookup are
// expanded from this one list; adding a diagnostic is adding a row.
#pragma once
#include "vrk_limits.h"

// ORDER BY NUMBER: the expansions check it at compile time.
#define VRK_DIAGNOSTICS(X)                                                                                   \
  X(110, 'W', WarnRedefined, "'%1' is already defined; the new definition hides the old one", 0)            \
  X(112, 'W', WarnDumpBlockUnclosed,                                                                         \
    "the text ends inside the #pragma BEGINDUMP block opened here; #pragma ENDDUMP is missing", 0)           \
  X(113, 'W', WarnCommentUnclosed, "the text ends inside a /* comment", 0)                                  \
  X(114, 'W', WarnTextBlockUnclosed, "the text ends inside the TEXT block opened here; ENDTEXT is missing", 0) \
  X(115, 'W', WarnRequiredMissing, "required file '%1' does not exist", 0)                                  \
  X(116, 'W', WarnNulIgnored, "NUL bytes in this line are ignored", 0)                                      \
  X(117, 'W', WarnContinuedAtEnd, "the line is continued with ';', but the text ends after it", 0)                    \
  X(118, 'W', WarnResultAbbreviatesKeyword,                                                                  \
    "the result begins with '%1', an abbreviation of the rule's own keyword: the rule matches its result again", \
    0)                                                                                                       \
  X(119, 'W', WarnIfNotUnderstood, "#if expression not understood at %1; it opens no level", 0)              \
  X(120, 'W', WarnUnmatched, "no rule takes this statement, although its first word is the keyword of a command rule%1", 0) \
  X(257, 'E', ErrPluginClause, "malformed #pragma PPPLUGIN clause; expected (\"library\", \"entry\")", 0)    \
  X(258, 'E', ErrPluginRefused,                                                                              \
    "plug-in library '%1' not loaded: this host loads plug-ins only when allowed (vrkpp --allow-plugins)", 0) \
  X(501, 'E', ErrIdentifierMissing, "an identifier is missing", 0)                                          \
  X(502, 'E', ErrParamListOpen, "the parameter list is not closed by ')'", 0)                               \
  X(503, 'E', ErrUnknownDirective, "unknown directive", 0)                                                  \
  X(504, 'E', ErrEndifWithoutIf, "#endif without an open conditional block", 0)                             \
  X(505, 'E', ErrConditionalOpen, "a conditional block is still open at the end of the source", 0)          \
  X(506, 'E', ErrNotIdentifier, "'%1' is not an identifier", 0)                                             \
  X(507, 'E', ErrIncludeNotFound, "cannot find include file '%1'", 0)                                       \
  X(508, 'E', ErrIncludeUnreadable, "cannot open or read include file '%1' (%2)", 0)                        \
  X(509, 'E', ErrMarkerUnclosed, "a marker or optional clause of the pattern is not closed", 0)             \
  X(510, 'E', ErrArrowMissing, "'=>' is missing between the source and the result pattern", 0)              \
  X(511, 'E', ErrIncludeCaseAmbiguous,                                                                       \
    "no file has exactly the name, and several differ from it only in letter case: %1", 0)          \
  X(512, 'E', ErrIncludeTooDeep, "includes nested deeper than %L levels ('%1')", kMaxIncludeDepth)          \
  X(513, 'E', ErrNestedResultClause,                                                                         \
    "an optional clause nested inside an optional result clause produces no text", 0)                       \
  X(514, 'E', ErrSourceUnreadable, "%1", 0)                                                                 \
  X(515, 'E', ErrNoRecord, "out of memory: cannot create a preprocessor record", 0)                                        \
  X(516, 'E', ErrUnboundMarker, "result marker names no match marker of the source pattern", 0)             \
  X(517, 'E', ErrUserError, "#error:%1", 0)                                                                 \
  X(518, 'E', ErrClausesTooDeep, "optional clauses of a rule nested deeper than %L levels", kMaxClauseDepth)   \
  X(519, 'E', ErrRewritingStoppedByLength,                                                                   \
    "the line was still being changed when an expression in it grew longer than the %L characters that can be " \
    "matched; it is left as read (%2)",                                                                      \
    kExpressionMaxText)                                                                                      \
  X(520, 'E', ErrRewritingStoppedByDepth,                                                                    \
    "the line was still being changed when an expression in it grew deeper than the %L levels that can be "  \
    "matched; it is left as read (%2)",                                                                      \
    kExpressionStackLimit)                                                                                   \
  X(521, 'E', ErrTooManyPasses, "the line is still being changed after %L passes (%2)", kMaxPasses)          \
  X(522, 'E', ErrConditionalTooDeep, "more than %L nested levels", kConditionalEntries - 1)                  \
  X(523, 'E', ErrBufferOverflow, "a token, line or built text is too long for its buffer", 0)               \
  X(524, 'E', ErrOutputUnwritable, "cannot write output file '%1' (%2)", 0)                                 \
  X(525, 'E', ErrStringUnterminated, "the line ends inside a string", 0)                                    \
  X(526, 'E', ErrPluginLoad, "cannot load plug-in library '%1'", 0)                                         \
  X(527, 'E', ErrPluginEntry, "entry point '%1' not found in plug-in library '%2'", 0)
