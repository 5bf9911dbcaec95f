#include "platform/linux/Module_IEWindows.h"

#include "platform/linux/DesktopEntry.h"
#include "platform/linux/NewWindow.h"
#include "platform/ShellError.h"

namespace velora::platform {

bool Module_IEWindows::OpenWithHandler(const std::string& address) {
  return ShellExec(0, "open", address, "", "", kShowMaximized) > 32;
}

bool Module_IEWindows::OpenInBrowser(const std::string& address, bool newWindow) {
  if (!newWindow) return OpenWithHandler(address);
  const std::string browser = GetDefaultBrowser();
  if (browser.empty()) return OpenWithHandler(address);

  // Browsers started with an address put it in a tab of their running
  // window, so the window is asked for in the way each browser offers.
  const auto entryFile = system_.DefaultBrowserEntry();
  const new_window::Entry entry =
      entryFile ? new_window::ReadEntry(entryFile->text, entryFile->path) : new_window::Entry{};
  const new_window::Plan plan = new_window::PlanNewWindow(entry, address);
  switch (plan.way) {
    case new_window::Way::Command: {
      std::int64_t task = 0;
      try {
        task = system_.StartProgram(plan.argv, kNormalFocus);
      } catch (const ShellError&) {
        return false;  // the program cannot be started: a failed open
      }
      return task > 32;
    }
    case new_window::Way::DefaultHandler:
      return OpenWithHandler(address);
    case new_window::Way::BrowserWithAddress:
      break;
  }
  return ShellExec(0, "open", browser, address, "", kShowMaximized) > 32;
}

std::string Module_IEWindows::GetDefaultBrowser() {
  std::string command;
  try {
    auto shell = shells_.CreateShell();
    command = shell->RegRead(kBrowserCommandKey);
  } catch (const ShellError&) {
    return {};
  }
  // On Linux the command is a desktop entry's Exec line: its first word is
  // the program, quoted by the desktop-entry rules; "%u" and friends are
  // the launcher's placeholders for the address and are dropped.
  const auto words = desktop_entry::SplitExecLine(command);
  if (words.empty()) return {};
  return system_.FindProgram(words.front());
}

std::int32_t Module_IEWindows::ShellExec(WindowHandle owner, const std::string& operation,
                                         const std::string& file, const std::string& parameters,
                                         const std::string& directory, std::int32_t showCommand) {
  if (owner == 0) owner = system_.GetDesktopWindow();
  return system_.ShellExecute(owner, operation, file, parameters, directory, showCommand);
}

}  // namespace velora::platform
