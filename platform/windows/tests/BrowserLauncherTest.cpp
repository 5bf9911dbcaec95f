// The launcher's decisions as tables, and the launcher itself against
// recording browsers registered as the prefix's http handler.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/windows/BrowserLauncher.h"
#include "platform/windows/Win32.h"
#include "platform/windows/tests/TestSupport.h"

namespace velora::platform::win {
namespace {

// A quoted command gives the text inside the quotes; an unquoted one is cut right after the first
// ".exe", even when that falls inside a folder name ("C:\a.exe.d\b.exe" gives "C:\a.exe"); a
// command with no ".exe" gives an empty path.
TEST(CutBrowserPath, QuotesGoAndTheCommandEndsBehindTheFirstExe) {
  struct Case {
    const char* command;
    const char* path;
  };
  const Case cases[] = {
      {"\"C:\\Apps\\Browser\\browser.EXE\" -nohome", "C:\\Apps\\Browser\\browser.EXE"},
      {"\"C:\\Program Files\\Mozilla Firefox\\firefox.exe\" -osint -url \"%1\"",
       "C:\\Program Files\\Mozilla Firefox\\firefox.exe"},
      {"C:\\a.exe.d\\b.exe %1", "C:\\a.exe"},
      {"C:\\windows\\system32\\winebrowser -nohome", ""},  // names no program: the handler takes over
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CutBrowserPath(c.command), c.path) << c.command;
}

// Title and class are matched without regard to case ("a-firefox" with "mozillawindowclass"
// counts). The title needs a "-" somewhere before "firefox", and a hidden window, a child window,
// another class or an empty title never counts.
TEST(FirefoxWindowTest, OnlyAVisibleTopLevelFirefoxMainWindowCounts) {
  struct Case {
    bool visible, hasParent;
    const char* title;
    const char* className;
    bool counts;
  };
  const Case cases[] = {
      {true, false, "Some page - Mozilla Firefox", "MozillaWindowClass", true},
      {true, false, "a-firefox", "mozillawindowclass", true},
      {true, false, "Firefox", "MozillaWindowClass", false},          // no "-" before the word
      {true, false, "Firefox - Start", "MozillaWindowClass", false},  // the "-" only after it
      {true, false, "Some page - Mozilla Firefox", "Chrome_WidgetWin_1", false},
      {false, false, "Some page - Mozilla Firefox", "MozillaWindowClass", false},
      {true, true, "Some page - Mozilla Firefox", "MozillaWindowClass", false},
      {true, false, "", "MozillaWindowClass", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsFirefoxMainWindow(c.visible, c.hasParent, c.title, c.className), c.counts)
        << c.title << " / " << c.className << " visible " << c.visible << " parent " << c.hasParent;
  }
}

// The option follows the file name alone, whatever its case ("MSEDGE.EXE"): a browser's name that
// only appears in a folder ("chrome.exe.d") gives no option. The Chromium family takes two dashes
// and Firefox takes one.
TEST(NewWindowOption, ChromiumFamilyAndFirefox) {
  struct Case {
    const char* path;
    const char* option;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe", "--new-window"},
      {"C:\\Edge\\MSEDGE.EXE", "--new-window"},
      {"C:\\b\\brave.exe", "--new-window"},
      {"C:\\v\\vivaldi.exe", "--new-window"},
      {"C:\\Program Files\\Mozilla Firefox\\firefox.exe", "-new-window"},
      {"C:\\Apps\\Browser\\browser.EXE", ""},
      {"C:\\chrome.exe.d\\other.exe", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NewWindowOption(c.path), c.option) << c.path;
}

// The address holds "&", "+" and "%7C", so getting it back byte for byte shows the launcher
// neither decodes nor splits it.
constexpr const char* kAddress = "http://127.0.0.1:9/eb/eb.asp?v=1.0&encvar=SF%7Cred+shoes%7CAT%7C1";
constexpr const wchar_t* kHandlerKey = L"Software\\Classes\\http\\shell\\open\\command";

// Registers a recorder as the http handler. Wine reads the classes of the
// machine only, so the machine's key is the one to set; the prefix's own
// handler is put back afterwards.
class LauncherTest : public testing::TempFolderTest {
 protected:
  // The machine's handler command is saved before any test replaces it; hadHandler_ decides
  // whether TearDown writes it back or deletes the value.
  void SetUp() override {
    TempFolderTest::SetUp();
    DWORD size = sizeof saved_;
    hadHandler_ = ::RegGetValueW(HKEY_LOCAL_MACHINE, kHandlerKey, nullptr, RRF_RT_REG_SZ, nullptr, saved_,
                                 &size) == ERROR_SUCCESS;
    shells_ = MakeWindowsShellFactory();
    // The launcher keeps a reference to the factory; shells_ is declared before launcher_, so the
    // launcher is destroyed first.
    launcher_ = std::make_unique<WindowsBrowserLauncher>(*shells_);
  }
  void TearDown() override {
    // The windows go first, so no later test's FindFirefoxWindow can see them.
    for (HWND w : windows_) ::DestroyWindow(w);
    if (hadHandler_) {
      SetHandler(saved_);
    } else {
      ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kHandlerKey, nullptr);
    }
    TempFolderTest::TearDown();
  }
  // An ASSERT here ends only this helper, not the calling test. The size is in bytes and counts
  // the closing null: "C:\x" gives (4 + 1) * 2 = 10.
  static void SetHandler(const std::wstring& command) {
    ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, kHandlerKey, nullptr, REG_SZ, command.c_str(),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  // Copies the recorder to dir_\Program Files\NAME\NAME.exe and makes it the quoted http handler
  // with "%1". The file name chooses the browser family the launcher sees, and the path returned
  // is where its record is awaited.
  std::filesystem::path Browser(const std::wstring& name) {
    const auto folder = dir_ / L"Program Files" / name;
    std::filesystem::create_directories(folder);
    const auto exe = testing::CopyRecorder(folder, name + L".exe");
    SetHandler(L"\"" + exe.wstring() + L"\" \"%1\"");
    return exe;
  }
  // A top-level window of the given class and title, as a running browser has.
  bool OpenWindow(const wchar_t* className, const wchar_t* title) {
    // A second RegisterClassW with the same class name fails without harm: the class is already
    // there for CreateWindowExW.
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    ::RegisterClassW(&wc);
    // Without a display the window is not made, and the caller skips the test.
    HWND w = ::CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr, wc.hInstance, nullptr);
    if (w != nullptr) windows_.push_back(w);
    return w != nullptr;
  }

  wchar_t saved_[2048] = {};
  bool hadHandler_ = false;
  std::unique_ptr<IShellFactory> shells_;
  std::unique_ptr<WindowsBrowserLauncher> launcher_;
  std::vector<HWND> windows_;
};

// The default browser is the program path cut from the handler command, in UTF-8.
TEST_F(LauncherTest, TheDefaultBrowserIsTheHandlersProgram) {
  const auto exe = Browser(L"other");
  EXPECT_EQ(launcher_->GetDefaultBrowser(), Utf8(exe.wstring()));
}

// Without a new window no option is added, even for a Chromium browser: the address is the only
// argument.
TEST_F(LauncherTest, WithoutNewWindowTheHandlerGetsTheAddressIntact) {
  const auto exe = Browser(L"chrome");
  ASSERT_TRUE(launcher_->OpenInBrowser(kAddress, false));
  const auto record = testing::WaitForRecord(exe);
  ASSERT_TRUE(record.found);
  EXPECT_EQ(record.args, std::vector<std::string>{kAddress});
}

// One launcher serves every case; each Browser call replaces the handler, so the launcher reads
// the handler anew on each open.
TEST_F(LauncherTest, ANewWindowIsAskedOfEachBrowserInItsOwnWay) {
  struct Case {
    const wchar_t* browser;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {L"chrome", {"--new-window", kAddress}},
      {L"msedge", {"--new-window", kAddress}},
      {L"other", {kAddress}},
      {L"firefox", {kAddress}},  // no Firefox window open: the handler starts it
  };
  for (const auto& c : cases) {
    const auto exe = Browser(c.browser);
    ASSERT_TRUE(launcher_->OpenInBrowser(kAddress, true)) << Utf8(c.browser);
    const auto record = testing::WaitForRecord(exe);
    ASSERT_TRUE(record.found) << Utf8(c.browser);
    EXPECT_EQ(record.args, c.args) << Utf8(c.browser);
  }
}

// Two decoys come first: a Firefox-like title on another class, and the right class with no "-"
// before "Firefox". Neither counts, so only the third window makes the launcher ask for
// "-new-window".
TEST_F(LauncherTest, ARunningFirefoxIsAskedForANewWindow) {
  const auto exe = Browser(L"firefox");
  if (!OpenWindow(L"SomethingElse", L"Firefox - Start") || !OpenWindow(L"MozillaWindowClass", L"Firefox")) {
    GTEST_SKIP() << "no windows without a display (the test script runs Xvfb)";
  }
  EXPECT_FALSE(launcher_->FindFirefoxWindow());
  ASSERT_TRUE(OpenWindow(L"MozillaWindowClass", L"Some page - Mozilla Firefox"));
  EXPECT_TRUE(launcher_->FindFirefoxWindow());
  ASSERT_TRUE(launcher_->OpenInBrowser(kAddress, true));
  const auto record = testing::WaitForRecord(exe);
  ASSERT_TRUE(record.found);
  EXPECT_EQ(record.args, (std::vector<std::string>{"-new-window", kAddress}));
}

// The handler names a program in a folder never made, so the open must report failure.
TEST_F(LauncherTest, ABrowserThatCannotBeStartedIsAFailedOpen) {
  SetHandler(L"\"" + (dir_ / L"gone" / L"chrome.exe").wstring() + L"\" \"%1\"");
  EXPECT_FALSE(launcher_->OpenInBrowser(kAddress, true));
}

}  // namespace
}  // namespace velora::platform::win
