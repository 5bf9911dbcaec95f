#include "storage/Profile.h"

#include <gtest/gtest.h>

#include "storage/tests/TempDir.h"

namespace velora::storage {
namespace {

using namespace std::string_literals;
using testing::TempDirTest;

// Contract 1: a buffer of N holds at most N-1 characters and a NUL; the result
// counts the characters copied.
struct ReadCase {
  const char* what;
  std::string stored;  // empty: key missing
  std::int32_t size;
  std::string buffer;  // what the buffer receives
  std::int32_t count;
};

class ReadOneKey : public TempDirTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadOneKey, FillsTheBufferByTheContract) {
  const std::string path = PathOf("o.ini");
  if (!GetParam().stored.empty()) {
    ASSERT_NE(WriteProfileString("S", "k", GetParam().stored, path), 0);
  }
  std::string buffer = "junk";
  EXPECT_EQ(ReadProfileString("S", "k", "dflt", buffer, GetParam().size, path), GetParam().count);
  EXPECT_EQ(buffer, GetParam().buffer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOneKey,
    ::testing::Values(ReadCase{"Fits", "hello", 255, "hello\0"s, 5}, ReadCase{"Cut", "hello", 4, "hel\0"s, 3},
                      ReadCase{"ExactlyFull", "hello", 6, "hello\0"s, 5}, ReadCase{"Missing", "", 255, "dflt\0"s, 4},
                      ReadCase{"MissingCut", "", 3, "df\0"s, 2}, ReadCase{"SizeOne", "hello", 1, "\0"s, 0},
                      ReadCase{"SizeZero", "hello", 0, ""s, 0},
                      ReadCase{"MultiByteNotSplit", "a€😀b", 4, "a€😀\0"s, 3}),
    [](const auto& p) { return std::string(p.param.what); });

// Contracts 2 and 3: names each followed by a NUL and one more NUL; a list
// that does not fit keeps N-2 characters, cutting the last name, then two NULs.
struct ListCase {
  const char* what;
  std::int32_t size;
  std::string buffer;
  std::int32_t count;
};

class ListNames : public TempDirTest, public ::testing::WithParamInterface<ListCase> {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    path_ = PathOf("o.ini");
    WriteAll(path_, "[ab]\nk1=1\nk22=2\n[cde]\n[f]\n");
  }
  std::string path_;
};

TEST_P(ListNames, KeysOfASectionAndSectionsOfTheFile) {
  std::string buffer;
  EXPECT_EQ(ReadProfileString(std::nullopt, std::nullopt, "", buffer, GetParam().size, path_), GetParam().count);
  EXPECT_EQ(buffer, GetParam().buffer);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListNames,
                         ::testing::Values(ListCase{"Fits", 100, "ab\0cde\0f\0\0"s, 9},
                                           // Names and their NULs filling the buffer to the last place
                                           // leave no room for the closing NUL: not a fit.
                                           ListCase{"ExactlyFull", 10, "ab\0cde\0f\0\0"s, 8},
                                           ListCase{"OnePlaceSpare", 11, "ab\0cde\0f\0\0"s, 9},
                                           ListCase{"CutLastName", 9, "ab\0cde\0\0\0"s, 7},
                                           ListCase{"CutInsideAName", 6, "ab\0c\0\0"s, 4},
                                           ListCase{"SizeTwo", 2, "\0\0"s, 0}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST_F(ListNames, KeyListingAndEmptyLists) {
  std::string buffer;
  EXPECT_EQ(ReadProfileString("AB", std::nullopt, "dflt", buffer, 100, path_), 7);
  EXPECT_EQ(buffer, "k1\0k22\0\0"s);
  EXPECT_EQ(ReadProfileString("cde", std::nullopt, "dflt", buffer, 100, path_), 0);
  EXPECT_EQ(buffer, "\0\0"s);
  EXPECT_EQ(ReadProfileString("missing", std::nullopt, "dflt", buffer, 100, path_), 0);
  EXPECT_EQ(buffer, "\0\0"s);
  EXPECT_EQ(ReadProfileString(std::nullopt, std::nullopt, "", buffer, 100, PathOf("none.ini")), 0);
  EXPECT_EQ(buffer, "\0\0"s);
}

// 27 characters of names and NULs in a buffer of 28: the last name does not
// count as listed (the fixed-size readers drop it, as the system's own do).
TEST_F(ListNames, AnExactFitIsCountedAsNotFitting) {
  WriteAll(path_, "[abcdefghij]\n[klmnopqrst]\n[uvwxyz]\n");
  std::string buffer;
  EXPECT_EQ(ReadProfileString(std::nullopt, std::nullopt, "", buffer, 28, path_), 26);
  EXPECT_EQ(ReadProfileString(std::nullopt, std::nullopt, "", buffer, 29, path_), 27);
}

using testing::ProfileWrite;

TEST_F(ProfileWrite, WritesCreateWhatIsMissingAndDeletesRemove) {
  const std::string path = PathOf("new.ini");
  EXPECT_NE(WriteProfileString("A", "k", "1", path), 0);
  EXPECT_NE(WriteProfileString("A", "j", "2", path), 0);
  EXPECT_NE(WriteProfileString("B", "k", "3", path), 0);
  EXPECT_EQ(ReadAll(path), "[A]\nk=1\nj=2\n[B]\nk=3\n");
  EXPECT_NE(WriteProfileString("A", "k", std::nullopt, path), 0);
  EXPECT_NE(WriteProfileString("B", std::nullopt, std::nullopt, path), 0);
  EXPECT_EQ(ReadAll(path), "[A]\nj=2\n");
  // Removing what is not there succeeds and creates nothing.
  EXPECT_NE(WriteProfileString("A", "zz", std::nullopt, PathOf("absent.ini")), 0);
  EXPECT_FALSE(std::filesystem::exists(PathOf("absent.ini")));
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(ProfileWrite, RefusesWhatCannotBeWritten) {
  const std::string path = PathOf("o.ini");
  EXPECT_EQ(WriteProfileString(std::nullopt, "k", "v", path), 0);
  EXPECT_EQ(WriteProfileString("S", "k", "a\0b"s, path), 0);
  EXPECT_EQ(WriteProfileString("S", "k", "v", ""), 0);
  EXPECT_EQ(WriteProfileString("S", "k", "v", dir_.string()), 0);  // a folder, not a file
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace velora::storage
