// WScript.Shell: registry, special folders and shortcuts. Every operation
// raises ShellError on failure (a missing key or value included).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace velora::platform {

// The shortcut object: set the properties, then Save writes the file.
// On Linux the file is a freedesktop desktop entry.
class IShortcut {
 public:
  virtual ~IShortcut() = default;
  virtual void Description(const std::string& value) = 0;
  virtual void TargetPath(const std::string& value) = 0;
  virtual void Arguments(const std::string& value) = 0;
  virtual void WindowStyle(int value) = 0;
  virtual void WorkingDirectory(const std::string& value) = 0;
  virtual void Save() = 0;
};

using RegData = std::variant<std::string, std::int32_t>;

class IShell {
 public:
  virtual ~IShell() = default;
  // A path ending in "\" names the key's default value.
  virtual std::string RegRead(const std::string& path) = 0;
  // type is "REG_SZ" or "REG_BINARY"; an integer written as REG_BINARY is
  // stored as its low byte(s), 17 as the single byte 11 (hex).
  virtual void RegWrite(const std::string& path, const RegData& data, const std::string& type) = 0;
  // A path ending in "\" names the key itself, removed with its values and subkeys.
  virtual void RegDelete(const std::string& path) = 0;
  // "Desktop": the XDG desktop folder, without a trailing "/".
  virtual std::string SpecialFolders(const std::string& name) = 0;
  // Full path of the shortcut file; on Linux it ends in ".desktop".
  virtual std::unique_ptr<IShortcut> CreateShortcut(const std::string& path) = 0;
};

// Creates shell objects by name, as the program does inside each routine.
class IShellFactory {
 public:
  virtual ~IShellFactory() = default;
  // Raises ShellError when the object cannot be had.
  virtual std::unique_ptr<IShell> CreateShell() = 0;
};

std::unique_ptr<IShellFactory> MakeLinuxShellFactory();
// Windows: the registry API, the known folders and shell links (.lnk).
std::unique_ptr<IShellFactory> MakeWindowsShellFactory();
// The one of the system the program is built for.
std::unique_ptr<IShellFactory> MakeShellFactory();

}  // namespace velora::platform
