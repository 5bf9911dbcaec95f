// The file-system object on Windows: the Win32 file calls. Failures carry the
// system's own wording and the component name the program shows.
#include "platform/FileSystem.h"

#include <shlobj.h>
#include <windows.h>

#include <vector>

#include "platform/ShellError.h"
#include "platform/windows/Win32.h"

namespace velora::platform {
namespace {

// The component name every error thrown from this file carries as its source.
constexpr const char* kSource = "Scripting.FileSystemObject";

// Builds the message as `what`, the path in double quotes, a colon and the system's text for
// `err`: "Cannot create folder "C:\x": " followed by the wording for ERROR_PATH_NOT_FOUND.
[[noreturn]] void Fail(const std::string& what, const std::string& path, DWORD err) {
  throw ShellError(what + " \"" + path + "\": " + win::ErrorText(err), kSource);
}

// An empty path gets INVALID_FILE_ATTRIBUTES without asking the system, so FileExists and
// FolderExists both answer false for it.
DWORD Attributes(const std::string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(win::Wide(path).c_str());
}

class WindowsFileSystem final : public IFileSystem {
 public:
  bool FileExists(const std::string& path) override {
    const DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  // Makes an empty file. A file already under that name counts as success and is left as it is. A
  // folder under that name fails, because FileExists is false for a folder.
  void CreateTextFile(const std::string& path) override {
    // CREATE_NEW: never truncate a file someone else made in the meantime.
    const HANDLE h = ::CreateFileW(win::Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      // An empty path is reported as path-not-found, the same wording CreateFolder gives it,
      // whatever the last error happened to be.
      const DWORD err = path.empty() ? ERROR_PATH_NOT_FOUND : ::GetLastError();
      if (err == ERROR_FILE_EXISTS && FileExists(path)) return;
      Fail("Cannot create file", path, err);
    }
    ::CloseHandle(h);
  }

  bool FolderExists(const std::string& path) override {
    const DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  void CreateFolder(const std::string& path) override {
    if (path.empty()) Fail("Cannot create folder", path, ERROR_PATH_NOT_FOUND);
    if (!::CreateDirectoryW(win::Wide(path).c_str(), nullptr)) {
      const DWORD err = ::GetLastError();
      // Made by another copy starting at the same moment: the goal holds.
      if (err == ERROR_ALREADY_EXISTS && FolderExists(path)) return;
      Fail("Cannot create folder", path, err);
    }
  }
};

// Returns "" when the shell cannot give the folder. The buffer is freed on both outcomes, and
// CoTaskMemFree accepts the null pointer left by a failed call.
std::string KnownFolder(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  std::string out;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) out = win::Utf8(path);
  ::CoTaskMemFree(path);
  return out;
}

}  // namespace

std::unique_ptr<IFileSystem> MakeWindowsFileSystem() {
  return std::make_unique<WindowsFileSystem>();
}

std::unique_ptr<IFileSystem> MakeFileSystem() {
  return MakeWindowsFileSystem();
}

std::string ExecutablePath() {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    // A cut path fills the whole buffer, so n equal to the size means trying again with twice the
    // room: 260, 520, 1040 and so on. When a buffer of 33280 is still filled, the loop gives up
    // with "", as it does when the call fails.
    const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return win::Utf8(std::wstring_view(buf.data(), n));
    if (buf.size() > 32768) return {};
    buf.resize(buf.size() * 2);
  }
}

std::string HomeFolder() {
  return KnownFolder(FOLDERID_Profile);
}

std::string LocalAppDataFolder() {
  return KnownFolder(FOLDERID_LocalAppData);
}

std::string DesktopFolder() {
  return KnownFolder(FOLDERID_Desktop);
}

}  // namespace velora::platform
