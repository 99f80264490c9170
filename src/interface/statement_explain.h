// The explanation of a statement's rewrites: what a match record shows of
// an applied rule, and where a candidate rule that was not taken stopped.
// Used by document analysis only when its host asks for it.
#pragma once
#include <cstddef>
#include <vector>

#include "interface/document_analysis.h"

struct MatchRecord;
struct Rule;
struct ObservedMiss;

// The markers and parameters of `rule`'s pattern, in the order written
// (those of optional clauses at their clause), each once: the numbering
// ExplainMatch gives them.
std::vector<AnalysisMarker> ExplainMarkers(const Rule* rule);

// The match of the record's rule: the text it was tried on, the span it
// matched, every value its markers took, in order, each with its marker's
// number (one of ExplainMarkers(record.rule), or one of the match's extra
// markers after them), and the result's span [resultFrom, resultTo) of the
// pass output. The rule's own fields are left to the caller.
AnalysisMatch ExplainMatch(const MatchRecord& record, std::size_t resultFrom, std::size_t resultTo);

// Where the candidate of `miss` stopped: its pattern is tried again on the
// same text with the matcher's stop watch set (in a record of its own, so
// the line processor's record is left as it is). The rule's own fields are
// left to the caller.
AnalysisMiss ExplainMiss(const ObservedMiss& miss);
