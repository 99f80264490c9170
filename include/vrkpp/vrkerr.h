/* vrkerr: numbered diagnostics and the heap of the compiler family.
   Reports go to standard error as "FILE:LINE: error PP507: message" (the
   line left out when it is 0, "vrkpp" standing for a missing file name),
   unless a host installs a sink. */
#pragma once
#include <vrkpp/vrk_export.h>
#ifdef VRK_BUILDING_HOST
#  define VRKERR_API VRK_EXPORT_SYMBOL
#else
#  define VRKERR_API VRK_IMPORT_SYMBOL
#endif
#ifdef __cplusplus
extern "C" {
#endif

/* `code` is 0xC0000000 + number for errors, 0x40000000 + number for
   warnings; `text` is an optional detail or null; `extra` is reserved. */
VRKERR_API void Vk2Error(int code, char* fileName, int line, char* text, int extra);
VRKERR_API void Vk2Warning(int code, char* fileName, int line, char* text, int extra);
/* An error whose message takes one or two text arguments. */
VRKERR_API void Vk2Va1Error(int code, char* fileName, int line, int reserved, char* arg);
VRKERR_API void Vk2Va2Error(int code, char* fileName, int line, int reserved, char* arg1, char* arg2);

/* Counts of the errors and warnings reported since the last reset. */
VRKERR_API int Vk2ErrorCount(void);
VRKERR_API int Vk2WarningCount(void);
VRKERR_API void Vk2ResetCounts(void);

/* Formats the message of a diagnostic into `out` (at most size - 1
   characters and a NUL) without the position; returns `out`. */
VRKERR_API char* Vk2FormatMessage(int code, char* text, char* arg2, char* out, unsigned size);

/* Under NOERROR an error stops processing without a report. The
   preprocessor notes it instead, so that a host of the stand-alone family,
   which learns only the stop value, can still say why the call stopped:
   Vk2NoteStop keeps the error (neither counted nor reported), replacing one
   noted before. Vk2TakeStop formats the one noted last into `message` (the
   system's reason included; at most size - 1 characters and a NUL), gives
   its file name (at most nameSize - 1 characters) and line, forgets it, and
   returns its number; 0 when none is noted. Read it on the thread that made
   the call, before the next call. */
VRKERR_API void Vk2NoteStop(int code, char* fileName, int line, char* arg1, char* arg2);
VRKERR_API int Vk2TakeStop(char* message, unsigned size, char* fileName, unsigned nameSize, int* line);

/* A host may take the reports itself: the sink receives each report
   (severity 'E' or 'W', the number without its high bits, the position and
   the formatted message) instead of standard error. Null restores the
   default. */
typedef void (*Vk2ReportSink)(int severity, int number, const char* fileName, int line,
                              const char* message);
VRKERR_API void Vk2SetReportSink(Vk2ReportSink sink);

/* The files a run reads, for a host that follows them (include chains in
   its diagnostics, dependency lists). The preprocessor announces each file
   it enters with the name it opened it under and the file and line that
   asked for it, and each file it leaves; nothing happens without a sink. */
enum Vk2SourceEventKind {
  VK2_SOURCE_HEADER = 1,   /* the standard header (or the header a host named) entered */
  VK2_SOURCE_INCLUDE = 2,  /* an #include, a required file or a host's extra header entered */
  VK2_SOURCE_LEAVE = 3     /* the file entered last is done (names are null) */
};
/* `fileName` is the file opened, `shownName` the name its diagnostics and
   line markers carry (the name as written for a file of the host's own
   header directory, otherwise `fileName`). */
typedef void (*Vk2SourceSink)(int event, const char* fileName, const char* shownName, const char* includingName,
                              int includingLine);
/* Null removes the sink. */
VRKERR_API void Vk2SetSourceSink(Vk2SourceSink sink);
/* Passes one event to the sink, if there is one. */
VRKERR_API void Vk2SourceEvent(int event, const char* fileName, const char* shownName, const char* includingName,
                               int includingLine);

/* The heap. None of these four returns null: running out of memory ends
   the process with a message on standard error. */
VRKERR_API void* ndbgmalloc(unsigned size);
VRKERR_API void* ndbgcalloc(unsigned count, unsigned size);
VRKERR_API void* ndbgrealloc(void* block, unsigned size);
VRKERR_API void ndbgfree(void* block);
/* The same requests for callers that test the result: null when memory
   runs out (the block given to Vk2TryRealloc then stays as it was). */
VRKERR_API void* Vk2TryMalloc(unsigned size);
VRKERR_API void* Vk2TryCalloc(unsigned count, unsigned size);
VRKERR_API void* Vk2TryRealloc(void* block, unsigned size);
/* For tests of running out of memory: the nth request from now (of all
   seven functions above) fails, as if memory had run out; 0 makes none
   fail. Vk2HeapFailed tells whether that request has come. Not for use
   while several threads allocate. */
VRKERR_API void Vk2HeapFailAt(long n);
VRKERR_API int Vk2HeapFailed(void);

#ifdef __cplusplus
}
#endif
