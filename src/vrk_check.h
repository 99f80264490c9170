// The checks of the invariants where the layers meet. VRK_CHECK(cond,
// message) is on in the debug and sanitizer builds: a condition found false
// prints where, the condition and the message to standard error and aborts.
// A release build (NDEBUG) compiles it out; the condition is not evaluated.
#pragma once
#include <cstdio>
#include <cstdlib>

// Reports a failed check and ends the process; only VRK_CHECK calls it.
[[noreturn]] inline void VrkCheckFailed(const char* file, int line, const char* condition, const char* message) {
  std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}

#ifndef NDEBUG
#define VRK_CHECK(cond, message) ((cond) ? static_cast<void>(0) : VrkCheckFailed(__FILE__, __LINE__, #cond, message))
#else
#define VRK_CHECK(cond, message) static_cast<void>(sizeof((cond) ? 1 : 0))
#endif
