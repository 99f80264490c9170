// The benchmark workloads, generated deterministically:
// - the matched pair: a header of rules shaped like the standard header's
//   (keywords, optional clauses, list and restricted markers) with a source
//   whose every line is rewritten by one of them and by one definition,
//   and a C header and file of the same line count in which every line is
//   rewritten by one function-like macro and one object-like macro;
// - a realistic program: the statements of ordinary business code (screens,
//   GETs, work areas, records, settings, console output) for the bundled
//   standard header, mixed with plain statements no rule touches.
#pragma once
#include <string>

struct WorkloadShape {
  int lines = 100000;  // statement lines of the source
  int rules = 40;      // command rules of the header
  bool sharedFirstWord = false;  // every rule begins with SET, as a family of settings does
};

// The header read before the matched source (rules and one definition).
std::string MatchedHeader(const WorkloadShape& shape);
// The matched source: `lines` statement lines, each rewritten.
std::string MatchedSource(const WorkloadShape& shape);
// The C header and C file of the same shape, for `cpp -P -include`.
std::string MatchedCHeader(const WorkloadShape& shape);
std::string MatchedCSource(const WorkloadShape& shape);
// A realistic program of `lines` lines for the standard header.
std::string RealisticSource(int lines);
