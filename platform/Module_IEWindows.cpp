#include "platform/Module_IEWindows.h"

#include <algorithm>
#include <cctype>

#include "base/Text.h"
#include "platform/DesktopEntry.h"
#include "platform/ShellError.h"

namespace velora::platform {

bool MatchesWildcard(const std::string& text, const std::string& pattern) {
  // Greedy match with backtracking to the last "*".
  std::size_t t = 0, p = 0, starP = std::string::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool Module_IEWindows::OpenInBrowser(const std::string& address, bool newWindow) {
  firefoxWindowFound_ = false;
  std::int64_t result = 0;
  if (!newWindow) {
    result = ShellExec(0, "open", address, "", "", kShowMaximized);
    return result > 32;
  }
  const std::string browser = GetDefaultBrowser();
  if (browser.empty()) {
    result = ShellExec(0, "open", address, "", "", kShowMaximized);
    return result > 32;
  }
  if (AsciiLower(browser).find("firefox") != std::string::npos) {
    FindFirefoxWindow(kFirefoxMainWindow);
    if (firefoxWindowFound_) {
      // A bare start of a running Firefox opens a new window; the handler
      // then puts the address into it.
      try {
        result = system_.StartProgram(browser, kNormalFocus);
      } catch (const ShellError&) {
        return false;  // the program cannot be started: a failed open
      }
      if (result < 32) return false;
    }
    result = ShellExec(0, "open", address, "", "", kShowMaximized);
    return result > 32;
  }
  result = ShellExec(0, "open", browser, address, "", kShowMaximized);
  return result > 32;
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

std::int32_t Module_IEWindows::ShellExec(WindowHandle owner, const std::string& operation, const std::string& file,
                                         const std::string& parameters, const std::string& directory,
                                         std::int32_t showCommand) {
  if (owner == 0) owner = system_.GetDesktopWindow();
  return system_.ShellExecute(owner, operation, file, parameters, directory, showCommand);
}

void Module_IEWindows::FindFirefoxWindow(std::int32_t selector) {
  system_.EnumWindows([this, selector](WindowHandle window) { return EnumWindowsProc(window, selector); });
}

int Module_IEWindows::EnumWindowsProc(WindowHandle window, std::int32_t selector) {
  // Errors inside the test are skipped, never passed to the enumeration.
  try {
    if (!system_.IsWindowVisible(window) || system_.GetParent(window) != 0) return 1;
    const std::int32_t n = system_.GetWindowTextLength(window);
    if (n <= 0) return 1;
    const std::string title = AsciiUpper(system_.GetWindowText(window, n + 1));
    if (selector != kFirefoxMainWindow) return 1;
    if (!MatchesWildcard(title, "*-*FIREFOX*")) return 1;
    if (AsciiLower(system_.GetClassName(window, 256)) != "mozillawindowclass") return 1;
    firefoxWindowFound_ = true;
    return 0;
  } catch (const std::exception&) {
    return 1;
  }
}

}  // namespace velora::platform
