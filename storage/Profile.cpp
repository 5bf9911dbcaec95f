#include "storage/Profile.h"
#include "base/Text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>

#include "storage/IniText.h"

namespace velora::storage {

namespace {

enum class ReadResult { Ok, Missing, Failed };

// Reads a regular file whole. O_NONBLOCK keeps a pipe or device at the path
// from blocking us; anything that is not a regular file does not count as one.
ReadResult ReadFile(const std::string& path, std::string& out, struct stat* info = nullptr) {
  out.clear();
  if (path.empty()) return ReadResult::Missing;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadResult::Failed;
  }
  if (info) *info = st;
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      out.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ::close(fd);
      return ReadResult::Failed;
    }
  }
  ::close(fd);
  return ReadResult::Ok;
}

std::string ReadText(const std::string& path) {
  std::string text;
  if (ReadFile(path, text) != ReadResult::Ok) text.clear();
  return text;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a write replaces: the path itself, or, when it is a symlink, the
// end of its chain (which may not exist yet).
bool ResolveTarget(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) return true;
    char link[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
    if (n < 0) return false;
    const std::string to(link, static_cast<std::size_t>(n));
    target = (!to.empty() && to.front() == '/') ? to : FolderOf(target) + "/" + to;
  }
  return false;  // a loop
}

mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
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
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Puts `text` in place of `target` atomically. The caller holds the lock.
bool ReplaceFile(const std::string& target, int folderFd, std::string_view text, const struct stat* old) {
  const auto slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = FolderOf(target) + "/." + base + ".tmp-XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;

  bool ok = true;
  const mode_t mode = old ? (old->st_mode & 07777) : (0666 & ~CurrentUmask());
  if (::fchmod(fd.get(), mode) != 0) ok = false;
  if (ok && old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
    // Only root can give the file back to its owner; others keep theirs.
    [[maybe_unused]] const int ignored = ::fchown(fd.get(), old->st_uid, old->st_gid);
  }
  ok = ok && WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0;
  ok = ::close(fd.release()) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename is only durable once the folder is; a file system that cannot
  // sync folders (EINVAL) has nothing more to offer.
  return ::fsync(folderFd) == 0 || errno == EINVAL;
}

}  // namespace

std::int32_t CopyToBuffer(std::string_view text, std::int32_t size, std::string& buffer) {
  buffer.clear();
  if (size <= 0) return 0;
  const std::string_view kept = Utf8Prefix(text, static_cast<std::size_t>(size - 1));
  buffer.assign(kept);
  buffer += '\0';
  return static_cast<std::int32_t>(Utf8Length(kept));
}

std::int32_t CopyListToBuffer(const std::vector<std::string>& names, std::int32_t size, std::string& buffer) {
  buffer.clear();
  if (size <= 0) return 0;
  if (names.empty()) {
    buffer.assign(size >= 2 ? 2 : 1, '\0');
    return 0;
  }
  std::string list;
  std::size_t chars = 0;
  for (const auto& name : names) {
    list += name;
    list += '\0';
    chars += Utf8Length(name) + 1;
  }
  if (chars + 1 <= static_cast<std::size_t>(size)) {
    buffer = std::move(list);
    buffer += '\0';
    return static_cast<std::int32_t>(chars);
  }
  if (size < 2) {
    buffer.assign(1, '\0');
    return 0;
  }
  buffer.assign(Utf8Prefix(list, static_cast<std::size_t>(size - 2)));
  buffer.append(2, '\0');
  return size - 2;
}

std::int32_t ReadProfileString(std::optional<std::string_view> section, std::optional<std::string_view> key,
                               std::string_view defaultText, std::string& buffer, std::int32_t size,
                               const std::string& path) {
  if (!section) return CopyListToBuffer(ProfileSectionNames(path), size, buffer);
  if (!key) return CopyListToBuffer(ProfileKeyNames(*section, path), size, buffer);
  const std::string text = ReadText(path);
  const auto value = ini::ReadKey(text, *section, *key);
  return CopyToBuffer(value ? std::string_view(*value) : defaultText, size, buffer);
}

std::vector<std::string> ProfileKeyNames(std::string_view section, const std::string& path) {
  return ini::ListKeys(ReadText(path), section);
}

std::vector<std::string> ProfileSectionNames(const std::string& path) { return ini::ListSections(ReadText(path)); }

std::int32_t WriteProfileString(std::optional<std::string_view> section, std::optional<std::string_view> key,
                                std::optional<std::string_view> text, const std::string& path) {
  if (!section || path.empty()) return 0;
  const ini::Change change{*section, key, key ? text : std::nullopt};
  if (!ini::CanWrite(change)) return 0;

  std::string target;
  if (!ResolveTarget(path, target)) return 0;
  Fd folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return 0;
  while (::flock(folder.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return 0;
  }
  // The lock goes with the folder descriptor when this returns.

  std::string current;
  struct stat info {};
  const ReadResult read = ReadFile(target, current, &info);
  if (read == ReadResult::Failed) return 0;  // never overwrite what we cannot read
  const bool exists = read == ReadResult::Ok;
  if (exists && ::access(target.c_str(), W_OK) != 0) return 0;

  const auto next = ini::Apply(current, change);
  if (!next) return 1;  // already as asked
  return ReplaceFile(target, folder.get(), *next, exists ? &info : nullptr) ? 1 : 0;
}

}  // namespace velora::storage
