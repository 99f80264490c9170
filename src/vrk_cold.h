// VRK_COLD marks a function that runs rarely: a report, a stop, a buffer's
// growth, a trace or a note written only on request. The compiler keeps it
// out of line, lays it apart from the code that runs per line, and takes
// every branch that calls it as unlikely, so the hot loops stay small
// enough for the instruction cache.
#pragma once

#define VRK_COLD __attribute__((cold, noinline))
