/* The host options the preprocessor reads, by id. A host registers them in
   the option store (vrkcfe) under these numbers; the library reads them
   there. */
#pragma once

enum VrkppOptionId {
  OptNoRequiredFiles = 9,     /* "M": #procreq requests ignored */
  OptPpoOutput = 11,          /* "P": kept for the host */
  OptQuiet = 12,              /* "Q": no progress display */
  OptStdHeader = 16,          /* "U": names the standard header (string) */
  OptErrorFile = 24,          /* "ERR:": kept for the host (string) */
  OptNoStatementOutput = 29,  /* host: statements produce no output */
  OptNoError = 31,            /* "NOERROR": errors stop silently, warnings dropped */
  OptProfile = 32,            /* host: defines __VRK_PROFILE__ */
  OptTrace = 42,              /* host: trace applied rules on standard output */
  /* host (string): the directory of the host's own headers, searched after
     the include directories; a file found there is named as written in line
     markers and diagnostics, so the output does not depend on where the
     host is installed. */
  OptHostHeaderDir = 43,
  OptTraceOrigin = 44,        /* host: the trace also names where each applied rule was defined */
  OptUndefine = 45,           /* host (string): names, one per line, undefined after the predefined identifiers */
  OptExtraHeaders = 46,       /* host (string): files, one per line, read after the standard header, before the source */
  OptListRules = 47,          /* host: the rules in effect after the headers are listed on standard output, and the
                                 source is not run */
  /* host: #pragma PPPLUGIN loads nothing and reports error 258 instead. A
     host that sets it before PreProcessorInstall keeps it set through the
     installation's fresh options, so an installation header cannot load one
     either. Unset (as without a host that knows it), plug-ins load. */
  OptPluginsRefused = 48,
  OptPluginsPerCall = 49,     /* host: a plug-in loaded during a processing call is dropped when the call ends */
  /* host: a preprocess call that stops returns the text written up to the
     stop (which the host frees as any other) instead of null. */
  OptKeepStoppedText = 50,
  /* set by preprocess when the call stopped, cleared when it did not: how a
     host that keeps stopped texts tells one from a finished text. */
  OptStopped = 51,
  /* host: warning 120 for a statement that no rule took although its first
     word is the keyword of a command rule in effect, with a note naming the
     nearest candidate and where it failed. */
  OptWarnUnmatched = 52
};
