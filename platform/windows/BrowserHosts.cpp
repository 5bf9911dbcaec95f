// The browser side of the integrations on Windows: the host's manifests in
// the data folder, and the registry keys through which each browser finds
// them (platform/BrowserHosts.h). The keys are written and deleted with the
// same shell object the integrations themselves use.
#include "platform/BrowserHosts.h"

#include <windows.h>

#include <exception>
#include <optional>
#include <set>

#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "platform/TextFile.h"
#include "platform/windows/Win32.h"

namespace velora::platform {
namespace {

// The program's data folder below LocalAppData, as the options file's.
constexpr std::string_view kDataFolderName = "ZivavovUri";

class WindowsBrowserHosts final : public IBrowserHosts {
 public:
  explicit WindowsBrowserHosts(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

  void Install(const BrowserHostSetup& setup) override {
    const std::string folder = Folder();
    if (folder.empty()) return;
    try {
      const auto files = MakeWindowsFileSystem();
      const std::string bare = folder.substr(0, folder.size() - 1);
      if (!files->FolderExists(bare)) files->CreateFolder(bare);
    } catch (const std::exception&) {
      return;  // no folder, no manifest for a key to name
    }
    std::unique_ptr<IShell> shell = Shell();
    std::set<std::string> written;
    for (const auto& entry : WindowsBrowserHostKeys(setup, folder)) {
      // Each key on its own: one that fails is skipped, the rest are still
      // written. A key never names a manifest that is not there.
      const std::string& path = entry.manifest.path;
      if (!written.count(path)) {
        const auto result = files::UpdateTextFile(path, [&](const std::string& current) {
          return current == entry.manifest.content ? std::nullopt
                                                   : std::optional<std::string>(entry.manifest.content);
        });
        if (result == files::Update::Failed) continue;
        written.insert(path);
      }
      if (shell == nullptr) continue;
      try {
        shell->RegWrite(entry.key + "\\", path, "REG_SZ");
      } catch (const std::exception&) {
        // Skipped; what is left is the user's to see in the browser.
      }
    }
  }

  void Remove(const BrowserHostSetup& setup) override {
    const std::string folder = Folder();
    if (folder.empty()) return;
    std::unique_ptr<IShell> shell = Shell();
    std::set<std::string> removed;
    for (const auto& entry : WindowsBrowserHostKeys(setup, folder)) {
      if (shell != nullptr) {
        try {
          shell->RegDelete(entry.key + "\\");
        } catch (const std::exception&) {
          // Not there, or not ours to delete.
        }
      }
      if (!removed.insert(entry.manifest.path).second) continue;
      // The manifest and the lock file its atomic write left beside it.
      ::DeleteFileW(win::Wide(entry.manifest.path).c_str());
      ::DeleteFileW(win::Wide(entry.manifest.path + ".lock").c_str());
    }
  }

 private:
  // The folder, ending in "\"; empty when the system names none.
  std::string Folder() const {
    std::string folder = dataFolder_;
    if (folder.empty()) {
      const std::string local = LocalAppDataFolder();
      if (local.empty()) return {};
      folder = local + "\\" + std::string(kDataFolderName);
    }
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    return folder;
  }

  static std::unique_ptr<IShell> Shell() {
    try {
      return MakeWindowsShellFactory()->CreateShell();
    } catch (const std::exception&) {
      return nullptr;
    }
  }

  std::string dataFolder_;
};

}  // namespace

std::vector<BrowserHostKey> WindowsBrowserHostKeys(const BrowserHostSetup& setup,
                                                   const std::string& dataFolder) {
  const BrowserHostFile chromium{dataFolder + setup.hostName + ".chrome.json",
                                 HostManifest(setup, BrowserFamily::Chromium)};
  const BrowserHostFile firefox{dataFolder + setup.hostName + ".firefox.json",
                                HostManifest(setup, BrowserFamily::Firefox)};
  return {
      {"HKCU\\Software\\Google\\Chrome\\NativeMessagingHosts\\" + setup.hostName, chromium},
      {"HKCU\\Software\\Microsoft\\Edge\\NativeMessagingHosts\\" + setup.hostName, chromium},
      {"HKCU\\Software\\Mozilla\\NativeMessagingHosts\\" + setup.hostName, firefox},
  };
}

std::unique_ptr<IBrowserHosts> MakeWindowsBrowserHosts(const std::string& dataFolder) {
  return std::make_unique<WindowsBrowserHosts>(dataFolder);
}

}  // namespace velora::platform
