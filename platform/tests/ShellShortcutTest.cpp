// The desktop folder and desktop launchers made through the shell object.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

#include "platform/linux/DesktopEntry.h"
#include "platform/Shell.h"
#include "platform/ShellError.h"
#include "platform/linux/Spawn.h"
#include "platform/tests/TestEnv.h"

namespace velora::platform {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh home from TempHomeTest, and the shell is made per test object, so the
// desktop folder it reports lies inside that home.
class ShellShortcutTest : public test::TempHomeTest {
 protected:
  std::unique_ptr<IShell> shell = MakeLinuxShellFactory()->CreateShell();

  // What the desktop-icon handler does, with the program in programFolder.
  std::string MakeLauncher(const std::string& name, const std::string& programFolder = "/opt/velora/") {
    // The file name is the given name followed by a fixed 27-byte suffix, so 228 name bytes plus
    // the suffix make exactly 255.
    const std::string path = shell->SpecialFolders("Desktop") + "/" + name + " - eBay fast search.desktop";
    auto link = shell->CreateShortcut(path);
    link->Description("Velora eBay Fast Search for " + name);
    link->TargetPath(programFolder + "ZivavovUri");
    // The Exec checks expect the program path and these arguments joined by exactly one space,
    // which is this leading space.
    link->Arguments(" -sk9 200637954");
    link->WindowStyle(1);
    link->WorkingDirectory(programFolder);
    link->Save();
    return path;
  }

  static std::string Key(const std::string& text, const std::string& key) {
    const auto at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "<none>";
    const auto start = at + key.size() + 2;
    return desktop_entry::UnescapeValue(text.substr(start, text.find('\n', start) - start));
  }

