#include <cstdint>

#include "app/PlatformServices.h"
#include "platform/HelpChannel.h"
#include "platform/Program.h"
#include "platform/windows/Process.h"

namespace velora::app {

namespace {

// The help opener: one viewer serves every Help button. A running one shows
// its contents in front; only without one is this executable started again
// with --help-viewer, directly (no shell).
class WindowsHelp final : public platform::IHelp {
 public:
  WindowsHelp(std::string executable, std::string programFolder)
      : executable_(std::move(executable)), helpFile_(std::move(programFolder) + "VeloHlp.HLP") {}
  void ShowHelp() override {
    if (platform::help_channel::AskRunningViewer()) return;
    std::string error;
    const int kShowNormal = 1;
    platform::win::StartProgram(executable_, {"--help-viewer", helpFile_}, kShowNormal, error);
  }

 private:
  std::string executable_;
  std::string helpFile_;
};

}  // namespace

const char* const kFolderSeparator = "\\";
const char* const kShortcutExtension = ".lnk";

std::unique_ptr<platform::IShellFactory> MakeShellFactory() {
  return platform::MakeWindowsShellFactory();
}

std::unique_ptr<platform::IBrowserLauncher> MakeBrowserLauncher(platform::IShellFactory& shells) {
  return platform::MakeWindowsBrowserLauncher(shells);
}

std::unique_ptr<platform::IBrowserHosts> MakeBrowserHosts() {
  return platform::MakeWindowsBrowserHosts();
}

std::unique_ptr<platform::IFileSystem> MakeFileSystem() {
  return platform::MakeWindowsFileSystem();
}

std::unique_ptr<platform::IHelp> MakeHelp(const std::string& executable, const std::string& programFolder) {
  return std::make_unique<WindowsHelp>(executable, programFolder);
}

std::vector<std::string> StartUpArguments(int, char**) {
  platform::UseStartingConsole();
  return platform::ProgramArguments();
}

std::string ExecutableFolder() {
  const std::string executable = platform::ExecutablePath();
  const auto separator = executable.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : executable.substr(0, separator + 1);
}

}  // namespace velora::app
