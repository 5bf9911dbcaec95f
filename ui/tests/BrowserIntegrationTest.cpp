// The browser integration against the in-memory shell (LinuxRegistryIntegrationTest.cpp
// runs it against the real Linux registry store).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/ExtensionIds.h"
#include "platform/Shell.h"
#include "platform/testing/Fakes.h"
#include "ui/BrowserIntegration.h"
#include "ui/tests/TestSupport.h"

namespace velora::ui {
namespace {

using platform::testing::FakeShellFactory;

const ProgramLocation kProgram{"/opt/velora/", "ZivavovUri"};
const std::string kButtonKey(kIEButtonKey);
const std::string kMenuKey(kIEContextMenuKey);

const std::vector<std::string> kButtonWrites = {
    "write " + kButtonKey + "ButtonText=Velora - eBay (REG_SZ)",
    "write " + kButtonKey + "MenuText=Velora - eBay (REG_SZ)",
    "write " + kButtonKey + "MenuStatusBar=Launch Velora - eBay (REG_SZ)",
    "write " + kButtonKey + "Default Visible=Yes (REG_SZ)",
    "write " + kButtonKey + "HotIcon=/opt/velora/VLeBayIcon24.ico (REG_SZ)",
    "write " + kButtonKey + "Icon=/opt/velora/VLeBayIcon24.ico (REG_SZ)",
    "write " + kButtonKey + "CLSID={1FBA04EE-3024-11D2-8F1F-0000F87ABD16} (REG_SZ)",
    "write " + kButtonKey + "Exec=/opt/velora/ZivavovUri (REG_SZ)",
};
const std::vector<std::string> kMenuWrites = {
    "write " + kMenuKey + "=res:///opt/velora/VloIE.dll/CHANDLE.HTM (REG_SZ)",
    "write " + kMenuKey + "Contexts=17 (REG_BINARY)",
    "write " + kMenuKey + "Flags=101 (REG_SZ)",
};

TEST(BrowserIntegration, ButtonInstallsEightValuesInOrderThenUninstallDeletesTheKey) {
  FakeShellFactory shells;
  EXPECT_FALSE(IsIEButtonInstalled(&shells));

  ToggleIEButton(&shells, kProgram);
  EXPECT_EQ(shells.state.log, kButtonWrites);
  EXPECT_TRUE(IsIEButtonInstalled(&shells));
  EXPECT_FALSE(IsIEContextMenuInstalled(&shells));

  shells.state.log.clear();
  ToggleIEButton(&shells, kProgram);
  EXPECT_EQ(shells.state.log, std::vector<std::string>{"delete " + kButtonKey});
  EXPECT_TRUE(shells.state.registry.empty());
  EXPECT_FALSE(IsIEButtonInstalled(&shells));
}

TEST(BrowserIntegration, ContextMenuInstallsThreeValuesInOrderThenUninstallDeletesTheKey) {
  FakeShellFactory shells;
  ToggleIEContextMenu(&shells, kProgram);
  EXPECT_EQ(shells.state.log, kMenuWrites);
  EXPECT_TRUE(IsIEContextMenuInstalled(&shells));
  EXPECT_FALSE(IsIEButtonInstalled(&shells));

  shells.state.log.clear();
  ToggleIEContextMenu(&shells, kProgram);
  EXPECT_EQ(shells.state.log, std::vector<std::string>{"delete " + kMenuKey});
  EXPECT_FALSE(IsIEContextMenuInstalled(&shells));
}

TEST(BrowserIntegration, MenuKeyWithoutFlagsCountsAsAbsentAndIsWrittenOver) {
  FakeShellFactory shells;
  shells.state.registry[platform::testing::FakeShellState::Norm(kMenuKey)] = "res://elsewhere";
  shells.state.registry[platform::testing::FakeShellState::Norm(kMenuKey + "Contexts")] = "1";
  EXPECT_FALSE(IsIEContextMenuInstalled(&shells));

  ToggleIEContextMenu(&shells, kProgram);
  EXPECT_EQ(shells.state.log, kMenuWrites);
  EXPECT_TRUE(IsIEContextMenuInstalled(&shells));
}

TEST(BrowserIntegration, FailingWritesAreSkippedAndTheRestStillRun) {
  FakeShellFactory shells;
  // Only the per-user part may be changed: the button cannot be installed,
  // the menu entry can.
  shells.state.readOnlyPrefixes.insert("HKEY_LOCAL_MACHINE\\");
  ToggleIEButton(&shells, kProgram);
  ToggleIEContextMenu(&shells, kProgram);
  EXPECT_FALSE(IsIEButtonInstalled(&shells));
  EXPECT_TRUE(IsIEContextMenuInstalled(&shells));
  EXPECT_EQ(shells.state.log, kMenuWrites);

  // One failing value in the middle: the values after it are still written.
  FakeShellFactory partly;
  partly.state.readOnlyPrefixes.insert(platform::testing::FakeShellState::Norm(kButtonKey + "HotIcon"));
  ToggleIEButton(&partly, kProgram);
  std::vector<std::string> expected = kButtonWrites;
  expected.erase(expected.begin() + 4);
  EXPECT_EQ(partly.state.log, expected);
  EXPECT_TRUE(IsIEButtonInstalled(&partly));
}

TEST(BrowserIntegration, WithoutAShellObjectNothingIsInstalledAndNothingChanges) {
  FakeShellFactory shells;
  shells.unavailable = true;
  EXPECT_NO_THROW(ToggleIEButton(&shells, kProgram));
  EXPECT_NO_THROW(ToggleIEContextMenu(&shells, kProgram));
  EXPECT_FALSE(IsIEButtonInstalled(&shells));
  EXPECT_FALSE(IsIEContextMenuInstalled(&shells));
  EXPECT_TRUE(shells.state.log.empty());

  EXPECT_FALSE(IsIEButtonInstalled(nullptr));
  EXPECT_NO_THROW(ToggleIEContextMenu(nullptr, kProgram));
}

// The browser side follows the probes: set up while either integration is
// installed, removed with the last one, and a failure there changes nothing
// else.
TEST(BrowserIntegration, TheBrowserSideFollowsWhatTheProbesFind) {
  FakeShellFactory shells;
  platform::testing::FakeBrowserHosts hosts;
  const BrowserSide browser{&hosts, ShippedBrowserSide(kProgram)};
  EXPECT_EQ(browser.setup.hostPath, std::string("/opt/velora/") + velora::browser::kNativeHostFile);  // ".exe" on Windows
  EXPECT_EQ(browser.setup.crxPath, "/opt/velora/velora.crx");

  struct Step {
    void (*toggle)(platform::IShellFactory*, const ProgramLocation&, const BrowserSide*);
    const char* expected;
  };
  const Step steps[] = {
      {ToggleIEButton, "install io.velora.native_host"},       // button on
      {ToggleIEContextMenu, "install io.velora.native_host"},  // both on
      {ToggleIEButton, "install io.velora.native_host"},       // the menu entry is still on
      {ToggleIEContextMenu, "remove io.velora.native_host"},   // the last one off
  };
  for (const auto& step : steps) {
    hosts.log.clear();
    step.toggle(&shells, kProgram, &browser);
    EXPECT_EQ(hosts.log, std::vector<std::string>{step.expected});
  }

  // No shell object: nothing is installed, so the browser side is removed
  // (there is nothing of it), and a failing browser side is only skipped.
  shells.unavailable = true;
  hosts.log.clear();
  hosts.fail = true;
  ToggleIEButton(&shells, kProgram, &browser);
  EXPECT_EQ(hosts.log, std::vector<std::string>{"remove io.velora.native_host"});
  EXPECT_FALSE(IsIEButtonInstalled(&shells));
}

}  // namespace
}  // namespace velora::ui
