/*
 * Tests where the options file lives and how it is set up. Module_Safe::DataFolder uses an
 * absolute XDG_DATA_HOME, or else the home's .local/share, or else the program folder; each
 * missing level is created through an IFileSystem. PrepareOptionsFile builds on this: it creates
 * an empty options.ini only when none exists, and it reports failures in its error text while
 * still returning the path. DataFolderTest saves and restores XDG_DATA_HOME and HOME around each
 * test. Fake and racing file systems record folders and files so that failed or concurrent
 * creation can be staged. NewSectionId is checked against the ids already in use in a file.
 */
#include "storage/OptionsFile.h"

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "platform/ShellError.h"
#include "platform/testing/Fakes.h"
#include "storage/tests/TempDir.h"
#include "storage/tests/LocalTime.h"

namespace velora::storage {
namespace {

using platform::testing::FakeFileSystem;

using testing::At;

// Sets the XDG variables for one test and puts them back afterwards.
class DataFolderTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* v = std::getenv(name);
      // Keeps the absence of a variable as well as its value, so an unset variable is unset again
      // afterwards rather than left set to an empty string.
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, v] : saved_) v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
    TempDirTest::TearDown();
  }
  // A null value unsets the variable.
  static void Env(const char* name, const char* value) { value ? ::setenv(name, value, 1) : ::unsetenv(name); }
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  FakeFileSystem fs_;
};

TEST_F(DataFolderTest, XdgDataHomeComesFirst) {
  Env("XDG_DATA_HOME", "/data/");
  Env("HOME", "/home/u");
  // Only /data exists, so exactly one folder must be created; the trailing slash of XDG_DATA_HOME
  // is not doubled in the result.
  fs_.folders = {"/data"};
  EXPECT_EQ(Module_Safe::DataFolder(fs_), "/data/ZivavovUri/");
  EXPECT_EQ(fs_.folders, (std::set<std::string>{"/data", "/data/ZivavovUri"}));
  // Already there: nothing is created.
  fs_.failCreate = true;
  // With failCreate set, any creation attempt would fail, so success shows that existing folders
  // are checked first.
  EXPECT_EQ(Module_Safe::DataFolder(fs_), "/data/ZivavovUri/");
}

TEST_F(DataFolderTest, HomeLocalShareWithItsMissingLevels) {
  // A relative XDG_DATA_HOME is skipped in favour of HOME.
  Env("XDG_DATA_HOME", "relative/is/ignored");
  Env("HOME", "/home/u");
  fs_.folders = {"/home/u"};
  // Each missing level below /home/u is created in turn.
  EXPECT_EQ(Module_Safe::DataFolder(fs_), "/home/u/.local/share/ZivavovUri/");
  EXPECT_EQ(fs_.folders, (std::set<std::string>{"/home/u", "/home/u/.local", "/home/u/.local/share",
                                                "/home/u/.local/share/ZivavovUri"}));
}

// Without $HOME the data folder follows the user database's home, as the
// other per-user folders do; the program folder is only for a user with no
// home at all.
TEST_F(DataFolderTest, WithoutHomeTheUserDatabaseHomeIsUsed) {
  Env("XDG_DATA_HOME", nullptr);
  Env("HOME", nullptr);
  const std::string home = platform::HomeFolder();
  const std::string program = Module_Safe::ProgramFolder();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(program));
  // With no home in the user database either, the program folder is the result.
  if (home.empty()) {
    EXPECT_EQ(Module_Safe::DataFolder(fs_), program);
    return;
  }
  // Avoids a double slash when the home is the root folder: "/" gives "/.local/share/ZivavovUri/".
  const std::string base = home == "/" ? "/" : home + "/";
  fs_.folders = {home};
  EXPECT_EQ(Module_Safe::DataFolder(fs_), base + ".local/share/ZivavovUri/");
  EXPECT_EQ(fs_.folders.count(base + ".local/share/ZivavovUri"), 1u);
  EXPECT_EQ(PrepareOptionsFile(fs_).optionsPath, base + ".local/share/ZivavovUri/options.ini");
}

TEST_F(DataFolderTest, PrepareCreatesTheEmptyFileOnlyWhenMissing) {
  Env("XDG_DATA_HOME", "/data");
  fs_.folders = {"/data"};
  auto setup = PrepareOptionsFile(fs_);
  EXPECT_EQ(setup.optionsPath, "/data/ZivavovUri/options.ini");
  EXPECT_EQ(setup.error, "");
  EXPECT_EQ(fs_.files, (std::set<std::string>{"/data/ZivavovUri/options.ini"}));
  fs_.failCreate = true;  // an existing file and folder need no creating
  // The folder and file now exist, so nothing is created and no error is reported.
  setup = PrepareOptionsFile(fs_);
  EXPECT_EQ(setup.error, "");
}

TEST_F(DataFolderTest, PrepareReportsFailuresAndCarriesOn) {
  Env("XDG_DATA_HOME", "/data");
  // Every creation fails, yet the path is still returned so the caller can carry on.
  fs_.failCreate = true;
  auto setup = PrepareOptionsFile(fs_);
  EXPECT_EQ(setup.optionsPath, "/data/ZivavovUri/options.ini");
  // The error names the folder and carries the system's reason text.
  EXPECT_NE(setup.error.find("/data/ZivavovUri/"), std::string::npos) << setup.error;
  EXPECT_NE(setup.error.find("Permission denied"), std::string::npos) << setup.error;

  // With the folder in place only the file creation fails, and the error names the file.
  fs_.folders = {"/data", "/data/ZivavovUri"};
  setup = PrepareOptionsFile(fs_);
  EXPECT_NE(setup.error.find("options.ini"), std::string::npos) << setup.error;
}

