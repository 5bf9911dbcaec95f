// The locked, atomic rewrite on Linux, over the file primitives of Files.h.
#include "platform/TextFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>

#include "platform/linux/Files.h"

namespace velora::platform::files {

namespace {

constexpr long kStaleTemporaryAge = 60;  // seconds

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

}  // namespace

bool ReadTextFile(const std::string& path, std::string& out) {
  if (ReadRegularFile(path, out) == ReadResult::Ok) return true;
  out.clear();
  return false;
}

Update UpdateTextFile(const std::string& path,
                      const std::function<std::optional<std::string>(const std::string& current)>& change) {
  std::string target;
  if (!ResolveTarget(path, target)) return Update::Failed;
  const FolderLock lock(FolderOf(target));
  if (lock.Error() != 0) return Update::Failed;
  // A writer killed mid-write leaves its temporary file behind; a minute is
  // far longer than any write takes, so an older one has no writer left.
  RemoveStaleTemporaries(target, kStaleTemporaryAge);

  std::string current;
  struct stat info {};
  const ReadResult read = ReadRegularFile(target, current, &info);
  if (read == ReadResult::Failed) return Update::Failed;  // never overwrite what we cannot read
  const bool exists = read == ReadResult::Ok;
  if (exists && ::access(target.c_str(), W_OK) != 0) return Update::Failed;

  const auto next = change(current);
  if (!next) return Update::Unchanged;
  const mode_t mode = exists ? (info.st_mode & 07777) : (0666 & ~CurrentUmask());
  return ReplaceAtomically(target, *next, mode, exists ? &info : nullptr) == 0 ? Update::Written
                                                                               : Update::Failed;
}

}  // namespace velora::platform::files
