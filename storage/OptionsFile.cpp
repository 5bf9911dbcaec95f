#include "storage/OptionsFile.h"

#include <exception>
#include <set>
#include <vector>

#include "platform/ShellError.h"
#include "storage/DataFolder.h"
#include "storage/Profile.h"

namespace velora::storage {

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
    folder = detail::IntendedDataFolder();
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
