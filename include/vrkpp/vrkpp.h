/* vrkpp: the source preprocessor. Two families of exports share one set of
   process-wide state: the stand-alone family (C linkage, result codes, one
   call at a time under a lock) and the compiler family (C++ linkage). */
#pragma once
#include <vrkpp/vrk_export.h>
/* A host needs these with the library: options and their ids, diagnostics
   and heap, the byte buffer of the compiler family, and the version numbers. */
#include <vrkpp/vrkcfe.h>
#include <vrkpp/vrkpp_options.h>
#include <vrkpp/vrkerr.h>
#include <vrkpp/vrkgen.h>
#include <vrkpp/vrkpp_version.h>
/* Functions only: a caller needs no import attribute (the import library
   forwards the plain names), so a program may also link the library's code
   statically. */
#define VRKPP_API VRK_DEF_EXPORTED_SYMBOL

/* Result codes of the stand-alone family; 1 to 27 are stops (error - 500). */
#define VRKPP_OK 0
#define VRKPP_SOURCE_UNREADABLE 4014
#define VRKPP_SETUP_FAILURE 4015

#ifdef __cplusplus
extern "C" {
#endif

/* (major << 24) | (minor << 16) | build: 0x015A014B for 1.90.331. */
VRKPP_API unsigned VRK_STDCALL vk2PPVersion(void);

/* Installs the stand-alone preprocessor: lock, tables, options, predefined
   identifiers, the "INCLUDE" directories, and `headerFile` (may be null)
   read for its definitions. 0, 4015, or the stop value of the header. */
VRKPP_API int PreProcessorInstall(char* headerFile);
/* Preprocesses `sourceFile`, writing `outputFile` when it is not null.
   0, 4014 (unreadable source), 4015, or a stop value 1..27. */
VRKPP_API int PreProcessFile(char* sourceFile, char* outputFile);
/* Preprocesses one line into `outBuffer`, which holds `size` + 1 bytes:
   at most `size` bytes of output and a NUL. 0, 4015 or a stop value. */
VRKPP_API int PreProcessLine(char* line, char* outBuffer, unsigned size);
/* Destroys the tables, the include directory list and the lock. Always 0. */
VRKPP_API int PreProcessorUninstall(void);

#ifdef __cplusplus
}

/* The compiler family (C++ linkage). One installation serves many calls of
   preprocess(), as a compiler makes them: every definition and rule made
   (by DMM_defineIdent, the standard header or a source's own #define and
   #command) stays in effect for the next call, and the standard header's
   rules are renewed for it; the include search is emptied at the end of
   every call, so a host adds its directories again before each one (else a
   second file's #include finds nothing: error 507). A host that wants each
   file alone uninstalls and installs again between files, as the
   command-line tool does. */
/* Creates the tables; 1, or 0 after reporting error 515. */
VRKPP_API int InstallPreProcessor();
/* Appends a copy of `directory` to the include search (128 at most), for
   the next preprocess() call only. */
VRKPP_API void DMM_addIncludePath(char* directory);
/* Defines `name` with the whole of `value` (null: no value). Always 1. */
VRKPP_API int DMM_defineIdent(char* name, char* value);
/* Preprocesses `fileName` after the standard header; writes "NAME.ppo" when
   `writePpo` is not 0. The caller owns the returned buffer (CodeBufDelete);
   null after a stop. The definitions stay for the next call; the include
   search is emptied. */
VRKPP_API struct CodeBuf* preprocess(char* fileName, unsigned long writePpo);
/* Destroys the tables. Always 1. */
VRKPP_API int UninstallPreProcessor();
#endif
