// The explanation of a statement's rewrites: what a match record shows of
// an applied rule, and where a candidate rule that was not taken stopped.
// Used by document analysis only when its host asks for it.
#pragma once
#include <cstddef>

#include "interface/document_analysis.h"

struct MatchRecord;
struct ObservedMiss;

// The match of the record's rule: the text it was tried on, the span it
// matched, each marker's values in the order the markers first took one,
// and the result's span [resultFrom, resultTo) of the pass output. The
// rule's own fields are left to the caller.
AnalysisMatch ExplainMatch(const MatchRecord& record, std::size_t resultFrom, std::size_t resultTo);

// Where the candidate of `miss` stopped: its pattern is tried again on the
// same text with the matcher's stop watch set (in a record of its own, so
// the line processor's record is left as it is). The rule's own fields are
// left to the caller.
AnalysisMiss ExplainMiss(const ObservedMiss& miss);