  // Every file below root, so a refused save can be shown to have written nothing anywhere.
  std::vector<std::string> AllFiles() const {
    std::vector<std::string> out;
    // Sorted so that two listings compare equal whatever order the iterator visits entries in.
    for (const auto& e : fs::recursive_directory_iterator(root)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(ShellShortcutTest, DesktopFolderFromUserDirs) {
  EXPECT_EQ(shell->SpecialFolders("Desktop"), home + "/Desktop");
  EXPECT_TRUE(fs::is_directory(home + "/Desktop"));  // made when missing, as a session would
  // Only the XDG_DESKTOP_DIR line counts: $HOME is replaced, the escaped quotes come back as plain
  // quotes and the trailing slash is dropped.
  Write(configHome + "/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                                        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch \\\"x\\\"/\"\n");
  // The folder name is matched without regard to case.
  EXPECT_EQ(shell->SpecialFolders("desktop"), home + "/Schreibtisch \"x\"");
  Write(configHome + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + root + "/elsewhere\"\n");
  EXPECT_EQ(shell->SpecialFolders("Desktop"), root + "/elsewhere");
  // A relative value is ignored and the default under home comes back; a folder with no mapping,
  // as Favorites, gives an empty string.
  Write(configHome + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"relative/path\"\n");
  EXPECT_EQ(shell->SpecialFolders("Desktop"), home + "/Desktop");
  EXPECT_EQ(shell->SpecialFolders("Favorites"), "");
}

TEST_F(ShellShortcutTest, LauncherRunsTheSavedSearch) {
  const std::string path = MakeLauncher("Cameras");
  EXPECT_EQ(fs::path(path).filename(), "Cameras - eBay fast search.desktop");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Masking with 07777 also catches setuid, setgid and sticky bits, so the mode must be exactly
  // rwxr-xr-x.
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  const std::string text = Read(path);
  // rfind from position 0 only tests the start, so the group header must be the very first line.
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_EQ(Key(text, "Type"), "Application");
  EXPECT_EQ(Key(text, "Name"), "Cameras - eBay fast search");
  EXPECT_EQ(Key(text, "Comment"), "Velora eBay Fast Search for Cameras");
  EXPECT_EQ(Key(text, "Exec"), "/opt/velora/ZivavovUri -sk9 200637954");
  EXPECT_EQ(Key(text, "Path"), "/opt/velora/");
  // Icon holds the program's file name alone, without its folder.
  EXPECT_EQ(Key(text, "Icon"), "ZivavovUri");
  // Saving again replaces the file in place, leaving nothing else behind.
  EXPECT_EQ(MakeLauncher("Cameras", "/opt/other/"), path);
  EXPECT_EQ(Key(Read(path), "Exec"), "/opt/other/ZivavovUri -sk9 200637954");
  // A single entry in the desktop shows that the second save left no temporary or backup file
  // beside the launcher.
  EXPECT_EQ(std::distance(fs::directory_iterator(home + "/Desktop"), fs::directory_iterator()), 1);
}

// Names and program folders that are hard to write into a desktop entry:
// the file must still be valid and its Exec must give back the exact words.
TEST_F(ShellShortcutTest, AwkwardNamesMakeValidLaunchers) {
  const std::string validator = spawn::FindOnPath("desktop-file-validate");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Digital Cameras", "/opt/velora/"},
      {"say \"cheese\"", "/opt/my apps/"},
      {"$HOME and `id`", "/opt/$dollar`tick`/"},
      {"back\\slash\\", "/opt/back\\slash/"},
      {"100% off %u", "/opt/100%/"},
      {"semi;colon; 'single'", "/opt/semi;colon/"},
      {"Zürich Ölgemälde ₤", "/opt/Zürich/"},
      {"  padded  ", "/opt/velora/"},
      {"tab\tand\nline", "/opt/velora/"},
  };
  for (const auto& [name, folder] : cases) {
    SCOPED_TRACE(name);
    const std::string path = MakeLauncher(name, folder);
    const std::string text = Read(path);
    // Splitting Exec back into words must give exactly three, so spaces, quotes, $, backticks,
    // backslashes, % and non-ASCII letters in the folder all survive the escaping.
    EXPECT_EQ(desktop_entry::SplitExecLine(Key(text, "Exec")),
              (std::vector<std::string>{folder + "ZivavovUri", "-sk9", "200637954"}));
    EXPECT_EQ(Key(text, "Path"), folder);
    // For the name holding a newline, Name and Comment are not compared; only Exec and Path are.
    if (name.find_first_of("\n") == std::string::npos) {
      EXPECT_EQ(Key(text, "Name"), name + " - eBay fast search");
      EXPECT_EQ(Key(text, "Comment"), "Velora eBay Fast Search for " + name);
    }
    // The validator is optional; when it is found, a nonzero exit fails the case and prints the
    // file's text.
    if (!validator.empty()) {
      const pid_t pid = spawn::Start({validator, path}, false, false);
      ASSERT_GT(pid, 0);
      int status = -1;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    }
  }
  // The skip comes after the loop, so every Exec, Path, Name and Comment check above has already
  // run.
  if (validator.empty()) GTEST_SKIP() << "desktop-file-validate is not installed; the Exec words were still checked";
}

TEST_F(ShellShortcutTest, NamesThatLeaveTheDesktopOrBreakTheFileNameWriteNothing) {
  // Asking for the folder creates it now, so the snapshot already holds it and a refused save
  // cannot be blamed for making it.
  shell->SpecialFolders("Desktop");
  fs::create_directories(home + "/Desktop/sub");
  const auto before = AllFiles();
  const std::vector<std::string> names = {
      "../escape",
      "sub/inner",
      "/etc/passwd",
      std::string(250, 'x'),  // with the suffix, over 255 bytes
      std::string("nul\0byte", 8),
      "bad \xff utf8",
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    try {
      MakeLauncher(name);
      ADD_FAILURE() << "saved";
    } catch (const ShellError& e) {
      EXPECT_EQ(e.Source(), "WshShortcut.Save");
      EXPECT_NE(e.Description().find("eBay fast search"), std::string::npos) << e.Description();
    }
    EXPECT_EQ(AllFiles(), before);
  }
  // A name just under the limit is fine.
  EXPECT_NO_THROW(MakeLauncher(std::string(255 - std::string(" - eBay fast search.desktop").size(), 'y')));
  // A file that is not a launcher, or one with no program, is refused too.
  auto link = shell->CreateShortcut(home + "/Desktop/x.lnk");
  link->TargetPath("/opt/velora/ZivavovUri");
  EXPECT_THROW(link->Save(), ShellError);
  auto empty = shell->CreateShortcut(home + "/Desktop/x.desktop");
  EXPECT_THROW(empty->Save(), ShellError);
}

}  // namespace
}  // namespace velora::platform
