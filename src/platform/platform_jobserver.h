// The operating system's side of the GNU make jobserver: the pool of tokens
// that make shares with the programs it runs, one token for each process
// started beyond the first. Separate from platform.h so that the module
// that uses it is called from one place.
#pragma once

struct PlatformJobserver;
// Opens the jobserver that `auth` names, the value of MAKEFLAGS's
// --jobserver-auth (or --jobserver-fds): "fifo:PATH" (a named pipe) or
// "R,W" (the descriptors of an inherited pipe, which must be pipes) on
// POSIX, a semaphore's name on Windows. Null when it cannot be reached.
PlatformJobserver* PlatformJobserverOpen(const char* auth);
// Takes one token without waiting: 1 with its byte in `token`, 0 when none
// is free now.
int PlatformJobserverTryTake(PlatformJobserver* server, char* token);
// Gives a taken token back.
void PlatformJobserverGive(PlatformJobserver* server, char token);
// Closes the jobserver (the tokens must have been given back).
void PlatformJobserverClose(PlatformJobserver* server);
