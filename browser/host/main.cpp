// velora-native-host: started by the browser for the Velora extension.
// See NativeHost.h for what it answers.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "browser/ExtensionIds.h"
#include "browser/host/HostSystem.h"
#include "browser/host/NativeHost.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "platform/Shell.h"
#include "search/Query.h"
#include "storage/OptionsFile.h"

int main(int argc, char** argv) {
  using namespace velora;
  try {
    const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
    if (!host::CallerAllowed(args, {browser::kChromiumExtensionId, browser::kFirefoxAddonId})) {
      std::cerr << "velora-native-host: only the Velora browser extension may start this program\n";
      return 1;
    }
    host::sys::PrepareStdio();
    const auto shells = platform::MakeShellFactory();
    const auto fileSystem = platform::MakeFileSystem();
    // The same options file the program and --print-url use.
    const storage::OptionsFileSetup options = storage::PrepareOptionsFile(*fileSystem);

    host::HostSetup setup;
    setup.programFolder = Module_Safe::ProgramFolder();
    setup.search.optionsPath = options.error.empty() ? options.optionsPath : std::string();
    setup.search.redirectHost = search::RedirectHost();
    setup.shells = shells.get();
    setup.version = browser::kExtensionVersion;
    // Standard input and output by their descriptors, 0 and 1 on every system.
    return host::Serve(0, 1, setup);
  } catch (const std::exception& error) {
    std::cerr << "velora-native-host: " << error.what() << "\n";
  }
  return 1;
}
