/*
 * Tests Module_IEWindows against two fakes. A shell factory's registry map supplies the default
 * browser's command. A browser-primitives fake serves a desktop entry and a program lookup table,
 * and records shell-execute requests and process starts. Opening without a new window goes
 * straight to a handler request. Opening with one reads the command key, resolves its first word,
 * plans from the desktop entry, and then either starts a command or falls back to a request. Tests
 * change the fakes between calls on the same module, and the module's later calls see those
 * changes.
 */
#include <gtest/gtest.h>

#include "platform/linux/Module_IEWindows.h"
#include "platform/testing/Fakes.h"

namespace velora::platform {
namespace {

using testing::FakeBrowserPrimitives;
using testing::FakeShellFactory;

// Carries query characters and percent escapes; the tests expect it to reach the request or the
// started argv exactly as written.
constexpr const char* kAddress = "http://search.velora.example/?a=1&encvar=k%7Cv%01";
// SetBrowser stores the browser command under this path, and the module finds a default browser
// only through what is stored here.
constexpr const char* kCommandKey = "HKEY_CLASSES_ROOT\\HTTP\\SHELL\\OPEN\\COMMAND\\";

class ModuleIEWindowsTest : public ::testing::Test {
 protected:
  // The default browser: its command (as the shell object reads it) and its
  // desktop entry (as the system finds it).
  void SetBrowser(const std::string& exec, const std::string& extra = "") {
    // Registry and entry get the same Exec text so both views of the browser agree; extra is
    // appended after the Exec line, for example an Actions key and its action groups.
    shells.state.registry[kCommandKey] = exec;
    system.entry = DesktopEntryFile{"/usr/share/applications/b.desktop",
                                    "[Desktop Entry]\nType=Application\nName=B\nExec=" + exec + "\n" + extra};
  }
  // Besides the command, maps the bare program word to a path, so resolving the first word
  // succeeds.
  void FirefoxDefault() {
    SetBrowser("firefox %u");
    system.programs["firefox"] = "/usr/lib/firefox/firefox";
  }

