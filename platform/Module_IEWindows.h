// Module_IEWindows: the one place where an address is handed to the browser.
// Without a new window the address goes to the registered handler. With one,
// the default browser is started with the address; Firefox instead is first
// started bare when one of its main windows is open (which gives the new
// window) and the address then goes to the handler.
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
  static constexpr std::int32_t kFirefoxMainWindow = 1;

  Module_IEWindows(IBrowserPrimitives& system, IShellFactory& shells) : system_(system), shells_(shells) {}

  bool OpenInBrowser(const std::string& address, bool newWindow) override;

  // The default browser's program: the first word of the http handler's
  // command, unquoted and resolved on PATH; "" when any of that fails.
  std::string GetDefaultBrowser();

  std::int32_t ShellExec(WindowHandle owner, const std::string& operation, const std::string& file,
                         const std::string& parameters, const std::string& directory, std::int32_t showCommand);
  void FindFirefoxWindow(std::int32_t selector);
  // The window test: 0 ends the enumeration, 1 goes on.
  int EnumWindowsProc(WindowHandle window, std::int32_t selector);

  bool FirefoxWindowFound() const { return firefoxWindowFound_; }

 private:
  IBrowserPrimitives& system_;
  IShellFactory& shells_;
  bool firefoxWindowFound_ = false;
};

// The wildcard test of the window titles: "*" stands for any run of
// characters, every other character for itself.
bool MatchesWildcard(const std::string& text, const std::string& pattern);

}  // namespace velora::platform
