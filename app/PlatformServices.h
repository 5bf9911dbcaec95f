// The system's services the start-up wires together, one set per system:
// PlatformServices_linux.cpp and PlatformServices_windows.cpp, chosen by the
// build.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Browser.h"
#include "platform/BrowserHosts.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"

namespace velora::app {

std::unique_ptr<platform::IBrowserLauncher> MakeBrowserLauncher(platform::IShellFactory& shells);
std::unique_ptr<platform::IBrowserHosts> MakeBrowserHosts();
// Starts `executable --help-viewer HELPFILE` (or asks a running viewer).
std::unique_ptr<platform::IHelp> MakeHelp(const std::string& executable, const std::string& programFolder);

// The program's arguments, itself first, in UTF-8, from main's (Linux) or
// from the system's command line (Windows); set up before anything is
// written, so messages reach the console that started the program.
std::vector<std::string> StartUpArguments(int argc, char** argv);

// How the system names a file in a folder ("/", "\\"), and the extension of
// a desktop shortcut's file (".desktop", ".lnk").
extern const char* const kFolderSeparator;
extern const char* const kShortcutExtension;

// The folder of the running executable, ending in the system's separator;
// empty when it is unknown.
std::string ExecutableFolder();

}  // namespace velora::app
