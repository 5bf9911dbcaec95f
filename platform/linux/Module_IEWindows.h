// Module_IEWindows: the one place where an address is handed to the browser.
// Without a new window the address goes to the registered handler. With one,
// the default browser is asked for a window of its own: its desktop entry's
// new-window action, or its family's "--new-window" option (NewWindow.h).
// Any other browser gets the address through the handler; only where there
// is no desktop entry is the browser's program started with the address.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Browser.h"
#include "platform/BrowserPrimitives.h"
#include "platform/Shell.h"

namespace velora::platform {

class Module_IEWindows final : public IBrowserLauncher {
 public:
  static constexpr const char* kBrowserCommandKey = "HKEY_CLASSES_ROOT\\HTTP\\shell\\open\\command\\";
  static constexpr std::int32_t kShowMaximized = 3;
  static constexpr std::int32_t kNormalFocus = 1;

  Module_IEWindows(IBrowserPrimitives& system, IShellFactory& shells) : system_(system), shells_(shells) {}

  bool OpenInBrowser(const std::string& address, bool newWindow) override;

  // The default browser's program: the first word of the http handler's
  // command, unquoted and resolved on PATH; "" when any of that fails.
  std::string GetDefaultBrowser();

  std::int32_t ShellExec(WindowHandle owner, const std::string& operation, const std::string& file,
                         const std::string& parameters, const std::string& directory,
                         std::int32_t showCommand);

 private:
  bool OpenWithHandler(const std::string& address);

  IBrowserPrimitives& system_;
  IShellFactory& shells_;
};

}  // namespace velora::platform
