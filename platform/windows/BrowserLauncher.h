// Module_IEWindows on Windows: the address goes to the registered handler
// with ShellExecuteW; for a new window the default browser's program is taken
// from its command (AssocQueryStringW for http, which follows the user's
// choice, else HKEY_CLASSES_ROOT\HTTP\shell\open\command) cut behind ".exe".
//
// A browser started with an address opens it in a tab of its running window,
// so the browsers that take an option for a window of their own get it: the
// Chromium family (chrome.exe, msedge.exe, brave.exe, vivaldi.exe)
// "--new-window", Firefox "-new-window". Firefox is first looked for among
// the top-level windows (EnumWindows): with one running it is started with
// "-new-window" and the address; without one the handler starts it, which
// gives a new window anyway. Every other browser is started with the address.
// Arguments are quoted as the started program splits them, so an address can
// never become two arguments or an option.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Browser.h"
#include "platform/Shell.h"

namespace velora::platform::win {

// The text up to and including the first ".exe" (found without regard to
// case, case kept) of a browser command with its double quotes removed; ""
// when there is no ".exe" (such a command names no program we could start).
std::string CutBrowserPath(const std::string& command);

// The Firefox main-window test: visible, without a parent, a title that,
// upper-cased, holds a "-" and after it "FIREFOX", and the class
// "MozillaWindowClass" (any case).
bool IsFirefoxMainWindow(bool visible, bool hasParent, const std::string& title,
                         const std::string& className);

// The option that asks the browser of `browserPath` for a new window, or ""
// when its family has none we know.
std::string NewWindowOption(const std::string& browserPath);

class WindowsBrowserLauncher final : public IBrowserLauncher {
 public:
  static constexpr const char* kBrowserCommandKey = "HKEY_CLASSES_ROOT\\HTTP\\shell\\open\\command\\";
  static constexpr int kShowMaximized = 3;
  static constexpr int kNormalFocus = 1;

  explicit WindowsBrowserLauncher(IShellFactory& shells) : shells_(shells) {}

  bool OpenInBrowser(const std::string& address, bool newWindow) override;

  // The default browser's program path; "" when it cannot be had.
  std::string GetDefaultBrowser();

  // ShellExecuteW; an owner of 0 becomes the desktop window. Returns its
  // result code (greater than 32 is success).
  std::intptr_t ShellExec(std::uintptr_t owner, const std::string& operation, const std::string& file,
                          const std::string& parameters, const std::string& directory, int showCommand);

  // Whether a visible Firefox main window exists now (EnumWindows).
  bool FindFirefoxWindow();

 private:
  IShellFactory& shells_;
};

}  // namespace velora::platform::win
