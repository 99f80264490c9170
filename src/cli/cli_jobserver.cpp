// The GNU make jobserver: tokens taken for the processes of a run.
#include "cli/cli_jobserver.h"

#include <cstdio>
#include <cstring>
#include "platform/platform_jobserver.h"

namespace {

// The MAKEFLAGS words that name the jobserver, newest form first.
constexpr const char* kAuthWords[] = {"--jobserver-auth=", "--jobserver-fds="};

// Tokens go back newest first until `keep` are left, and nothing happens when that many or fewer
// are held. The byte written back is the one that was read, because GNU make asks for the same
// characters to be returned.
void Return(CliJobserver& jobs, std::size_t keep) {
  while (jobs.held.size() > keep) {
    PlatformJobserverGive(jobs.server, jobs.held.back());
    jobs.held.pop_back();
  }
}

}  // namespace

CliJobserver::~CliJobserver() {
  // The tokens go back first, because giving one needs the server still open.
  Return(*this, 0);
  PlatformJobserverClose(server);
}

std::string CliJobserverAuth(const char* makeflags) {
  std::string auth;
  if (makeflags == nullptr) return auth;
  for (const char* p = makeflags; *p != '\0';) {
    while (*p == ' ' || *p == '\t') ++p;
    std::size_t n = std::strcspn(p, " \t");
    for (const char* word : kAuthWords) {
      std::size_t w = std::strlen(word);
      // With `n > w` a word without a value is passed over. Each match overwrites `auth`, so the
      // last word wins.
      if (n > w && std::strncmp(p, word, w) == 0) auth.assign(p + w, n - w);
    }
    p += n;
  }
  return auth;
}

bool CliJobserverTake(CliJobserver& jobs, std::size_t running) {
  if (jobs.auth.empty() || running == 0) return true;
  if (!jobs.tried) {
    jobs.tried = true;
    jobs.server = PlatformJobserverOpen(jobs.auth.c_str());
    if (jobs.server == nullptr)
      std::fprintf(stderr, "vrkpp: warning: the jobserver of MAKEFLAGS cannot be reached (mark the make rule "
                           "with '+'); one file at a time\n");
  }
  if (jobs.server == nullptr) return false;
  if (jobs.held.size() >= running) return true;  // a process that ended left its token
  char token = 0;
  if (!PlatformJobserverTryTake(jobs.server, &token)) return false;
  jobs.held.push_back(token);
  return true;
}

// One less than `running`, as the first process uses vrkpp's own token. Testing for 0 keeps the
// unsigned subtraction from wrapping round.
void CliJobserverGive(CliJobserver& jobs, std::size_t running) { Return(jobs, running == 0 ? 0 : running - 1); }
