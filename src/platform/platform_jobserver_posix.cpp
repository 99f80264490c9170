// The jobserver on POSIX: a named pipe, or an inherited one. The tokens
// are read without waiting from a description of the pipe of its own (the
// inherited one stays as make and its other children use it).
#include "platform/platform_jobserver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct PlatformJobserver {
  int read;   // not blocking, this process's own
  int write;
};

namespace {

bool IsPipe(int fd) {
  struct stat info;
  return fd >= 0 && fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

// "R,W": two descriptors, both pipes.
bool InheritedPipe(const char* auth, int& read, int& write) {
  char* end = nullptr;
  long r = std::strtol(auth, &end, 10);
  if (end == auth || *end != ',') return false;
  const char* second = end + 1;
  long w = std::strtol(second, &end, 10);
  if (end == second || *end != '\0' || r < 0 || w < 0 || r > 1 << 20 || w > 1 << 20) return false;
  read = static_cast<int>(r);
  write = static_cast<int>(w);
  return IsPipe(read) && IsPipe(write);
}

}  // namespace

PlatformJobserver* PlatformJobserverOpen(const char* auth) {
  if (auth == nullptr) return nullptr;
  int read = -1;
  int write = -1;
  if (std::strncmp(auth, "fifo:", 5) == 0) {
    read = open(auth + 5, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (read >= 0 && IsPipe(read)) write = open(auth + 5, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  } else {
    int inheritedRead = -1;
    if (!InheritedPipe(auth, inheritedRead, write)) return nullptr;
    // A description of its own: not blocking for this process alone.
    std::string self = "/proc/self/fd/" + std::to_string(inheritedRead);
    read = open(self.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    write = fcntl(write, F_DUPFD_CLOEXEC, 0);
  }
  if (read < 0 || write < 0) {
    if (read >= 0) close(read);
    if (write >= 0) close(write);
    return nullptr;
  }
  return new PlatformJobserver{read, write};
}

int PlatformJobserverTryTake(PlatformJobserver* server, char* token) {
  if (server == nullptr) return 0;
  for (;;) {
    ssize_t n = ::read(server->read, token, 1);
    if (n == 1) return 1;
    if (n < 0 && errno == EINTR) continue;
    return 0;
  }
}

void PlatformJobserverGive(PlatformJobserver* server, char token) {
  if (server == nullptr) return;
  while (::write(server->write, &token, 1) < 0 && errno == EINTR) {
  }
}

void PlatformJobserverClose(PlatformJobserver* server) {
  if (server == nullptr) return;
  close(server->read);
  close(server->write);
  delete server;
}
