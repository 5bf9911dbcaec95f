// The file-system object on Linux: plain POSIX calls. Failures carry the
// system's own wording (strerror) and the component name the program shows.
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/ShellError.h"
#include "platform/linux/Xdg.h"

namespace velora::platform {
namespace {

constexpr const char* kSource = "Scripting.FileSystemObject";

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
  throw ShellError(what + " \"" + path + "\": " + std::strerror(err), kSource);
}

class LinuxFileSystem final : public IFileSystem {
 public:
  bool FileExists(const std::string& path) override {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  }

  void CreateTextFile(const std::string& path) override {
    // O_EXCL: never truncate a file someone else made in the meantime; the
    // caller only asks when FileExists said no.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST && FileExists(path)) return;  // an empty-or-not file exists: the goal holds
      Fail("Cannot create file", path, errno);
    }
    ::close(fd);
  }

  bool FolderExists(const std::string& path) override {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  void CreateFolder(const std::string& path) override {
    if (path.empty()) Fail("Cannot create folder", path, ENOENT);
    if (::mkdir(path.c_str(), 0755) != 0) {
      // Made by someone else meanwhile (another copy starting at the same
      // moment): the folder is there, which is what was asked.
      if (errno == EEXIST && FolderExists(path)) return;
      Fail("Cannot create folder", path, errno);
    }
  }
};

}  // namespace

std::unique_ptr<IFileSystem> MakeLinuxFileSystem() { return std::make_unique<LinuxFileSystem>(); }

std::unique_ptr<IFileSystem> MakeFileSystem() { return MakeLinuxFileSystem(); }

std::string ExecutablePath() {
  std::vector<char> buf(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    if (buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
}

std::string HomeFolder() { return xdg::Home(); }

}  // namespace velora::platform
