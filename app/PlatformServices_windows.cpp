/*
 * The Windows set of the same hooks, passing to the platform layer's Windows functions. Reading
 * the arguments first attaches the console that started the program.
 */
#include "app/PlatformServices.h"
#include "platform/Program.h"

namespace velora::app {

const char* const kFolderSeparator = "\\";
const char* const kShortcutExtension = ".lnk";

std::unique_ptr<platform::IBrowserLauncher> MakeBrowserLauncher(platform::IShellFactory& shells) {
  return platform::MakeWindowsBrowserLauncher(shells);
}

std::unique_ptr<platform::IBrowserHosts> MakeBrowserHosts() {
  return platform::MakeWindowsBrowserHosts();
}

std::unique_ptr<platform::IHelp> MakeHelp(const std::string& executable, const std::string& programFolder) {
  return platform::MakeWindowsHelp(executable, programFolder);
}

std::vector<std::string> StartUpArguments(int argc, char** argv) {
  // Done before the arguments are read and before anything is written, so that messages reach the
  // starting console.
  platform::UseStartingConsole();
  return platform::ProgramArguments(argc, argv);
}

std::string ExecutableFolder() {
  const std::string executable = platform::ExecutablePath();
  // Either separator counts, so "C:\Prog\x.exe" and "C:/Prog/x.exe" both give the folder with its
  // last separator kept.
  const auto separator = executable.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : executable.substr(0, separator + 1);
}

}  // namespace velora::app
