// The options file on Windows: the data folder in the prefix's LocalAppData,
// files of the earlier program (Windows-1252) read and rewritten as UTF-8,
// the lock between writers, and a read-only file left alone.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"
#include "storage/OptionsFile.h"
#include "storage/Profile.h"
#include "storage/tests/TempDir.h"

namespace velora::storage {
namespace {

using testing::TempDirTest;

class LegacyFile : public TempDirTest {};

TEST_F(LegacyFile, AnsiTextIsReadAsWindows1252AndRewrittenAsUtf8) {
  const std::string path = PathOf("options.ini");
  // "café €" and a saved search named "Größe" as the earlier program wrote them.
  WriteAll(path,
           "[SavedSearches]\r\nGr\xF6\xDF"
           "e=200637954\r\n[200637954]\r\nSF=caf\xE9 \x80\r\n");
  std::string buffer;
  ASSERT_EQ(ReadProfileString("200637954", "SF", "", buffer, 255, path), 6);
  EXPECT_EQ(buffer, std::string("caf\xC3\xA9 \xE2\x82\xAC") + '\0');
  EXPECT_EQ(ProfileKeyNames("SavedSearches", path), std::vector<std::string>{"Gr\xC3\xB6\xC3\x9F"
                                                                             "e"});

  ASSERT_NE(WriteProfileString("200637954", "NW", "1", path), 0);
  const std::string rewritten = ReadAll(path);
  EXPECT_NE(rewritten.find("SF=caf\xC3\xA9 \xE2\x82\xAC"), std::string::npos) << rewritten;
  EXPECT_NE(rewritten.find("Gr\xC3\xB6\xC3\x9F"
                           "e=200637954"),
            std::string::npos)
      << rewritten;
  EXPECT_NE(rewritten.find("NW=1"), std::string::npos) << rewritten;
  // Read again, the now UTF-8 file gives the same texts.
  ASSERT_EQ(ReadProfileString("200637954", "SF", "", buffer, 255, path), 6);
  EXPECT_EQ(buffer, std::string("caf\xC3\xA9 \xE2\x82\xAC") + '\0');
}

TEST_F(LegacyFile, Utf8TextIsTakenAsItIs) {
  const std::string path = PathOf("options.ini");
  WriteAll(path, "[S]\r\nSF=caf\xC3\xA9\r\n");
  std::string buffer;
  ASSERT_EQ(ReadProfileString("S", "SF", "", buffer, 255, path), 4);
  EXPECT_EQ(buffer, std::string("caf\xC3\xA9") + '\0');
}

// Each write holds the lock file's lock over its read-modify-write, so
// writers at once lose none of each other's keys.
TEST_F(LegacyFile, WritersAtOnceLoseNothing) {
  const std::string path = PathOf("options.ini");
  constexpr int kWriters = 4, kKeys = 25;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int k = 0; k < kKeys; ++k) {
        WriteProfileString("S", "w" + std::to_string(w) + "k" + std::to_string(k), "v", path);
      }
    });
  }
  for (auto& t : writers) t.join();
  EXPECT_EQ(ProfileKeyNames("S", path).size(), static_cast<std::size_t>(kWriters * kKeys));
  EXPECT_EQ(FileCount(), 1u) << "temporary file left behind";
  EXPECT_TRUE(std::filesystem::exists(PathOf("options.ini.lock")));
}

// A writer killed mid-write leaves its temporary file; the next write
// removes it once it is older than a minute, and leaves younger ones alone.
TEST_F(LegacyFile, AWriteRemovesTemporaryFilesOlderThanAMinute) {
  const std::string path = PathOf("options.ini");
  const std::string stale = PathOf(".options.ini.4242-1.tmp"), young = PathOf(".options.ini.4242-2.tmp");
  WriteAll(stale, "[S]\r\nk=");
  WriteAll(young, "[S]\r\nk=");
  std::filesystem::last_write_time(stale,
                                   std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
  ASSERT_NE(WriteProfileString("S", "k", "1", path), 0);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(young));
}

TEST_F(LegacyFile, AReadOnlyFileIsNotReplaced) {
  const std::string path = PathOf("options.ini");
  WriteAll(path, "[S]\r\nk=1\r\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  EXPECT_EQ(WriteProfileString("S", "k", "2", path), 0);
  EXPECT_EQ(ReadAll(path), "[S]\r\nk=1\r\n");
  EXPECT_EQ(FileCount(), 1u);
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

// The data folder is "ZivavovUri\" in the prefix's LocalAppData; the first
// start makes it with an empty options file, later starts leave the file.
class WindowsDataFolder : public TempDirTest {};

TEST_F(WindowsDataFolder, FirstStartAndLaterStarts) {
  const std::string local = platform::LocalAppDataFolder();
  ASSERT_FALSE(local.empty());
  const std::filesystem::path folder = std::filesystem::u8path(local) / "ZivavovUri";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);

  auto fs = platform::MakeWindowsFileSystem();
  auto setup = PrepareOptionsFile(*fs);
  EXPECT_EQ(setup.error, "");
  EXPECT_EQ(setup.optionsPath, local + "\\ZivavovUri\\options.ini");
  EXPECT_EQ(std::filesystem::file_size(std::filesystem::u8path(setup.optionsPath)), 0u);

  WriteAll(setup.optionsPath, "[Global]\r\nLocation=1\r\n");
  setup = PrepareOptionsFile(*fs);
  EXPECT_EQ(setup.error, "");
  EXPECT_EQ(ReadAll(setup.optionsPath), "[Global]\r\nLocation=1\r\n");
  std::filesystem::remove_all(folder, ec);
}

TEST_F(WindowsDataFolder, ProgramFolderIsTheExecutablesWithABackslash) {
  const std::string folder = Module_Safe::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(folder + "storage_tests.exe")));
}

}  // namespace
}  // namespace velora::storage
