/*
 * Opens web addresses and the help file on Windows. The default browser's executable comes from
 * the system's http open command or, failing that, from a registry value read through a shell
 * object, and is cut off after its ".exe". A plain open hands the address to ShellExecute's open
 * verb. A new-window open adds the browser's new-window option, but a Firefox default is first
 * looked for among top-level windows, and when none runs the handler opens the address instead.
 * Help first asks a running viewer and only otherwise starts the executable again.
 */
#include "platform/windows/BrowserLauncher.h"

#include <objbase.h>
#include <shlwapi.h>
// clang-format off
#include <windows.h>  // before the SDK headers that build on it
#include <shellapi.h>
// clang-format on

#include "base/Text.h"
#include "platform/HelpChannel.h"
#include "platform/ShellError.h"
#include "platform/windows/Process.h"
#include "platform/windows/Win32.h"

namespace velora::platform::win {

namespace {

// The text after the last backslash or slash, or all of it when there is none: "C:\A\chrome.exe"
// gives "chrome.exe".
std::string FileName(const std::string& path) {
  const auto sep = path.find_last_of("\\/");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Only ASCII letters change, so the bytes of other UTF-8 letters pass through untouched.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string WindowText(HWND window) {
  const int n = ::GetWindowTextLengthW(window);
  if (n <= 0) return {};
  // Makes room for the terminator, then trims to the characters GetWindowTextW actually copied,
  // which may be fewer if the title changed meanwhile; the title is then uppercased as UTF-16,
  // non-ASCII letters included.
  std::wstring title(static_cast<std::size_t>(n) + 1, L'\0');
  const int got = ::GetWindowTextW(window, title.data(), n + 1);
  title.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  ::CharUpperBuffW(title.data(), static_cast<DWORD>(title.size()));
  return Utf8(title);
}

// EnumWindows callback: found carries the address of a bool, and returning TRUE moves on to the
// next window. The visibility and parent checks run first, so hidden and child windows cost no
// title read.
BOOL CALLBACK FirefoxWindowTest(HWND window, LPARAM found) {
  const bool visible = ::IsWindowVisible(window) != 0;
  const bool hasParent = ::GetParent(window) != nullptr;
  if (!visible || hasParent) return TRUE;
  const std::string title = WindowText(window);
  if (title.empty()) return TRUE;
  wchar_t name[256] = {};
  const int n = ::GetClassNameW(window, name, 256);
  const std::string className = Utf8(std::wstring_view(name, n > 0 ? static_cast<std::size_t>(n) : 0));
  if (!IsFirefoxMainWindow(visible, hasParent, title, className)) return TRUE;
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;  // the first match ends the enumeration
}

// ShellExecute may hand the request to COM components.
struct ComScope {
  // SUCCEEDED covers both S_OK and S_FALSE, each of which needs a matching CoUninitialize; on a
  // failure, such as a thread already set to another apartment mode, nothing is uninitialized.
  bool owned = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  ~ComScope() {
    if (owned) ::CoUninitialize();
  }
};

}  // namespace

// Strips every double quote, then keeps the text up to the first ".exe" in any case:
// "C:\Apps\Web.EXE" -url "%1" (with its quotes) becomes C:\Apps\Web.EXE. A command with no ".exe"
// gives an empty string.
std::string CutBrowserPath(const std::string& command) {
  std::string text;
  for (const char c : command) {
    if (c != '"') text += c;
  }
  const auto exe = AsciiLower(text).find(".exe");
  return exe == std::string::npos ? std::string() : text.substr(0, exe + 4);
}

bool IsFirefoxMainWindow(bool visible, bool hasParent, const std::string& title,
                         const std::string& className) {
  if (!visible || hasParent || title.empty()) return false;
  // The pattern "*-*FIREFOX*": a "-", and "FIREFOX" somewhere after it.
  const std::string upper = Upper(title);
  // "PAGE - MOZILLA FIREFOX" has its dash at index 5 and FIREFOX after it, so it passes; "FIREFOX
  // - START" fails because FIREFOX comes only before the dash.
  const auto dash = upper.find('-');
  if (dash == std::string::npos || upper.find("FIREFOX", dash + 1) == std::string::npos) return false;
  // The class name is compared without regard to ASCII case.
  return AsciiLower(className) == "mozillawindowclass";
}

// The four listed names must match the whole lowercased file name. Any name holding "firefox" gets
// the single-dash option, and every other browser gets none, so only the address is passed.
std::string NewWindowOption(const std::string& browserPath) {
  const std::string name = AsciiLower(FileName(browserPath));
  if (name == "chrome.exe" || name == "msedge.exe" || name == "brave.exe" || name == "vivaldi.exe") {
    return "--new-window";
  }
  if (name.find("firefox") != std::string::npos) return "-new-window";
  return {};
}

std::string WindowsBrowserLauncher::GetDefaultBrowser() {
  // The user's choice of browser, where the system keeps it.
  DWORD size = 0;
  std::string command;
  // The first call sizes the buffer: given no buffer, it returns S_FALSE and the length in
  // characters, terminator included.
  if (::AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_COMMAND, L"http", L"open", nullptr, &size) == S_FALSE &&
      size > 0) {
    std::wstring buffer(size, L'\0');
    if (SUCCEEDED(
            ::AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_COMMAND, L"http", L"open", buffer.data(), &size))) {
      // Cut at the first NUL, so the terminator is not part of the command.
      buffer.resize(buffer.find(L'\0') == std::wstring::npos ? buffer.size() : buffer.find(L'\0'));
      command = Utf8(buffer);
    }
  }
  if (command.empty()) {
    try {
      command = shells_.CreateShell()->RegRead(kBrowserCommandKey);
    } catch (const ShellError&) {
      // An empty path sends OpenInBrowser to the handler.
      return {};
    }
  }
  return CutBrowserPath(command);
}

