// velora-native-host on Linux: poll and read on the browser's pipe,
// posix_spawn for the program.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "browser/host/HostSystem.h"
#include "browser/host/NativeHost.h"
#include "platform/linux/Spawn.h"

namespace velora::host {

namespace sys {

ReadResult ReadSome(int fd, char* buffer, std::size_t size, std::chrono::milliseconds idle,
                    std::size_t& got) {
  got = 0;
  while (true) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(idle.count()));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return ReadResult::Failed;
    }
    if (ready == 0) return ReadResult::TimedOut;
    const ssize_t n = ::read(fd, buffer, size);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return ReadResult::Failed;
    }
    if (n == 0) return ReadResult::End;
    got = static_cast<std::size_t>(n);
    return ReadResult::Data;
  }
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void ReapEnded() {
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

void PrepareStdio() {
  // A pipe carries bytes as they are.
}

}  // namespace sys

int StartDetached(const std::string& path, const std::vector<std::string>& args) {
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  // The browser's pipes and whatever else we hold stay with us.
  const pid_t pid = platform::spawn::Start(argv, /*searchPath=*/false, /*quiet=*/true, /*onlyStdio=*/true);
  return pid < 0 ? static_cast<int>(-pid) : 0;
}

}  // namespace velora::host