// Two copies started together on a fresh account: the other copy makes the
// folder or the file between our look and our creation. Either way the setup
// succeeds and nothing is reported.
class RacingFileSystem final : public platform::IFileSystem {
 public:
  bool FileExists(const std::string& path) override { return files.count(path) != 0; }
  // The path is recorded before the throw, as if another copy had just made it; the test expects
  // the setup to accept this silently.
  void CreateTextFile(const std::string& path) override {
    if (racedFile) {
      files.insert(path);
      throw platform::ShellError("File exists", "Scripting.FileSystemObject");
    }
    files.insert(path);
  }
  bool FolderExists(const std::string& path) override { return folders.count(path) != 0; }
  // The folder is recorded before the throw, so a later FolderExists sees it just as another
  // process would have left it.
  void CreateFolder(const std::string& path) override {
    folders.insert(path);
    if (racedFolders.count(path) != 0) throw platform::ShellError("File exists", "Scripting.FileSystemObject");
  }
  std::set<std::string> files, folders, racedFolders;
  bool racedFile = false;
};

TEST_F(DataFolderTest, ACopyStartingAtTheSameMomentIsNoFailure) {
  struct Case {
    const char* what;
    std::set<std::string> racedFolders;
    bool racedFile;
  };
  const Case cases[] = {
      {"data folder", {"/data/ZivavovUri"}, false},
      {"a level of the base", {"/home/u/.local"}, false},
      {"options file", {}, true},
      {"everything", {"/home/u/.local", "/home/u/.local/share", "/home/u/.local/share/ZivavovUri"}, true},
  };
  for (const Case& c : cases) {
    // Only the case racing on /data/ZivavovUri uses XDG_DATA_HOME; every other case runs under
    // HOME, where the missing levels get created.
    const bool underHome = c.racedFolders.count("/data/ZivavovUri") == 0;
    Env("XDG_DATA_HOME", underHome ? nullptr : "/data");
    Env("HOME", "/home/u");
    RacingFileSystem fs;
    fs.folders = {"/data", "/home/u"};
    fs.racedFolders = c.racedFolders;
    fs.racedFile = c.racedFile;
    const auto setup = PrepareOptionsFile(fs);
    const std::string folder = underHome ? "/home/u/.local/share/ZivavovUri/" : "/data/ZivavovUri/";
    EXPECT_EQ(setup.error, "") << c.what;
    EXPECT_EQ(setup.optionsPath, folder + "options.ini") << c.what;
    EXPECT_EQ(fs.files.count(folder + "options.ini"), 1u) << c.what;
  }
}

TEST_F(DataFolderTest, RealFileSystemTakesWhatAnotherCopyMade) {
  auto fs = platform::MakeLinuxFileSystem();
  // The temporary folder already exists, so creating it must not throw.
  ASSERT_NO_THROW(fs->CreateFolder(dir_.string()));
  WriteAll(PathOf("options.ini"), "[Global]\n");
  // An existing options.ini is taken as it is, not emptied.
  ASSERT_NO_THROW(fs->CreateTextFile(PathOf("options.ini")));
  EXPECT_EQ(ReadAll(PathOf("options.ini")), "[Global]\n");
  // A file where the folder should be is still a failure.
  EXPECT_THROW(fs->CreateFolder(PathOf("options.ini")), platform::ShellError);
}

// A new name's section id reads "SavedSearches" once and skips every id in use.
TEST_F(DataFolderTest, NewSectionIdSkipsTheIdsInUse) {
  const std::string path = PathOf("options.ini");
  // At 0:00:00 both 2007111000 and 2007111000-2 are in use, and the expected id is 2007111000-3;
  // 200711101 is a different id.
  WriteAll(path, "[SavedSearches]\na=2007111000\nb=2007111000-2\nc=200711101\n");
  EXPECT_EQ(NewSectionId(path, At(2007, 1, 11, 0, 0, 0)), "2007111000-3");
  EXPECT_EQ(NewSectionId(path, At(2007, 1, 11, 0, 0, 1)), "2007111001");
  // A missing file has no ids in use, so the plain id is returned.
  EXPECT_EQ(NewSectionId(PathOf("missing.ini"), At(2007, 1, 11, 0, 0, 0)), "2007111000");
}

TEST_F(DataFolderTest, RealFileSystemFirstStartAndLaterStarts) {
  // Points the data home at the temporary folder so that real creation happens there.
  Env("XDG_DATA_HOME", dir_.c_str());
  auto fs = platform::MakeLinuxFileSystem();
  auto setup = PrepareOptionsFile(*fs);
  EXPECT_EQ(setup.error, "");
  EXPECT_EQ(setup.optionsPath, PathOf("ZivavovUri/options.ini"));
  EXPECT_EQ(ReadAll(setup.optionsPath), "");
  EXPECT_TRUE(std::filesystem::is_regular_file(setup.optionsPath));

  WriteAll(setup.optionsPath, "[Global]\nLocation=1\n");
  // A later start leaves the file's contents alone.
  setup = PrepareOptionsFile(*fs);
  EXPECT_EQ(setup.error, "");
  EXPECT_EQ(ReadAll(setup.optionsPath), "[Global]\nLocation=1\n");

  // A data home below a regular file cannot be made, even by root.
  WriteAll(PathOf("plain"), "x");
  Env("XDG_DATA_HOME", PathOf("plain").c_str());
  setup = PrepareOptionsFile(*fs);
  EXPECT_NE(setup.error, "");
}

}  // namespace
}  // namespace velora::storage
