#include "platform/Module_IEWindows.h"

#include <gtest/gtest.h>

#include "platform/testing/Fakes.h"

namespace velora::platform {
namespace {

using testing::FakeBrowserPrimitives;
using testing::FakeShellFactory;

constexpr const char* kAddress = "http://search.velora.example/?a=1&encvar=k%7Cv%01";
constexpr const char* kCommandKey = "HKEY_CLASSES_ROOT\\HTTP\\SHELL\\OPEN\\COMMAND\\";

class ModuleIEWindowsTest : public ::testing::Test {
 protected:
  void SetBrowser(const std::string& exec) { shells.state.registry[kCommandKey] = exec; }
  void FirefoxDefault() {
    SetBrowser("firefox %u");
    system.programs["firefox"] = "/usr/lib/firefox/firefox";
  }
  FakeBrowserPrimitives::Window FirefoxWindow(WindowHandle h) {
    return {h, "Some page - Mozilla Firefox", "MozillaWindowClass"};
  }

  FakeBrowserPrimitives system;
  FakeShellFactory shells;
  Module_IEWindows module{system, shells};
};

TEST_F(ModuleIEWindowsTest, WithoutNewWindowTheHandlerOpensItAndTheRegistryIsNotRead) {
  FirefoxDefault();
  system.windows = {FirefoxWindow(7)};
  EXPECT_TRUE(module.OpenInBrowser(kAddress, false));
  EXPECT_EQ(shells.created, 0);
  EXPECT_EQ(system.enumerations, 0);
  ASSERT_EQ(system.requests.size(), 1u);
  const auto& r = system.requests[0];
  EXPECT_EQ(r.owner, system.desktopWindow);
  EXPECT_EQ(r.operation, "open");
  EXPECT_EQ(r.file, kAddress);
  EXPECT_EQ(r.parameters, "");
  EXPECT_EQ(r.directory, "");
  EXPECT_EQ(r.showCommand, 3);
}

TEST_F(ModuleIEWindowsTest, ResultCodeAbove32IsSuccess) {
  for (auto [code, expected] : {std::pair{32, false}, std::pair{33, true}, std::pair{2, false}}) {
    system.shellResult = code;
    EXPECT_EQ(module.OpenInBrowser(kAddress, false), expected) << code;
    SetBrowser("/usr/bin/chromium %U");
    EXPECT_EQ(module.OpenInBrowser(kAddress, true), expected) << code;
    FirefoxDefault();
    system.windows = {FirefoxWindow(7)};
    EXPECT_EQ(module.OpenInBrowser(kAddress, true), expected) << code;
    shells.state.registry.clear();
    system.windows.clear();
  }
}

TEST_F(ModuleIEWindowsTest, NoDefaultBrowserFallsBackToTheHandler) {
  // No registry value, an unknown program, an empty command: all the same.
  for (const char* exec : {static_cast<const char*>(nullptr), "no-such-browser %u", "%u"}) {
    system.requests.clear();
    shells.state.registry.clear();
    if (exec != nullptr) SetBrowser(exec);
    EXPECT_EQ(module.GetDefaultBrowser(), "");
    EXPECT_TRUE(module.OpenInBrowser(kAddress, true));
    ASSERT_EQ(system.requests.size(), 1u);
    EXPECT_EQ(system.requests[0].file, kAddress);
    EXPECT_EQ(system.requests[0].parameters, "");
    EXPECT_EQ(system.enumerations, 0);
  }
  shells.unavailable = true;
  EXPECT_EQ(module.GetDefaultBrowser(), "");
}

TEST_F(ModuleIEWindowsTest, DefaultBrowserIsTheUnquotedFirstWordOnPath) {
  system.programs["chromium"] = "/usr/bin/chromium";
  SetBrowser("chromium --new-window %U");
  EXPECT_EQ(module.GetDefaultBrowser(), "/usr/bin/chromium");
  SetBrowser("\"/opt/Web Browser/Browser\" -nohome %u");  // case kept, quotes gone
  EXPECT_EQ(module.GetDefaultBrowser(), "/opt/Web Browser/Browser");
  EXPECT_EQ(shells.state.reads.back(), Module_IEWindows::kBrowserCommandKey);
}

TEST_F(ModuleIEWindowsTest, OtherBrowserGetsOneRequestWithTheAddressAsParameter) {
  SetBrowser("\"/opt/Web Browser/browser\" %U");
  system.windows = {FirefoxWindow(7)};
  EXPECT_TRUE(module.OpenInBrowser(kAddress, true));
  EXPECT_EQ(system.enumerations, 0);
  EXPECT_TRUE(system.starts.empty());
  ASSERT_EQ(system.requests.size(), 1u);
  EXPECT_EQ(system.requests[0].file, "/opt/Web Browser/browser");
  EXPECT_EQ(system.requests[0].parameters, kAddress);
  EXPECT_EQ(system.requests[0].showCommand, 3);
}

TEST_F(ModuleIEWindowsTest, FirefoxWithoutItsWindowOnlyOpensTheAddress) {
  FirefoxDefault();
  system.windows = {{1, "Terminal - bash", "XTerm"}};
  EXPECT_TRUE(module.OpenInBrowser(kAddress, true));
  EXPECT_FALSE(module.FirefoxWindowFound());
  EXPECT_TRUE(system.starts.empty());
  ASSERT_EQ(system.requests.size(), 1u);
  EXPECT_EQ(system.requests[0].owner, system.desktopWindow);
  EXPECT_EQ(system.requests[0].file, kAddress);
}

TEST_F(ModuleIEWindowsTest, FirefoxWithItsWindowIsStartedBareThenTheAddressOpened) {
  FirefoxDefault();
  system.windows = {FirefoxWindow(7)};
  EXPECT_TRUE(module.OpenInBrowser(kAddress, true));
  EXPECT_TRUE(module.FirefoxWindowFound());
  ASSERT_EQ(system.starts.size(), 1u);
  EXPECT_EQ(system.starts[0].path, "/usr/lib/firefox/firefox");
  EXPECT_EQ(system.starts[0].windowStyle, 1);
  EXPECT_EQ(system.events, (std::vector<std::string>{"start /usr/lib/firefox/firefox", std::string("open ") + kAddress}));
}

TEST_F(ModuleIEWindowsTest, FailedFirefoxStartIsAFailedOpen) {
  FirefoxDefault();
  system.windows = {FirefoxWindow(7)};
  system.startFails = true;
  EXPECT_FALSE(module.OpenInBrowser(kAddress, true));
  EXPECT_TRUE(system.requests.empty());
  system.startFails = false;
  system.taskId = 31;
  EXPECT_FALSE(module.OpenInBrowser(kAddress, true));
  EXPECT_TRUE(system.requests.empty());
}

TEST_F(ModuleIEWindowsTest, FlagIsClearedOnEveryCall) {
  FirefoxDefault();
  system.windows = {FirefoxWindow(7)};
  module.OpenInBrowser(kAddress, true);
  ASSERT_TRUE(module.FirefoxWindowFound());
  module.OpenInBrowser(kAddress, false);
  EXPECT_FALSE(module.FirefoxWindowFound());
}

TEST_F(ModuleIEWindowsTest, EnumerationStopsAtTheFirstMatch) {
  system.windows = {{1, "Editor", "Gedit"}, FirefoxWindow(2), FirefoxWindow(3), {4, "x", "y"}};
  module.FindFirefoxWindow(1);
  EXPECT_TRUE(module.FirefoxWindowFound());
  EXPECT_EQ(system.tested, (std::vector<WindowHandle>{1, 2}));
}

struct WindowCase {
  const char* name;
  FakeBrowserPrimitives::Window window;
  bool matches;
};

class WindowTestTable : public ModuleIEWindowsTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowTestTable, FirefoxMainWindowTest) {
  system.windows = {GetParam().window};
  module.FindFirefoxWindow(1);
  EXPECT_EQ(module.FirefoxWindowFound(), GetParam().matches);
  // Only selector 1 has a test.
  EXPECT_EQ(module.EnumWindowsProc(GetParam().window.handle, 2), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, WindowTestTable,
    ::testing::Values(
        WindowCase{"Match", {1, "Some page - Mozilla Firefox", "MozillaWindowClass"}, true},
        WindowCase{"AnyCase", {1, "x-y firefox nightly", "mozillawindowclass"}, true},
        WindowCase{"NoDash", {1, "Firefox", "MozillaWindowClass"}, false},
        WindowCase{"DashAfterWord", {1, "Firefox - Start", "MozillaWindowClass"}, false},
        WindowCase{"OtherClass", {1, "Some page - Mozilla Firefox", "Navigator"}, false},
        WindowCase{"Hidden", {1, "Some page - Mozilla Firefox", "MozillaWindowClass", false}, false},
        WindowCase{"HasParent", {1, "Some page - Mozilla Firefox", "MozillaWindowClass", true, 9}, false},
        WindowCase{"EmptyTitle", {1, "", "MozillaWindowClass"}, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MatchesWildcardTest, StarStandsForAnyRun) {
  EXPECT_TRUE(MatchesWildcard("A-FIREFOX", "*-*FIREFOX*"));
  EXPECT_TRUE(MatchesWildcard("A - B - FIREFOXES", "*-*FIREFOX*"));
  EXPECT_FALSE(MatchesWildcard("FIREFOX - A", "*-*FIREFOX*"));
  EXPECT_FALSE(MatchesWildcard("A-FIREFO", "*-*FIREFOX*"));
  EXPECT_TRUE(MatchesWildcard("", "*"));
}

}  // namespace
}  // namespace velora::platform
