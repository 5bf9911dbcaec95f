#include "platform/BrowserHosts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/linux/Files.h"
#include "platform/linux/Spawn.h"
#include "platform/linux/Xdg.h"

namespace velora::platform {
namespace {

// The Chromium family: each browser's folder below the configuration home
// and the names its packages put on PATH.
struct ChromiumFamily {
  std::string_view folder;
  std::string_view programs[2];
};
constexpr ChromiumFamily kChromiumFamilies[] = {
    {"chromium", {"chromium", "chromium-browser"}},
    {"google-chrome", {"google-chrome", "google-chrome-stable"}},
    {"BraveSoftware/Brave-Browser", {"brave-browser", "brave"}},
    {"microsoft-edge", {"microsoft-edge", "microsoft-edge-stable"}},
    {"vivaldi", {"vivaldi", "vivaldi-stable"}},
};
constexpr std::string_view kFirefoxPrograms[] = {"firefox", "firefox-esr"};

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsProgramOnPath(const std::string& name) {
  return !spawn::FindOnPath(name).empty();
}

class LinuxBrowserHosts final : public IBrowserHosts {
 public:
  void Install(const BrowserHostSetup& setup) override {
    for (const auto& file : Files(setup, false)) {
      // Each file on its own: a folder we may not write skips only its file.
      // Private to the user, as the browsers make their own folders.
      if (xdg::MakeFolders(files::FolderOf(file.path), 0700) != 0) continue;
      files::ReplaceAtomically(file.path, file.content, 0644);
    }
  }

  void Remove(const BrowserHostSetup& setup) override {
    for (const auto& file : Files(setup, true)) {
      if (::unlink(file.path.c_str()) != 0 && errno != ENOENT) {
        // Skipped; what is left is the user's to see in the browser.
      }
    }
  }

 private:
  static std::vector<BrowserHostFile> Files(const BrowserHostSetup& setup, bool all) {
    const std::string home = xdg::Home();
    const std::string config = xdg::ConfigHome();
    if (home.empty() && config.empty()) return {};
    return BrowserHostFiles(setup, home, config, {IsFolder, IsProgramOnPath}, all);
  }
};

}  // namespace

std::vector<BrowserHostFile> BrowserHostFiles(const BrowserHostSetup& setup, const std::string& home,
                                              const std::string& configHome, const BrowserPresence& present,
                                              bool all) {
  const auto anyOnPath = [&](const auto& programs) {
    for (const auto program : programs)
      if (present.programOnPath(std::string(program))) return true;
    return false;
  };
  std::vector<BrowserHostFile> out;
  const std::string hostFile = setup.hostName + ".json";
  if (!configHome.empty()) {
    for (const auto& family : kChromiumFamilies) {
      const std::string folder = configHome + "/" + std::string(family.folder);
      if (!all && !present.folderExists(folder) && !anyOnPath(family.programs)) continue;
      out.push_back(
          {folder + "/NativeMessagingHosts/" + hostFile, HostManifest(setup, BrowserFamily::Chromium)});
      if (family.folder == "chromium") {
        out.push_back({folder + "/External Extensions/" + setup.chromiumExtensionId + ".json",
                       "{\n  \"external_crx\": " + JsonString(setup.crxPath) +
                           ",\n  \"external_version\": " + JsonString(setup.extensionVersion) + "\n}\n"});
      }
    }
  }
  if (!home.empty()) {
    // Firefox looks for hosts below ~/.mozilla even when it keeps its
    // profiles below the configuration home and ~/.mozilla does not exist.
    const std::string mozilla = home + "/.mozilla";
    const bool firefox = all || present.folderExists(mozilla) ||
                         (!configHome.empty() && present.folderExists(configHome + "/mozilla/firefox")) ||
                         anyOnPath(kFirefoxPrograms);
    if (firefox) {
      out.push_back(
          {mozilla + "/native-messaging-hosts/" + hostFile, HostManifest(setup, BrowserFamily::Firefox)});
    }
  }
  return out;
}

std::unique_ptr<IBrowserHosts> MakeLinuxBrowserHosts() {
  return std::make_unique<LinuxBrowserHosts>();
}

}  // namespace velora::platform
