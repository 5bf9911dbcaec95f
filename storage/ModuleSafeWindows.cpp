// The program folder and the data folder on Windows: the executable's folder,
// and "ZivavovUri\" in the known folder LocalAppData.
#include <exception>
#include <string>

#include "platform/FileSystem.h"
#include "storage/DataFolder.h"
#include "storage/OptionsFile.h"

namespace {

std::string WithBackslash(std::string folder) {
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

}  // namespace

namespace velora::storage {

namespace detail {

std::string IntendedDataFolder() {
  const std::string base = platform::LocalAppDataFolder();
  return base.empty() ? Module_Safe::ProgramFolder()
                      : WithBackslash(base) + std::string(kDataFolderName) + "\\";
}

}  // namespace detail

}  // namespace velora::storage

namespace Module_Safe {

std::string ProgramFolder() {
  const std::string exe = velora::platform::ExecutablePath();
  const auto sep = exe.find_last_of("\\/");
  // Without a known executable the current folder is the best we can say.
  if (sep == std::string::npos) return ".\\";
  return exe.substr(0, sep + 1);
}

std::string DataFolder(velora::platform::IFileSystem& fs) {
  const std::string base = velora::platform::LocalAppDataFolder();
  if (base.empty()) return ProgramFolder();
  const std::string folder = WithBackslash(base) + std::string(velora::storage::kDataFolderName) + "\\";
  // Only the program's own level is made; the application data folder is
  // taken as existing.
  const std::string path = folder.substr(0, folder.size() - 1);
  if (!fs.FolderExists(path)) {
    try {
      fs.CreateFolder(path);
    } catch (const std::exception&) {
      // Another copy starting at the same moment may have made it first.
      if (!fs.FolderExists(path)) throw;
    }
  }
  return folder;
}

}  // namespace Module_Safe