  FakeBrowserPrimitives system;
  FakeShellFactory shells;
  // Members are initialised in declaration order, so module must stay declared after system and
  // shells, which it is built from.
  Module_IEWindows module{system, shells};
};

// The module creates no shell object and reads no entry; it sends one request with the address as
// the file and nothing else filled in.
TEST_F(ModuleIEWindowsTest, WithoutNewWindowTheHandlerOpensItAndTheRegistryIsNotRead) {
  FirefoxDefault();
  EXPECT_TRUE(module.OpenInBrowser(kAddress, false));
  EXPECT_EQ(shells.created, 0);
  EXPECT_EQ(system.entryReads, 0);
  ASSERT_EQ(system.requests.size(), 1u);
  const auto& r = system.requests[0];
  EXPECT_EQ(r.owner, system.desktopWindow);
  EXPECT_EQ(r.operation, "open");
  EXPECT_EQ(r.file, kAddress);
  EXPECT_EQ(r.parameters, "");
  EXPECT_EQ(r.directory, "");
  // Every handler request in these tests expects this same show command.
  EXPECT_EQ(r.showCommand, 3);
  EXPECT_TRUE(system.starts.empty());
}

TEST_F(ModuleIEWindowsTest, ResultCodeAbove32IsSuccess) {
  // A code counts as success only when strictly above 32: 32 gives false, 33 true, 2 false. Each
  // code is checked on three routes: no new window, a non-family browser sent to the handler, and
  // no entry, where the program is requested with the address.
  for (auto [code, expected] : {std::pair{32, false}, std::pair{33, true}, std::pair{2, false}}) {
    system.shellResult = code;
    EXPECT_EQ(module.OpenInBrowser(kAddress, false), expected) << code;
    SetBrowser("/opt/other/browser %U");  // another browser: the handler
    EXPECT_EQ(module.OpenInBrowser(kAddress, true), expected) << code;
    system.entry.reset();  // no entry: the program started with the address
    EXPECT_EQ(module.OpenInBrowser(kAddress, true), expected) << code;
    // Clearing the registry and entry makes the next code start with no default browser.
    shells.state.registry.clear();
    system.entry.reset();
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
    EXPECT_TRUE(system.starts.empty());
  }
  // Even when no shell object can be had, the result is an empty string rather than an error.
  shells.unavailable = true;
  EXPECT_EQ(module.GetDefaultBrowser(), "");
}

TEST_F(ModuleIEWindowsTest, DefaultBrowserIsTheUnquotedFirstWordOnPath) {
  system.programs["chromium"] = "/usr/bin/chromium";
  SetBrowser("chromium --new-window %U");
  EXPECT_EQ(module.GetDefaultBrowser(), "/usr/bin/chromium");
  // A quoted path is taken whole, blank included, even though it is not in the lookup table.
  SetBrowser("\"/opt/Web Browser/Browser\" -nohome %u");  // case kept, quotes gone
  EXPECT_EQ(module.GetDefaultBrowser(), "/opt/Web Browser/Browser");
  EXPECT_EQ(shells.state.reads.back(), Module_IEWindows::kBrowserCommandKey);
}

TEST_F(ModuleIEWindowsTest, OtherBrowsersAndWrappedCommandsGoToTheHandler) {
  // The program's path with the address as its argument would start
  // `nice ADDRESS` or `sh ADDRESS`: the handler runs the entry by its rules.
  system.programs["nice"] = "/usr/bin/nice";
  // Both wrappers resolve, so a plain resolve-and-pass-address route would succeed; the test shows
  // the module does not take it.
  system.programs["sh"] = "/bin/sh";
  for (const char* exec :
       {"\"/opt/Web Browser/browser\" %U", "nice /opt/b/browser %u", "sh -c \"b \\\"$1\\\"\" sh %u"}) {
    system.requests.clear();
    SetBrowser(exec);
    EXPECT_TRUE(module.OpenInBrowser(kAddress, true)) << exec;
    EXPECT_TRUE(system.starts.empty()) << exec;
    ASSERT_EQ(system.requests.size(), 1u) << exec;
    EXPECT_EQ(system.requests[0].file, kAddress) << exec;
    EXPECT_EQ(system.requests[0].parameters, "") << exec;
    EXPECT_EQ(system.requests[0].showCommand, 3) << exec;
  }
}

TEST_F(ModuleIEWindowsTest, WrappedFamilyBrowserGetsItsOptionBeforeTheAddress) {
  system.programs["nice"] = "/usr/bin/nice";
  // The browser behind the wrapper is recognised, so a command is started instead of a request.
  SetBrowser("nice -n 5 firefox %u");
  EXPECT_TRUE(module.OpenInBrowser(kAddress, true));
  EXPECT_TRUE(system.requests.empty());
  ASSERT_EQ(system.starts.size(), 1u);
  // The wrapper and its arguments stay in front; the option lands just before the address.
  EXPECT_EQ(system.starts[0].argv,
            (std::vector<std::string>{"nice", "-n", "5", "firefox", "--new-window", kAddress}));
}

TEST_F(ModuleIEWindowsTest, FamilyBrowserIsStartedWithItsNewWindowOption) {
  FirefoxDefault();
  EXPECT_TRUE(module.OpenInBrowser(kAddress, true));
  EXPECT_TRUE(system.requests.empty());
  ASSERT_EQ(system.starts.size(), 1u);
  EXPECT_EQ(system.starts[0].argv, (std::vector<std::string>{"firefox", "--new-window", kAddress}));
  // Started commands use window style 1.
  EXPECT_EQ(system.starts[0].windowStyle, 1);
}

TEST_F(ModuleIEWindowsTest, NewWindowActionTakingAnAddressComesFirst) {
  // The listed new-window action has %u, so its Exec wins over the main Exec line.
  SetBrowser("/opt/b/browser %U",
             "Actions=new-window;\n[Desktop Action new-window]\nName=New\nExec=/opt/b/browser --window %u\n");
  EXPECT_TRUE(module.OpenInBrowser(kAddress, true));
  ASSERT_EQ(system.starts.size(), 1u);
  EXPECT_EQ(system.starts[0].argv, (std::vector<std::string>{"/opt/b/browser", "--window", kAddress}));
}

TEST_F(ModuleIEWindowsTest, FailedStartIsAFailedOpen) {
  FirefoxDefault();
  system.startFails = true;
  EXPECT_FALSE(module.OpenInBrowser(kAddress, true));
  system.startFails = false;
  // A start that reports task id 31 is also treated as failed.
  system.taskId = 31;
  EXPECT_FALSE(module.OpenInBrowser(kAddress, true));
  // After a failed start, the module tries nothing else.
  EXPECT_TRUE(system.requests.empty());  // no second try through the handler
}

TEST_F(ModuleIEWindowsTest, UnreadableEntryGivesTheOtherBrowserPath) {
  FirefoxDefault();
  // Without an entry there is nothing to plan from: the resolved program path is requested with
  // the address as its parameters.
  system.entry.reset();
  EXPECT_TRUE(module.OpenInBrowser(kAddress, true));
  ASSERT_EQ(system.requests.size(), 1u);
  EXPECT_EQ(system.requests[0].file, "/usr/lib/firefox/firefox");
  EXPECT_EQ(system.requests[0].parameters, kAddress);
}

}  // namespace
}  // namespace velora::platform
