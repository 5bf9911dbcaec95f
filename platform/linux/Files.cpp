#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace velora::platform::files {

namespace {

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

ReadResult ReadRegularFile(const std::string& path, std::string& out, struct stat* info) {
  out.clear();
  if (path.empty()) {
    errno = ENOENT;
    return ReadResult::Missing;
  }
  // O_NONBLOCK keeps a pipe or device at the path from blocking us.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat st {};
  const int statError = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (statError != 0 || !S_ISREG(st.st_mode)) {
    const int err = statError != 0 ? statError : (S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    ::close(fd);
    errno = err;
    return ReadResult::Failed;
  }
  if (info != nullptr) *info = st;
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      out.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      const int err = errno;
      ::close(fd);
      errno = err;
      return ReadResult::Failed;
    }
  }
  ::close(fd);
  return ReadResult::Ok;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

FolderLock::FolderLock(const std::string& folder) {
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      error_ = errno;
      return;
    }
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

int ReplaceAtomically(const std::string& path, std::string_view content, mode_t mode, const struct stat* previous) {
  const std::string folder = FolderOf(path);
  const auto slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // Hidden, so a file manager showing the folder does not flash it; the name
  // is cut so that a long file name still leaves room for the suffix.
  std::string temp = folder + "/." + base.substr(0, 200) + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;

  int err = ::fchmod(fd, mode) == 0 ? 0 : errno;
  if (err == 0 && previous != nullptr && (previous->st_uid != ::geteuid() || previous->st_gid != ::getegid())) {
    // Only root can give the file back to its owner; others keep theirs.
    [[maybe_unused]] const int ignored = ::fchown(fd, previous->st_uid, previous->st_gid);
  }
  if (err == 0) err = WriteAll(fd, content);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return err;
  }
  // The rename is only durable once the folder is; a file system that cannot
  // sync folders (EINVAL) has nothing more to offer.
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return errno;
  err = (::fsync(dfd) == 0 || errno == EINVAL) ? 0 : errno;
  ::close(dfd);
  return err;
}

}  // namespace velora::platform::files
