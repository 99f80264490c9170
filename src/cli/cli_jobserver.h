// The GNU make jobserver seen from a run over several files: when make -jN
// runs vrkpp -j M, each process beyond the first takes a token from make's
// pool before it starts and gives it back once it has ended, so that make
// and vrkpp together run at most N processes. The run's first process uses
// the token make gave vrkpp itself.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct PlatformJobserver;

struct CliJobserver {
  std::string auth;                      // the jobserver MAKEFLAGS names; "" when none
  PlatformJobserver* server = nullptr;   // opened when the first token is needed
  bool tried = false;                    // opening was tried
  std::vector<char> held;                // the tokens taken, to give back
  CliJobserver() = default;
  CliJobserver(const CliJobserver&) = delete;
  CliJobserver& operator=(const CliJobserver&) = delete;
  ~CliJobserver();                       // gives back every token still held
};

// The jobserver of a MAKEFLAGS value (null or without one: none): the last
// --jobserver-auth=AUTH or older --jobserver-fds=AUTH word.
std::string CliJobserverAuth(const char* makeflags);
// Before starting a process while `running` run: true when it may start.
// Without a jobserver always; with one, the first process needs no token
// and each other one takes a token without waiting (false when none is
// free: wait for a process to end, then try again). A jobserver that
// MAKEFLAGS names but that cannot be reached (make gives its pipe only to
// rules marked with "+") allows one process at a time, with a warning.
bool CliJobserverTake(CliJobserver& jobs, std::size_t running);
// After a process ended (or failed to start), `running` left: gives back
// the tokens beyond those the running processes need.
void CliJobserverGive(CliJobserver& jobs, std::size_t running);
