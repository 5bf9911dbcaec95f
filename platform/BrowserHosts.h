// The browser side of the two integrations: the files through which the
// Chromium family and Firefox find Velora's native host and, for Chromium
// itself, the shipped extension package.
//
//   <config>/<family>/NativeMessagingHosts/<host>.json   allowed_origins
//       for each Chromium family that is present: its folder below
//       $XDG_CONFIG_HOME (else ~/.config) or its program on PATH
//       chromium (chromium, chromium-browser), google-chrome (google-chrome,
//       google-chrome-stable), BraveSoftware/Brave-Browser (brave-browser,
//       brave), microsoft-edge (microsoft-edge, microsoft-edge-stable),
//       vivaldi (vivaldi, vivaldi-stable)
//   <config>/chromium/External Extensions/<id>.json      the CRX, installed by
//       Chromium at its next start, per user
//   ~/.mozilla/native-messaging-hosts/<host>.json        allowed_extensions,
//       when Firefox is present: ~/.mozilla, <config>/mozilla/firefox (where
//       a new Firefox keeps its profiles; it still looks for hosts only
//       below ~/.mozilla), or firefox or firefox-esr on PATH. Firefox
//       refuses allowed_origins, so each family gets its own file.
//
// A browser installed but never started has no folder yet: the folders it
// will use are made (mode 0700, as the browsers make them), so the files are
// in place at its first start.
//
// Removing deletes exactly these files, wherever they are, and nothing else.
//
// Windows: the browsers find a host through the registry, each under a key
// named by the host whose default value (REG_SZ) is the full path of its
// manifest:
//   HKCU\Software\Google\Chrome\NativeMessagingHosts\<host>     the Chromium
//   HKCU\Software\Microsoft\Edge\NativeMessagingHosts\<host>    manifest
//   HKCU\Software\Mozilla\NativeMessagingHosts\<host>            the Firefox one
// The manifests lie in the data folder (%LOCALAPPDATA%\ZivavovUri\), as
// <host>.chrome.json and <host>.firefox.json. All three keys are written
// whether or not the browser is there yet: a key costs nothing, and a browser
// installed later finds the host at once. No CRX: Chrome on Windows installs
// extensions only from its web store. Removing deletes exactly these keys and
// files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velora::platform {

struct BrowserHostSetup {
  std::string hostName;             // "io.velora.native_host"
  std::string hostPath;             // absolute path of velora-native-host
  std::string chromiumExtensionId;  // 32 letters a to p
  std::string firefoxAddonId;
  std::string crxPath;  // absolute path of the shipped CRX
  std::string extensionVersion;
};

struct BrowserHostFile {
  std::string path;
  std::string content;
};

enum class BrowserFamily { Chromium, Firefox };

// The host's manifest for a browser family: Chromium's names the extension's
// origin in "allowed_origins", Firefox's the add-on id in
// "allowed_extensions" (Firefox refuses "allowed_origins").
std::string HostManifest(const BrowserHostSetup& setup, BrowserFamily family);
// text as a JSON string, quotes included.
std::string JsonString(std::string_view text);

// How a browser is found: a folder (full path) that exists, a program (bare
// name) on PATH.
struct BrowserPresence {
  std::function<bool(const std::string&)> folderExists;
  std::function<bool(const std::string&)> programOnPath;
};

// The files for the families that `present` finds, below home and configHome
// (both without a trailing "/"). With `all`, every family's files, found or
// not: what removing looks for.
std::vector<BrowserHostFile> BrowserHostFiles(const BrowserHostSetup& setup, const std::string& home,
                                              const std::string& configHome, const BrowserPresence& present,
                                              bool all = false);

class IBrowserHosts {
 public:
  virtual ~IBrowserHosts() = default;
  // Writes each file for the families found, making missing folders. Each
  // file is one step: one that fails is skipped and the rest are still
  // written.
  virtual void Install(const BrowserHostSetup& setup) = 0;
  // Deletes each of the files, where it exists.
  virtual void Remove(const BrowserHostSetup& setup) = 0;
};

// Folders from $HOME and $XDG_CONFIG_HOME, as the browsers themselves find
// them; programs from $PATH.
std::unique_ptr<IBrowserHosts> MakeLinuxBrowserHosts();

// Windows: one registry key (below HKCU, without the trailing "\") and the
// manifest it names.
struct BrowserHostKey {
  std::string key;
  BrowserHostFile manifest;
};
// The three keys and their manifests in dataFolder (ending in "\").
std::vector<BrowserHostKey> WindowsBrowserHostKeys(const BrowserHostSetup& setup,
                                                   const std::string& dataFolder);
// The manifests go to dataFolder, by default the program's data folder in the
// user's LocalAppData.
std::unique_ptr<IBrowserHosts> MakeWindowsBrowserHosts(const std::string& dataFolder = {});

}  // namespace velora::platform
