#include "platform/linux/Xdg.h"

#include <fcntl.h>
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
  std::string text = (v != nullptr && *v != '\0') ? v : fallback;
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(':', start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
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

std::vector<std::string> DataDirs() { return SplitDirs("XDG_DATA_DIRS", "/usr/local/share:/usr/share"); }

int MakeFolders(const std::string& path) {
  if (path.empty()) return ENOENT;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (int err = MakeFolders(path.substr(0, slash)); err != 0) return err;
  }
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return errno;
  return 0;
}

int WriteAtomically(const std::string& path, const std::string& content, unsigned mode) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // Hidden, so a file manager showing the folder does not flash the temporary.
  std::string temp = folder + "/." + base.substr(0, 200) + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int err = 0;
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0 && err == 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno != EINTR) err = errno;
      continue;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (err == 0 && ::fchmod(fd, mode) != 0) err = errno;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return err;
  }
  // The rename itself is only durable once the folder is.
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return 0;
}

bool ReadWhole(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      errno = err;
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace velora::platform::xdg
