#include "platform/HelpChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/linux/Xdg.h"

namespace velora::platform::help_channel {
namespace {

constexpr int kTimeoutMs = 2000;
constexpr const char* kSocketName = "/velora-help.socket";

// A folder of ours, mode 0700, that the socket's path fits beside: the
// socket and the lock in it cannot be replaced or reached by another user.
// lstat, so that a link someone else put there is never followed.
bool PrivateFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && path[0] == '/' &&
         path.size() + std::strlen(kSocketName) < sizeof(sockaddr_un::sun_path) &&
         ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 0777) == 0700;
}

// Makes path mode 0700 when missing and says whether it is then private.
// Whatever was there before us (another user's folder, a link) is left as
// it is and refused.
bool MakePrivateFolder(const std::string& path) {
  ::mkdir(path.c_str(), 0700);  // fails harmlessly when it is there
  return PrivateFolder(path);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

// True when the peer of a connected local socket runs as our own user.
bool PeerIsOurUser(int socketFd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return ::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         credentials.uid == ::geteuid();
}

// Takes one waiting connection: true when it came from our own user and
// asked for the contents, which is then answered. Never waits for more than
// about two seconds for the question.
bool AcceptRequest(int listenFd) {
  const Fd fd(::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (fd.get() < 0 || !PeerIsOurUser(fd.get())) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  const std::string want = kAskContents;
  std::string asked;
  char buffer[16];
  while (asked.size() < want.size() && WaitFor(fd.get(), POLLIN, deadline)) {
    const ssize_t n = ::recv(fd.get(), buffer, std::min(sizeof buffer, want.size() - asked.size()), 0);
    if (n <= 0) {
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      break;
    }
    asked.append(buffer, static_cast<std::size_t>(n));
  }
  if (asked != want) return false;
  const std::size_t answerLength = std::strlen(kAnswerOk);
  return ::send(fd.get(), kAnswerOk, answerLength, MSG_NOSIGNAL) == static_cast<ssize_t>(answerLength);
}

class FlockLock final : public ViewerLock {
 public:
  explicit FlockLock(int fd) : fd_(fd) {}

 private:
  Fd fd_;  // closing it gives the lock up
};

// The listening socket and a pipe that wakes the thread to stop; the socket
// file goes with it.
class SocketListener final : public Listener {
 public:
  SocketListener(int listenFd, int wakeRead, int wakeWrite, std::string path, std::function<void()> onRequest)
      : listen_(listenFd),
        wakeRead_(wakeRead),
        wakeWrite_(wakeWrite),
        path_(std::move(path)),
        thread_([this, onRequest = std::move(onRequest)] { Serve(onRequest); }) {}
  ~SocketListener() override {
    const char stop = 0;
    while (::write(wakeWrite_.get(), &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    ::unlink(path_.c_str());
  }
  SocketListener(const SocketListener&) = delete;
  SocketListener& operator=(const SocketListener&) = delete;

 private:
  void Serve(const std::function<void()>& onRequest) {
    for (;;) {
      pollfd p[2] = {{listen_.get(), POLLIN, 0}, {wakeRead_.get(), POLLIN, 0}};
      const int n = ::poll(p, 2, -1);
      if (n < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (p[1].revents != 0) return;
      if ((p[0].revents & POLLIN) != 0 && AcceptRequest(listen_.get()) && onRequest) onRequest();
      if ((p[0].revents & (POLLERR | POLLNVAL)) != 0) return;
    }
  }

  Fd listen_, wakeRead_, wakeWrite_;
  std::string path_;
  std::thread thread_;  // last: it starts once the rest is there
};

}  // namespace

std::string Folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && PrivateFolder(runtime)) return runtime;
  // Without a runtime folder: one of ours in the shared temporary folder,
  // which anyone can take first; then one in our own cache folder, which no
  // one else can.
  const char* tmp = std::getenv("TMPDIR");
  const std::string temporary =
      std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/velora-" + std::to_string(::geteuid());
  if (MakePrivateFolder(temporary)) return temporary;
  const std::string cache = xdg::CacheHome();
  if (cache.empty() || cache[0] != '/' || xdg::MakeFolders(cache) != 0) return {};
  const std::string own = cache + "/velora-help";
  return MakePrivateFolder(own) ? own : std::string();
}

std::string Address() {
  const std::string folder = Folder();
  return folder.empty() ? folder : folder + kSocketName;
}

std::string LockPath() {
  const std::string folder = Folder();
  return folder.empty() ? folder : folder + "/velora-help.lock";
}

bool AskRunningViewer() {
  const std::string path = Address();
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

  const Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // A stale socket (no viewer behind it) refuses at once.
    if (errno != EINPROGRESS && errno != EAGAIN) return false;
    if (!WaitFor(fd.get(), POLLOUT, deadline)) return false;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
  }
  if (!PeerIsOurUser(fd.get())) return false;
  const std::size_t askLength = std::strlen(kAskContents);
  if (::send(fd.get(), kAskContents, askLength, MSG_NOSIGNAL) != static_cast<ssize_t>(askLength)) return false;

  std::string answer;
  char buffer[16];
  while (answer.size() < std::strlen(kAnswerOk) && WaitFor(fd.get(), POLLIN, deadline)) {
    const ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, 0);
    if (n <= 0) {
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      break;
    }
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  return answer == kAnswerOk;
}

std::unique_ptr<ViewerLock> TakeViewerLock() {
  const std::string path = LockPath();
  // No folder to meet in: no other viewer can be found or waited for, so
  // this one runs on its own at once.
  if (path.empty()) return std::make_unique<FlockLock>(-1);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FlockLock>(fd);
}

std::unique_ptr<Listener> Listen(std::function<void()> onRequest) {
  const std::string path = Address();
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof address.sun_path) return nullptr;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return nullptr;
  ::unlink(path.c_str());  // we hold the lock: whatever is there is left over
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd.get(), 8) != 0)
    return nullptr;
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) {
    ::unlink(path.c_str());
    return nullptr;
  }
  return std::make_unique<SocketListener>(fd.release(), wake[0], wake[1], path, std::move(onRequest));
}

}  // namespace velora::platform::help_channel
