// The browser integration against the in-memory shell and against the real
// Linux registry store in a temporary XDG tree.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Shell.h"
#include "platform/testing/Fakes.h"
#include "ui/BrowserIntegration.h"
#include "ui/tests/TestSupport.h"

namespace velora::ui {
namespace {

using platform::testing::FakeShellFactory;
namespace fs = std::filesystem;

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
  EXPECT_EQ(browser.setup.hostPath, "/opt/velora/velora-native-host");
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


// The real registry store: one regedit-format file per root under the XDG
// configuration folders, pointed at a temporary tree for the test.
class LinuxRegistryIntegration : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::FreshTestFolder("integration");
    fs::create_directories(root_ / "home" / ".config");
    fs::create_directories(root_ / "etc" / "xdg");
    Save("XDG_CONFIG_HOME", savedHome_);
    Save("XDG_CONFIG_DIRS", savedDirs_);
    ::setenv("XDG_CONFIG_HOME", (root_ / "home" / ".config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root_ / "etc" / "xdg").c_str(), 1);
    shells_ = platform::MakeLinuxShellFactory();
  }
  void TearDown() override {
    Restore("XDG_CONFIG_HOME", savedHome_);
    Restore("XDG_CONFIG_DIRS", savedDirs_);
    fs::remove_all(root_);
  }
  static void Save(const char* name, std::optional<std::string>& into) {
    if (const char* v = ::getenv(name)) into = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1); else ::unsetenv(name);
  }
  static std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Read(const std::string& path) { return shells_->CreateShell()->RegRead(path); }

  fs::path root_;
  std::optional<std::string> savedHome_, savedDirs_;
  std::unique_ptr<platform::IShellFactory> shells_;
};

TEST_F(LinuxRegistryIntegration, InstallsBothIntoTheirRootsAndRemovesThemAgain) {
  ToggleIEButton(shells_.get(), kProgram);
  ToggleIEContextMenu(shells_.get(), kProgram);
  EXPECT_TRUE(IsIEButtonInstalled(shells_.get()));
  EXPECT_TRUE(IsIEContextMenuInstalled(shells_.get()));

  EXPECT_EQ(Read(kButtonKey + "Exec"), "/opt/velora/ZivavovUri");
  EXPECT_EQ(Read(kMenuKey), "res:///opt/velora/VloIE.dll/CHANDLE.HTM");
  // 17 goes in as binary data, the single byte 11 (hex), not as the text "17".
  EXPECT_EQ(Read(kMenuKey + "Contexts"), "11");

  const std::string machine = Slurp(root_ / "etc" / "xdg" / "ZivavovUri" / "HKEY_LOCAL_MACHINE.reg");
  const std::string user = Slurp(root_ / "home" / ".config" / "ZivavovUri" / "HKEY_CURRENT_USER.reg");
  EXPECT_NE(machine.find("{b6766192-a57e-9263-38d4-e899ec0c45c5}"), std::string::npos) << machine;
  EXPECT_NE(user.find("\"Contexts\"=hex:11"), std::string::npos) << user;
  EXPECT_NE(user.find("\"Flags\"=\"101\""), std::string::npos) << user;

  ToggleIEButton(shells_.get(), kProgram);
  ToggleIEContextMenu(shells_.get(), kProgram);
  EXPECT_FALSE(IsIEButtonInstalled(shells_.get()));
  EXPECT_FALSE(IsIEContextMenuInstalled(shells_.get()));
  EXPECT_EQ(Slurp(root_ / "etc" / "xdg" / "ZivavovUri" / "HKEY_LOCAL_MACHINE.reg").find("b6766192"),
            std::string::npos);
}

TEST_F(LinuxRegistryIntegration, AMachineFolderThatCannotBeWrittenLeavesTheButtonUninstalled) {
  // A plain file where the machine folder's parent should be: no one, root
  // included, can create the store below it.
  std::ofstream(root_ / "blocked") << "not a folder\n";
  ::setenv("XDG_CONFIG_DIRS", (root_ / "blocked").c_str(), 1);
  EXPECT_NO_THROW(ToggleIEButton(shells_.get(), kProgram));
  EXPECT_FALSE(IsIEButtonInstalled(shells_.get()));
  ToggleIEContextMenu(shells_.get(), kProgram);
  EXPECT_TRUE(IsIEContextMenuInstalled(shells_.get()));
}

}  // namespace
}  // namespace velora::ui
