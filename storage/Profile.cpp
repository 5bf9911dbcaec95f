#include "storage/Profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>

#include "base/Text.h"
#include "platform/Files.h"
#include "storage/IniText.h"

namespace velora::storage {

namespace {

using platform::files::FolderOf;
using platform::files::ReadResult;

constexpr long kStaleTemporaryAge = 60;  // seconds

std::string ReadText(const std::string& path) {
  std::string text;
  if (platform::files::ReadRegularFile(path, text) != ReadResult::Ok) text.clear();
  return text;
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
  // Names and their NULs that fill the buffer exactly leave no room for the
  // closing NUL, so they do not fit either.
  if (chars + 2 <= static_cast<std::size_t>(size)) {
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

std::vector<std::pair<std::string, std::string>> ProfileSectionEntries(std::string_view section,
                                                                       const std::string& path) {
  return ini::ReadSection(ReadText(path), section);
}

std::vector<std::string> ProfileSectionNames(const std::string& path) { return ini::ListSections(ReadText(path)); }

std::int32_t WriteProfileString(std::optional<std::string_view> section, std::optional<std::string_view> key,
                                std::optional<std::string_view> text, const std::string& path) {
  if (!section || path.empty()) return 0;
  const ini::Change change{*section, key, key ? text : std::nullopt};
  if (!ini::CanWrite(change)) return 0;

  std::string target;
  if (!ResolveTarget(path, target)) return 0;
  // Held over the whole read-modify-write, so two running copies never lose
  // each other's keys.
  const platform::files::FolderLock lock(FolderOf(target));
  if (lock.Error() != 0) return 0;
  // A writer killed mid-write leaves its temporary file behind; a minute is
  // far longer than any write takes, so an older one has no writer left.
  platform::files::RemoveStaleTemporaries(target, kStaleTemporaryAge);

  std::string current;
  struct stat info {};
  const ReadResult read = platform::files::ReadRegularFile(target, current, &info);
  if (read == ReadResult::Failed) return 0;  // never overwrite what we cannot read
  const bool exists = read == ReadResult::Ok;
  if (exists && ::access(target.c_str(), W_OK) != 0) return 0;

  const auto next = ini::Apply(current, change);
  if (!next) return 1;  // already as asked
  const mode_t mode = exists ? (info.st_mode & 07777) : (0666 & ~CurrentUmask());
  return platform::files::ReplaceAtomically(target, *next, mode, exists ? &info : nullptr) == 0 ? 1 : 0;
}

}  // namespace velora::storage
