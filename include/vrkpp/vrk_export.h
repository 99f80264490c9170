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
#if defined(_WIN32) && !defined(__GNUC__)
#  define VRK_STDCALL __stdcall
#else
#  define VRK_STDCALL
#endif
