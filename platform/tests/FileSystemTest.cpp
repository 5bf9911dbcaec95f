#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/ShellError.h"
#include "platform/tests/TestEnv.h"

namespace velora::platform {
namespace {

class FileSystemTest : public test::TempHomeTest {};

TEST_F(FileSystemTest, CreatesAndFinds) {
  auto fs = MakeLinuxFileSystem();
  const std::string folder = root + "/ZivavovUri";
  const std::string file = folder + "/options.ini";
  EXPECT_FALSE(fs->FolderExists(folder));
  EXPECT_FALSE(fs->FileExists(file));
  fs->CreateFolder(folder);
  EXPECT_TRUE(fs->FolderExists(folder));
  EXPECT_FALSE(fs->FileExists(folder));  // a folder is not a file
  fs->CreateTextFile(file);
  EXPECT_TRUE(fs->FileExists(file));
  EXPECT_FALSE(fs->FolderExists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  // An existing file is left as it is, never emptied.
  Write(file, "[Global]\n");
  fs->CreateTextFile(file);
  EXPECT_EQ(Read(file), "[Global]\n");
}

TEST_F(FileSystemTest, FailuresRaiseWithTheirSource) {
  auto fs = MakeLinuxFileSystem();
  for (auto op : {+[](IFileSystem& f, const std::string& p) { f.CreateFolder(p); },
                  +[](IFileSystem& f, const std::string& p) { f.CreateTextFile(p); }}) {
    try {
      op(*fs, root + "/no/such/parent/x");
      ADD_FAILURE();
    } catch (const ShellError& e) {
      EXPECT_EQ(e.Source(), "Scripting.FileSystemObject");
      EXPECT_NE(e.Description().find("/no/such/parent/x"), std::string::npos);
    }
  }
  // A folder already there (made by another copy starting at the same moment)
  // is what was asked for; a file in its place is not.
  EXPECT_NO_THROW(fs->CreateFolder(root));
  Write(root + "/plain", "x");
  EXPECT_THROW(fs->CreateFolder(root + "/plain"), ShellError);
}

TEST(ExecutablePathTest, IsThisProgram) {
  const std::string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(std::filesystem::path(path).filename(), "platform_tests");
}

}  // namespace
}  // namespace velora::platform
