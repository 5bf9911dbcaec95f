/*
 * Tests the Windows IFileSystem against a fresh temporary folder for each test: creating and
 * probing files and folders, failures raised as ShellError, and the executable, local application
 * data and home folders. Each fixture test gets its own fs_ from MakeWindowsFileSystem and its own
 * dir_ from TempFolderTest, and TearDown removes that folder.
 */
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <filesystem>
#include <functional>

#include "platform/FileSystem.h"
#include "platform/ShellError.h"
#include "platform/windows/Win32.h"
#include "platform/windows/tests/TestSupport.h"

namespace velora::platform {
namespace {

using win::Utf8;

class WindowsFileSystemTest : public testing::TempFolderTest {
 protected:
  // Joins a wide name onto the test's folder and returns it as UTF-8, the form IFileSystem takes,
  // so non-ASCII names such as the check mark survive.
  std::string At(const wchar_t* name) const { return Utf8((dir_ / name).wstring()); }
  std::unique_ptr<IFileSystem> fs_ = MakeWindowsFileSystem();
};

TEST_F(WindowsFileSystemTest, CreatesAndFindsFilesAndFolders) {
  const std::string folder = At(L"ZivavovUri \u2713");
  EXPECT_FALSE(fs_->FolderExists(folder));
  fs_->CreateFolder(folder);
  EXPECT_TRUE(fs_->FolderExists(folder));
  EXPECT_FALSE(fs_->FileExists(folder));
  // Creating a folder that already exists must not throw.
  ASSERT_NO_THROW(fs_->CreateFolder(folder));  // made meanwhile by another copy: no failure

  const std::string file = folder + "\\options.ini";
  EXPECT_FALSE(fs_->FileExists(file));
  fs_->CreateTextFile(file);
  EXPECT_TRUE(fs_->FileExists(file));
  EXPECT_FALSE(fs_->FolderExists(file));
  // A new text file is zero bytes, so not even a byte-order mark is written.
  EXPECT_EQ(std::filesystem::file_size(win::Wide(file)), 0u);
  // An existing file is never truncated.
  { std::ofstream(std::filesystem::path(win::Wide(file)), std::ios::binary) << "[Global]\r\n"; }
  ASSERT_NO_THROW(fs_->CreateTextFile(file));
  // 10 is the length of "[Global]\r\n" (8 + 2), so the second CreateTextFile kept the content.
  EXPECT_EQ(std::filesystem::file_size(win::Wide(file)), 10u);
}

TEST_F(WindowsFileSystemTest, FailuresRaiseWithTheSystemsWording) {
  // Every call must fail: a file and a folder under a parent that does not exist, and an empty
  // path.
  for (const auto& call : {std::function<void()>([&] { fs_->CreateTextFile(At(L"missing\\options.ini")); }),
                           std::function<void()>([&] { fs_->CreateFolder(At(L"missing\\deeper")); }),
                           std::function<void()>([&] { fs_->CreateFolder(""); })}) {
    try {
      call();
      // Reached only when the call returned without throwing.
      ADD_FAILURE() << "no error";
    } catch (const ShellError& e) {
      EXPECT_EQ(e.Source(), "Scripting.FileSystemObject");
      // Only the ": " separator is checked, not the exact wording.
      EXPECT_NE(e.Description().find(": "), std::string::npos) << e.Description();
    }
  }
}

TEST(WindowsFolders, ExecutableAndKnownFolders) {
  const std::string exe = ExecutablePath();
  EXPECT_EQ(std::filesystem::path(win::Wide(exe)).filename(), L"platform_windows_tests.exe");
  wchar_t* local = nullptr;
  // Compared against the shell's own answer, whose buffer is freed with CoTaskMemFree.
  ASSERT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local)));
  EXPECT_EQ(LocalAppDataFolder(), Utf8(local));
  ::CoTaskMemFree(local);
  EXPECT_TRUE(std::filesystem::is_directory(win::Wide(HomeFolder())));
}

}  // namespace
}  // namespace velora::platform
