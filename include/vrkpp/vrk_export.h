/* Symbol visibility for the vrkpp libraries: every library is built with
   hidden visibility, and only the declarations marked here are exported. */
#pragma once
#if defined(_WIN32)
#  define VRK_EXPORT_SYMBOL __declspec(dllexport)
#  define VRK_IMPORT_SYMBOL __declspec(dllimport)
#else
#  define VRK_EXPORT_SYMBOL __attribute__((visibility("default")))
#  define VRK_IMPORT_SYMBOL __attribute__((visibility("default")))
#endif
/* vrkpp.dll takes its export names from its module-definition file, which
   exports nothing else: its exports carry no attribute there. */
#if defined(_WIN32)
#  define VRK_DEF_EXPORTED_SYMBOL
#else
#  define VRK_DEF_EXPORTED_SYMBOL VRK_EXPORT_SYMBOL
#endif
#if defined(_WIN32)
#  define VRK_STDCALL __stdcall
#else
#  define VRK_STDCALL
#endif
