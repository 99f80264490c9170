// The host options the preprocessor reads, by id.
#pragma once

enum OptionId : int {
  OptNoRequiredFiles = 9,   // "M": #procreq requests ignored
  OptPpoOutput = 11,        // "P": kept for the host
  OptQuiet = 12,            // "Q": no progress display
  OptStdHeader = 16,        // "U": names the standard header (string)
  OptErrorFile = 24,        // "ERR:": kept for the host (string)
  OptNoStatementOutput = 29,  // host: statements produce no output
  OptNoError = 31,          // "NOERROR": errors stop silently, warnings dropped
  OptProfile = 32,          // host: defines __VRK_PROFILE__
  OptTrace = 42,            // host: trace applied rules on standard output
  OptTraceOrigin = 43,      // host: the trace also names where each applied rule was defined
  OptUndefine = 44,         // host: names (one per line) undefined after the predefined identifiers (string)
  OptExtraHeaders = 45,     // host: files (one per line) read after the standard header, before the source (string)
  OptListRules = 46,        // host: list the rules in effect after the headers on standard output; no source run
};
