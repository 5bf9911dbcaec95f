#include "storage/OptionsFile.h"

#include <cstdlib>
#include <exception>
#include <set>
#include <vector>

#include "platform/ShellError.h"
#include "storage/Profile.h"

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

std::string IntendedDataFolder() {
  const std::string base = DataHome();
  return base.empty() ? Module_Safe::ProgramFolder() : base + std::string(kDataFolderName) + "/";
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

std::string MakeSectionId(const std::tm& localTime, const std::function<bool(const std::string&)>& inUse) {
  const std::string id = std::to_string(localTime.tm_year + 1900) + std::to_string(localTime.tm_mon + 1) +
                         std::to_string(localTime.tm_mday) + std::to_string(localTime.tm_hour) +
                         std::to_string(localTime.tm_min) + std::to_string(localTime.tm_sec);
  if (!inUse || !inUse(id)) return id;
  for (int counter = 2;; ++counter) {
    std::string candidate = id + "-" + std::to_string(counter);
    if (!inUse(candidate)) return candidate;
  }
}

std::string NewSectionId(const std::string& optionsPath, const std::tm& localTime) {
  std::set<std::string> idsInUse;
  for (auto& [name, id] : ProfileSectionEntries(kSectionSavedSearches, optionsPath)) idsInUse.insert(std::move(id));
  return MakeSectionId(localTime, [&](const std::string& id) { return idsInUse.count(id) != 0; });
}

std::string MakeSecId(const std::tm& localTime) {
  // second x 3.14 rounded, in whole numbers; 314 x s never ends in 50, so
  // there is no half to break.
  return std::to_string((314 * localTime.tm_sec + 50) / 100);
}

OptionsFileSetup PrepareOptionsFile(platform::IFileSystem& fs) {
  OptionsFileSetup setup;
  std::string folder;
  try {
    folder = Module_Safe::DataFolder(fs);
  } catch (const std::exception& e) {
    folder = IntendedDataFolder();
    setup.error = "The data folder \"" + folder + "\" cannot be created: " + e.what();
  }
  setup.optionsPath = folder + std::string(kOptionsFileName);
  if (!setup.error.empty()) return setup;
  try {
    // An existing file is never touched here.
    if (!fs.FileExists(setup.optionsPath)) fs.CreateTextFile(setup.optionsPath);
  } catch (const std::exception& e) {
    // Made by another copy meanwhile: the file is there, which is the goal.
    if (fs.FileExists(setup.optionsPath)) return setup;
    setup.error = "The options file \"" + setup.optionsPath + "\" cannot be created: " + e.what();
  }
  return setup;
}

}  // namespace velora::storage

namespace Module_Safe {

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
