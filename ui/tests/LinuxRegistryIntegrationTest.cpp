// The browser integration against the real Linux registry store, in a
// temporary XDG tree.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/Shell.h"
#include "ui/BrowserIntegration.h"
#include "ui/tests/TestSupport.h"

namespace velora::ui {
namespace {

namespace fs = std::filesystem;

const ProgramLocation kProgram{"/opt/velora/", "ZivavovUri"};
const std::string kButtonKey(kIEButtonKey);
const std::string kMenuKey(kIEContextMenuKey);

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
