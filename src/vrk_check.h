// The checks of the invariants where the layers meet. VRK_CHECK(cond,
// message) is on in the debug and sanitizer builds: a condition found false
// prints where, the condition and the message to standard error and aborts.
// VRK_CHECK_EQUAL(a, b, message) checks that two integers are equal and
// prints both when they are not. A release build (NDEBUG) compiles them
// out; the conditions are not evaluated.
#pragma once
#include <cstdio>
#include <cstdlib>

// Reports a failed check and ends the process; only VRK_CHECK calls it.
[[noreturn]] inline void VrkCheckFailed(const char* file, int line, const char* condition, const char* message) {
  std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}

// Reports two integers found unequal and ends the process; only
// VRK_CHECK_EQUAL calls it.
[[noreturn]] inline void VrkCheckUnequal(const char* file, int line, const char* a, const char* b, long long va,
                                         long long vb, const char* message) {
  std::fprintf(stderr, "%s:%d: check failed: %s (%s is %lld, %s is %lld)\n", file, line, message, a, va, b, vb);
  std::fflush(stderr);
  std::abort();
}

#ifndef NDEBUG
#define VRK_CHECK(cond, message) ((cond) ? static_cast<void>(0) : VrkCheckFailed(__FILE__, __LINE__, #cond, message))
#define VRK_CHECK_EQUAL(a, b, message)                                                                  \
  (static_cast<long long>(a) == static_cast<long long>(b)                                              \
       ? static_cast<void>(0)                                                                          \
       : VrkCheckUnequal(__FILE__, __LINE__, #a, #b, static_cast<long long>(a), static_cast<long long>(b), \
                         message))
#else
#define VRK_CHECK(cond, message) static_cast<void>(sizeof((cond) ? 1 : 0))
#define VRK_CHECK_EQUAL(a, b, message) static_cast<void>(sizeof((a) == (b) ? 1 : 0))
#endif
