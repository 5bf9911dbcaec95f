// The program folder and the data folder on Linux: the executable's folder,
// and the XDG data home.
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "storage/DataFolder.h"
#include "storage/OptionsFile.h"

namespace velora::storage {

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The folder the data folder lives in, ending in "/", or empty when the system
// names none. XDG says a relative $XDG_DATA_HOME is invalid and to be ignored.
std::string DataHome() {
  const std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return WithSlash(xdg);
  // The user database's home when $HOME is unset, as the other per-user
  // folders (registry store, desktop) have it.
  const std::string home = platform::HomeFolder();
  if (!home.empty()) return WithSlash(home) + ".local/share/";
  return {};
}

// Creates `folder` (ending in "/") and those of its parents below `stop` that
// are missing, outermost first.
void CreateFolders(platform::IFileSystem& fs, const std::string& folder, const std::string& stop) {
  std::vector<std::string> missing;
  std::string path = folder.substr(0, folder.size() - 1);
  while (path.size() > stop.size() && !path.empty() && !fs.FolderExists(path)) {
    missing.push_back(path);
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) break;
    path.resize(slash);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    try {
      fs.CreateFolder(*it);
    } catch (const std::exception&) {
      // Another copy starting at the same moment may have made it first.
      if (!fs.FolderExists(*it)) throw;
    }
  }
}

}  // namespace

namespace detail {

std::string IntendedDataFolder() {
  const std::string base = DataHome();
  return base.empty() ? Module_Safe::ProgramFolder() : base + std::string(kDataFolderName) + "/";
}

}  // namespace detail

}  // namespace velora::storage

namespace Module_Safe {

std::string ProgramFolder() {
  const std::string exe = velora::platform::ExecutablePath();
  const auto slash = exe.rfind('/');
  // Without a known executable the current folder is the best we can say.
  if (slash == std::string::npos) return "./";
  return exe.substr(0, slash + 1);
}

std::string DataFolder(velora::platform::IFileSystem& fs) {
  using namespace velora::storage;
  const std::string base = DataHome();
  if (base.empty()) return ProgramFolder();
  const std::string folder = base + std::string(kDataFolderName) + "/";
  // Missing levels of the base are made too (XDG asks for that); $HOME is
  // taken as existing.
  const std::string home = WithSlash(velora::platform::HomeFolder());
  const bool underHome = base.rfind(home, 0) == 0 && home != "/";
  CreateFolders(fs, folder, underHome ? home.substr(0, home.size() - 1) : std::string());
  return folder;
}

}  // namespace Module_Safe
