/*
 * The Linux set of the platform hooks: each factory and the argument reader pass straight to the
 * platform layer's Linux functions, and the folder separator and shortcut extension are the Linux
 * ones.
 */
#include "app/PlatformServices.h"
#include "platform/Program.h"

namespace velora::app {

const char* const kFolderSeparator = "/";
const char* const kShortcutExtension = ".desktop";

std::unique_ptr<platform::IBrowserLauncher> MakeBrowserLauncher(platform::IShellFactory& shells) {
  return platform::MakeLinuxBrowserLauncher(shells);
}

std::unique_ptr<platform::IBrowserHosts> MakeBrowserHosts() {
  return platform::MakeLinuxBrowserHosts();
}

std::unique_ptr<platform::IHelp> MakeHelp(const std::string& executable, const std::string& programFolder) {
  return platform::MakeLinuxHelp(executable, programFolder);
}

std::vector<std::string> StartUpArguments(int argc, char** argv) {
  return platform::ProgramArguments(argc, argv);
}

std::string ExecutableFolder() {
  // The folder of the resolved /proc/self/exe, so the link on PATH works too.
  const std::string executable = platform::ExecutablePath();
  // The trailing slash is kept, so "/usr/bin/x" gives "/usr/bin/". A path with no slash, an empty
  // one included, gives an empty folder.
  const auto slash = executable.rfind('/');
  return slash == std::string::npos ? std::string() : executable.substr(0, slash + 1);
}

}  // namespace velora::app
