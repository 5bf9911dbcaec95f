/*
 * Works out the XDG base folders from the environment, falling back to folders under the home
 * folder, or to fixed system lists, when a variable is unset, empty or relative. Home prefers HOME
 * and then the password database, and every per-user folder is empty when no home is known.
 * MakeFolders creates a folder chain from the top down.
 */
#include "platform/linux/Xdg.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace velora::platform::xdg {
namespace {

std::string AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  // The base-directory rules: relative values are invalid and ignored.
  return (v != nullptr && v[0] == '/') ? std::string(v) : std::string();
}

std::vector<std::string> SplitDirs(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  // An unset or empty variable uses the fallback list; an empty entry inside a set one is skipped,
  // not replaced.
  std::string text = (v != nullptr && *v != '\0') ? v : fallback;
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(':', start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    // Trailing slashes are trimmed, so "/etc/xdg//" becomes "/etc/xdg", but a lone "/" is kept.
    if (!part.empty() && part[0] == '/') {
      while (part.size() > 1 && part.back() == '/') part.pop_back();
      out.push_back(part);
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string Home() {
  const char* v = std::getenv("HOME");
  if (v != nullptr && *v != '\0') return v;
  const passwd* pw = ::getpwuid(::getuid());
  return (pw != nullptr && pw->pw_dir != nullptr) ? pw->pw_dir : "";
}

std::string ConfigHome() {
  std::string v = AbsoluteEnv("XDG_CONFIG_HOME");
  if (!v.empty()) return v;
  const std::string home = Home();
  return home.empty() ? "" : home + "/.config";
}

std::vector<std::string> ConfigDirs() { return SplitDirs("XDG_CONFIG_DIRS", "/etc/xdg"); }

std::string DataHome() {
  std::string v = AbsoluteEnv("XDG_DATA_HOME");
  if (!v.empty()) return v;
  const std::string home = Home();
  return home.empty() ? "" : home + "/.local/share";
}

std::string CacheHome() {
  std::string v = AbsoluteEnv("XDG_CACHE_HOME");
  if (!v.empty()) return v;
  const std::string home = Home();
  return home.empty() ? "" : home + "/.cache";
}

std::vector<std::string> DataDirs() { return SplitDirs("XDG_DATA_DIRS", "/usr/local/share:/usr/share"); }

int MakeFolders(const std::string& path, unsigned mode) {
  if (path.empty()) return ENOENT;
  struct stat st {};
  // An existing path ends the recursion: 0 for a folder, ENOTDIR for anything else.
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  const std::size_t slash = path.find_last_of('/');
  // slash > 0 stops before the root, so "/a/b" recurses on "/a" and then stops.
  if (slash != std::string::npos && slash > 0) {
    if (int err = MakeFolders(path.substr(0, slash), mode); err != 0) return err;
  }
  // EEXIST is accepted, since another process may create the folder between the stat and the
  // mkdir.
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return errno;
  return 0;
}

}  // namespace velora::platform::xdg