std::intptr_t WindowsBrowserLauncher::ShellExec(std::uintptr_t owner, const std::string& operation,
                                                const std::string& file, const std::string& parameters,
                                                const std::string& directory, int showCommand) {
  // With no owner, the desktop window stands in as parent; empty parameters and an empty folder
  // are passed as null.
  HWND window = owner != 0 ? reinterpret_cast<HWND>(owner) : ::GetDesktopWindow();
  const ComScope com;
  const std::wstring op = Wide(operation), f = Wide(file), p = Wide(parameters), d = Wide(directory);
  const HINSTANCE result = ::ShellExecuteW(window, op.c_str(), f.c_str(), p.empty() ? nullptr : p.c_str(),
                                           d.empty() ? nullptr : d.c_str(), showCommand);
  // ShellExecute returns an HINSTANCE in which values above 32 mean success, which is the test
  // OpenInBrowser applies.
  return reinterpret_cast<std::intptr_t>(result);
}

bool WindowsBrowserLauncher::FindFirefoxWindow() {
  bool found = false;
  ::EnumWindows(FirefoxWindowTest, reinterpret_cast<LPARAM>(&found));
  return found;
}

bool WindowsBrowserLauncher::OpenInBrowser(const std::string& address, bool newWindow) {
  auto openWithHandler = [&] { return ShellExec(0, "open", address, "", "", kShowMaximized) > 32; };
  if (!newWindow) return openWithHandler();
  const std::string browser = GetDefaultBrowser();
  if (browser.empty()) return openWithHandler();

  const std::string option = NewWindowOption(browser);
  // The Firefox branch starts the program directly rather than through ShellExecute, and a nonzero
  // StartProgram result counts as success.
  if (AsciiLower(browser).find("firefox") != std::string::npos) {
    // Without a running Firefox the handler starts it, in a window of its own.
    if (!FindFirefoxWindow()) return openWithHandler();
    std::string error;
    return StartProgram(browser, {option, address}, kNormalFocus, error) != 0;
  }
  std::vector<std::wstring> arguments;
  if (!option.empty()) arguments.push_back(Wide(option));
  arguments.push_back(Wide(address));
  std::wstring parameters;
  // Each argument is quoted by QuoteArgument and the results are joined with single spaces.
  for (const auto& a : arguments) parameters += (parameters.empty() ? L"" : L" ") + QuoteArgument(a);
  return ShellExec(0, "open", browser, Utf8(parameters), "", kShowMaximized) > 32;
}

}  // namespace velora::platform::win

namespace velora::platform {

namespace {

// One viewer serves every Help button: a running one shows its contents in
// front; only without one is the executable started again with
// --help-viewer, directly (no shell).
class WindowsHelp final : public IHelp {
 public:
  WindowsHelp(std::string executable, std::string helpFile)
      : executable_(std::move(executable)), helpFile_(std::move(helpFile)) {}
  void ShowHelp() override {
    if (help_channel::AskRunningViewer()) return;
    std::string error;
    win::StartProgram(executable_, {"--help-viewer", helpFile_}, SW_SHOWNORMAL, error);
  }

 private:
  std::string executable_, helpFile_;
};

}  // namespace

std::unique_ptr<IBrowserLauncher> MakeWindowsBrowserLauncher(IShellFactory& shells) {
  return std::make_unique<win::WindowsBrowserLauncher>(shells);
}

std::unique_ptr<IHelp> MakeWindowsHelp(const std::string& executable, const std::string& programFolder) {
  std::string folder = programFolder;
  // A separator is added only to a non-empty folder that lacks one: "C:\App" gives
  // "C:\App\VeloHlp.HLP", and an empty folder leaves the bare file name.
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return std::make_unique<WindowsHelp>(executable, folder + "VeloHlp.HLP");
}

}  // namespace velora::platform
