// Scripting.FileSystemObject: the four file operations the start-up needs.
// Each raises ShellError on failure.
#pragma once

#include <memory>
#include <string>

namespace velora::platform {

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  virtual bool FileExists(const std::string& path) = 0;
  virtual void CreateTextFile(const std::string& path) = 0;  // an empty file now exists
  virtual bool FolderExists(const std::string& path) = 0;
  virtual void CreateFolder(const std::string& path) = 0;
};

std::unique_ptr<IFileSystem> MakeLinuxFileSystem();
std::unique_ptr<IFileSystem> MakeWindowsFileSystem();
// The one of the system the program is built for.
std::unique_ptr<IFileSystem> MakeFileSystem();

// The running executable's full path (/proc/self/exe, links resolved); empty
// when it cannot be had.
std::string ExecutablePath();

// The user's home folder: $HOME, else the one the user database names; empty
// when neither can be had.
std::string HomeFolder();

// Windows: the user's local application data folder (the known folder
// LocalAppData), without a trailing "\"; empty when the system cannot name it.
std::string LocalAppDataFolder();

}  // namespace velora::platform
