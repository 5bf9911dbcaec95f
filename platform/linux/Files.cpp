#include "platform/linux/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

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

// The hidden temporary name of a replacement of `base`, up to the six
// characters mkostemp fills in.
std::string TemporaryPrefix(const std::string& base) { return "." + base.substr(0, 200) + ".tmp-"; }

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) return false;
  for (const char c : name.substr(prefix.size())) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return false;
  }
  return true;
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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
  // Hidden, so a file manager showing the folder does not flash it; the name
  // is cut so that a long file name still leaves room for the suffix.
  std::string temp = folder + "/" + TemporaryPrefix(BaseOf(path)) + "XXXXXX";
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

int RemoveStaleTemporaries(const std::string& path, long minAgeSeconds) {
  const std::string prefix = TemporaryPrefix(BaseOf(path));
  const int dfd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return 0;
  DIR* dir = ::fdopendir(dfd);
  if (dir == nullptr) {
    ::close(dfd);
    return 0;
  }
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name, prefix)) continue;
    struct stat st {};
    // Only plain files of ours: never a link, a folder or anything else that
    // happens to carry the name.
    if (::fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime <= minAgeSeconds) continue;
    if (::unlinkat(dfd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);  // closes dfd too
  return removed;
}

}  // namespace velora::platform::files
