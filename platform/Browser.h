// Module_IEWindows: the one place where an address is handed to the browser,
// and the help opener.
#pragma once

#include <memory>
#include <string>

#include "platform/Shell.h"

namespace velora::platform {

class IBrowserLauncher {
 public:
  virtual ~IBrowserLauncher() = default;
  // True when the browser was asked to open the address successfully.
  virtual bool OpenInBrowser(const std::string& address, bool newWindow) = 0;
};

// The real launcher: xdg-open, posix_spawn and the X11 window list.
std::unique_ptr<IBrowserLauncher> MakeLinuxBrowserLauncher(IShellFactory& shells);
// Windows: ShellExecuteW, the default browser's command and the Firefox
// window test with EnumWindows (platform/windows/BrowserLauncher.h).
std::unique_ptr<IBrowserLauncher> MakeWindowsBrowserLauncher(IShellFactory& shells);

// ShowHelp: shows the contents topic of the help file in the program's own
// help viewer. Never blocks, never fails loudly.
class IHelp {
 public:
  virtual ~IHelp() = default;
  virtual void ShowHelp() = 0;
};

// Asks the running help viewer to show its contents in front
// (platform/HelpChannel.h); without one, starts `executable --help-viewer
// HELPFILE` detached (no shell). The help file is programFolder + "VeloHlp.HLP".
std::unique_ptr<IHelp> MakeLinuxHelp(const std::string& executable, const std::string& programFolder);
std::unique_ptr<IHelp> MakeWindowsHelp(const std::string& executable, const std::string& programFolder);

}  // namespace velora::platform
