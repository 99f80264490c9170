/* vrkcfe: the option store shared by the compiler and the preprocessor.
   Options are numbered; each has a name, a set state and, for string
   options, a value. */
#pragma once
#include <vrkpp/vrk_export.h>
#ifdef VRK_BUILDING_HOST
#  define VRKCFE_API VRK_EXPORT_SYMBOL
#else
#  define VRKCFE_API VRK_IMPORT_SYMBOL
#endif
#ifdef __cplusplus
extern "C" {
#endif

/* Makes the store ready; forgets every option registered before. */
VRKCFE_API void InitOptions(void);
/* Registers option `id` under `name`, set when `initial` is 1; `takesString`
   1 gives it a string value (none at first). Registering an id again
   replaces its name and state and keeps its string value. */
VRKCFE_API void OptionNew(int id, char* name, unsigned long initial, unsigned long takesString);
/* Non-zero when option `id` is set; 0 for an id nobody registered or set. */
VRKCFE_API int OptionIsSet(int id);
/* Sets (state non-zero) or clears option `id`, registering it if needed. */
VRKCFE_API void OptionSet(int id, unsigned long state);
/* The string value of option `id`, or null. The store owns the text. */
VRKCFE_API char* OptionGetString(int id);
/* Gives option `id` a copy of `value` as its string value (null clears it)
   and sets it. */
VRKCFE_API void OptionSetString(int id, char* value);
/* Polls for an interrupt; returns non-zero when one was caught. This store
   catches none, so it returns 0. */
VRKCFE_API int cfeAbortIfSignalCatched(void);

#ifdef __cplusplus
}
#endif
