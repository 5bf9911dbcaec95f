/*
 * Tests the options-file wrapper cInifile against a real file in a fresh temporary folder. Each
 * call acts on the section, key and default currently held on the object, so those setters come
 * before a Value read or write. Success and LastReturnCode follow the last write or delete only.
 * Listing and enumeration, the numeric parse CLngDefault, and saving and restoring a window's
 * placement through a fake IFormGeometry are checked too, the restore with its clamping to the
 * screen.
 */
#include "storage/cInifile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "storage/tests/TempDir.h"

namespace velora::storage {
namespace {

using namespace std::string_literals;
using testing::TempDirTest;

// Points the object at options.ini in the test's folder before each test, so no write reaches any
// other file.
class cInifileTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ini_.Path(PathOf("options.ini"));
  }
  // Writes one value in the section, key, value order and fails the test, naming section and key,
  // when that write does not succeed.
  void Put(const std::string& section, const std::string& key, const std::string& value) {
    ini_.Section(section);
    ini_.Key(key);
    ini_.Value(value);
    ASSERT_TRUE(ini_.success()) << section << "/" << key;
  }
  cInifile ini_;
};

// Start-up leaves the options path empty when no options file could be made;
// the windows then rely on this: nothing is read, nothing lands anywhere.
TEST_F(cInifileTest, AnEmptyPathReadsNothingAndWritesNothing) {
  // In the temporary folder, so a write that went to a relative path shows.
  const std::filesystem::path before = std::filesystem::current_path();
  // A write that went to the empty path, resolved against the working directory, would then show
  // up in FileCount.
  std::filesystem::current_path(dir_);
  WriteSetting(ini_, "", "S", "k", "v");
  EXPECT_FALSE(ini_.success());
  EXPECT_EQ(ReadSetting(ini_, "", "S", "k"), "");
  ini_.DeleteSection();
  EXPECT_FALSE(ini_.success());
  std::vector<std::string> names;
  // Starts at -1 so the check below proves that enumeration set it to zero.
  std::int32_t count = -1;
  ini_.EnumerateCurrentSection(names, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(FileCount(), 0u);
  std::filesystem::current_path(before);

  // The same object writes and reads as usual once a real path is passed.
  WriteSetting(ini_, PathOf("options.ini"), "S", "k", "v");
  EXPECT_TRUE(ini_.success());
  EXPECT_EQ(ReadSetting(ini_, PathOf("options.ini"), "S", "k"), "v");
}

TEST_F(cInifileTest, ReadsDefaultForMissingKeysAndLimitsValues) {
  ini_.Section("S");
  ini_.Key("k");
  EXPECT_EQ(ini_.Value(), "");
  ini_.Default("fallback");
  EXPECT_EQ(ini_.Value(), "fallback");

  // A 300-character value reads back as its first 254 characters.
  ini_.Value(std::string(300, 'x'));
  EXPECT_EQ(ini_.Value(), std::string(254, 'x'));
  // The limit counts characters, not bytes.
  std::string accented;
  for (int i = 0; i < 300; ++i) accented += "é";
  ini_.Value(accented);
  std::string expected;
  for (int i = 0; i < 254; ++i) expected += "é";
  EXPECT_EQ(ini_.Value(), expected);

  // NUL characters inside a value are dropped: "a\0b\0\0c" reads back as "abc".
  ini_.Value("a\0b\0\0c"s);
  EXPECT_EQ(ini_.Value(), "abc");
}

TEST_F(cInifileTest, SuccessFollowsWritesAndDeletesOnly) {
  EXPECT_FALSE(ini_.success());
  EXPECT_EQ(ini_.LastReturnCode(), 0);
  Put("S", "k", "v");
  EXPECT_NE(ini_.LastReturnCode(), 0);
  // A path below a regular file cannot be created, so this write fails.
  ini_.Path(PathOf("options.ini") + "/below-a-file.ini");
  ini_.Value("v");
  EXPECT_FALSE(ini_.success());
  (void)ini_.Value();
  (void)ini_.INISection();
  EXPECT_FALSE(ini_.success()) << "a read changed the return code";
  ini_.Path(PathOf("options.ini"));
  // Section S and key k are still current from Put, so this removes k and the read then gives the
  // empty default.
  ini_.DeleteKey();
  EXPECT_TRUE(ini_.success());
  EXPECT_EQ(ini_.Value(), "");
  Put("S", "j", "1");
  // Removes section S together with its new key j, leaving no sections at all.
  ini_.DeleteSection();
  EXPECT_TRUE(ini_.success());
  EXPECT_EQ(ini_.Sections(), "");
}

TEST_F(cInifileTest, ListsKeysAndSectionsWithTheirNuls) {
  Put("A", "one", "1");
  Put("A", "two", "2");
  Put("B", "x", "3");
  ini_.Section("A");
  // Each name ends in its own NUL, the last one included, which the s literal keeps.
  EXPECT_EQ(ini_.INISection(), "one\0two\0"s);
  EXPECT_EQ(ini_.Sections(), "A\0B\0"s);
  // The stale entry shows that enumeration replaces the vector's contents rather than appending to
  // them.
  std::vector<std::string> names{"stale"};
  std::int32_t count = -1;
  ini_.EnumerateCurrentSection(names, count);
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(count, 2);
  ini_.EnumerateAllSections(names, count);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  ini_.Section("missing");
  ini_.EnumerateCurrentSection(names, count);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(count, 0);
}

TEST_F(cInifileTest, EnumerationShowsEveryNameBeyondTheFixedBuffer) {
  // 1,000 names of 19 characters: 20,000 characters with their NULs.
  std::string text = "[SavedSearches]\n";
  std::vector<std::string> expected;
  for (int i = 0; i < 1000; ++i) {
    std::string name = "saved search " + std::to_string(100000 + i);
    text += name + "=" + std::to_string(i) + "\n";
    expected.push_back(name);
  }
  // The file is written directly, bypassing cInifile, at the path set in SetUp.
  WriteAll(ini_.Path(), text);
  ini_.Section("SavedSearches");
  std::vector<std::string> names;
  std::int32_t count = 0;
  ini_.EnumerateCurrentSection(names, count);
  EXPECT_EQ(count, 1000);
  EXPECT_EQ(names, expected);

  // INISection keeps its 8192-character buffer: 8190 characters, the last
  // name cut and without its NUL.
  const std::string listed = ini_.INISection();
  EXPECT_EQ(listed.size(), 8190u);
  EXPECT_NE(listed.back(), '\0');
  EXPECT_EQ(listed.substr(0, 20), expected[0] + std::string(1, 0));
}

TEST_F(cInifileTest, WorkedExampleFileLooksExactlyAsExpected) {
  Put("Global", "Location", "1");
  Put("Global", "LocationIDX", "0");
  Put("SavedSearches", "red shoes", "200637954");
  const std::vector<std::pair<std::string, std::string>> form = {
      {"SF", "red shoes"}, {"STD", "1"}, {"AT", "1"}, {"SO", "2"}, {"SI", "0"}, {"SI2", "-1"}, {"MaxP", "25"},
      {"MinP", ""},        {"PP", "0"},  {"NW", "1"}, {"LOI", "0"}, {"GIF", "0"}, {"RPP", "1"}};
  for (const auto& [k, v] : form) Put("200637954", k, v);
  // Deleting a section that is not there leaves the file as it was, as the expected text shows.
  ini_.Section("Default");
  ini_.DeleteSection();
  for (const auto& [k, v] : form) Put("Default", k, v);
  Put("Default", "SECID", "31");

  std::string block;
  for (const auto& [k, v] : form) block += k + "=" + v + "\n";
  // Sections and keys keep the order of their first write, one line each ending in a bare newline.
  EXPECT_EQ(ReadAll(ini_.Path()), "[Global]\nLocation=1\nLocationIDX=0\n[SavedSearches]\nred shoes=200637954\n[200637954]\n" +
                                      block + "[Default]\n" + block + "SECID=31\n");
}

TEST(cInifileCLngDefault, FollowsTheNumericRule) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  // Halves round to even (2.5 to 2, 3.5 to 4, -2.5 to -2) and surrounding spaces are allowed.
  // Text, empty text, values outside the 32-bit range, exponents and hex prefixes give the
  // default, while INT32_MIN itself is kept.
  for (const auto& c : {Case{"12", 12}, Case{" 7 ", 7}, Case{"2.5", 2}, Case{"3.5", 4}, Case{"-2.5", -2},
                        Case{"FAIL", 5}, Case{"", 5}, Case{"2147483648", 5}, Case{"-2147483648", INT32_MIN},
                        Case{"1e3", 5}, Case{"0x10", 5}}) {
    EXPECT_EQ(cInifile::CLngDefault(c.text, 5), c.expected) << '"' << c.text << '"';
  }
  // Without a second argument the default is 0.
  EXPECT_EQ(cInifile::CLngDefault("junk"), 0);
}

// A window that records where it was put.
class FakeForm final : public IFormGeometry {
 public:
  State WindowState() const override { return state; }
  void SetMaximised() override { state = State::Maximised; }
  std::int32_t Left() const override { return left; }
  std::int32_t Top() const override { return top; }
  std::int32_t Width() const override { return width; }
  std::int32_t Height() const override { return height; }
  // Counts every call, so a test can tell a move to the same place from no move at all.
  void Move(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) override {
    left = l, top = t, width = w, height = h;
    ++moves;
  }
  std::int32_t ScreenWidth() const override { return 19200; }  // 1280 x 1024 pixels at 15 twips
  std::int32_t ScreenHeight() const override { return 15360; }
  std::int32_t TwipsPerPixelX() const override { return 15; }
  std::int32_t TwipsPerPixelY() const override { return 15; }

  State state = State::Normal;
  std::int32_t left = 1000, top = 1000, width = 6000, height = 4000;
  int moves = 0;
};

TEST_F(cInifileTest, SaveFormPositionWritesPlacementAndKeepsTheKey) {
  FakeForm form;
  ini_.Section("Form_Shop");
  ini_.Key("mine");
  ini_.SaveFormPosition(form);
  EXPECT_TRUE(ini_.success());
  EXPECT_EQ(ini_.Key(), "mine");
  EXPECT_EQ(ReadAll(ini_.Path()), "[Form_Shop]\nMaximised=0\nLeft=1000\nTop=1000\nWidth=6000\nHeight=4000\n");

  // A maximised window stores only the flag: Left stays 1000 although the form now reports 1.
  form.state = FakeForm::State::Maximised;
  form.left = 1;
  ini_.SaveFormPosition(form);
  EXPECT_EQ(ReadAll(ini_.Path()), "[Form_Shop]\nMaximised=1\nLeft=1000\nTop=1000\nWidth=6000\nHeight=4000\n");

  // A minimised window writes nothing and does not even create the file.
  form.state = FakeForm::State::Minimised;
  ini_.Path(PathOf("untouched.ini"));
  ini_.SaveFormPosition(form);
  EXPECT_FALSE(std::filesystem::exists(PathOf("untouched.ini")));

  form.state = FakeForm::State::Normal;
  ini_.Path(PathOf("options.ini") + "/below-a-file.ini");
  // A failed write still leaves the caller's key current.
  ini_.SaveFormPosition(form);
  EXPECT_FALSE(ini_.success());
  EXPECT_EQ(ini_.Key(), "mine");
}

// The clamping arithmetic: screen 19200 x 15360 twips, margins of 4 pixels
// (60 twips), minimum size 3000 x 3000.
struct Placement {
  // Test name, the keys stored beforehand, the expected placement and the expected number of Move
  // calls.
  const char* what;
  std::vector<std::pair<std::string, std::string>> stored;
  std::int32_t left, top, width, height;
  int moves;
};

class LoadFormPosition : public cInifileTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(LoadFormPosition, ClampsToTheScreen) {
  for (const auto& [k, v] : GetParam().stored) Put("Form_Shop", k, v);
  FakeForm form;
  ini_.Section("Form_Shop");
  ini_.Key("mine");
  // Key and default are set so the test can check that LoadFormPosition puts them back afterwards.
  ini_.Default("dflt");
  ini_.LoadFormPosition(form);
  EXPECT_EQ(form.left, GetParam().left);
  EXPECT_EQ(form.top, GetParam().top);
  EXPECT_EQ(form.width, GetParam().width);
  EXPECT_EQ(form.height, GetParam().height);
  EXPECT_EQ(form.moves, GetParam().moves);
  EXPECT_EQ(ini_.Key(), "mine");
  EXPECT_EQ(ini_.Default(), "dflt");
}

// With a 60-twip margin, a left of 18000 is moved back to 19200 - 60 - 6000 = 13140, and a top of
// 14000 to 15360 - 60 - 4000 = 11300. A width above the screen shrinks to 19200 - 120 = 19080 and
// a height to 15360 - 120 = 15240, and the left and top then settle at 60. Sizes below the minimum
// rise to 3000, and unparseable text keeps the window's own figure. Every case moves the window
// exactly once, even with nothing stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFormPosition,
    ::testing::Values(
        Placement{"NothingStoredKeepsTheWindow", {}, 1000, 1000, 6000, 4000, 1},
        Placement{"StoredPlacement", {{"Left", "2000"}, {"Top", "3000"}, {"Width", "5000"}, {"Height", "3500"}},
                  2000, 3000, 5000, 3500, 1},
        Placement{"TooCloseToTopLeft", {{"Left", "10"}, {"Top", "-500"}}, 60, 60, 6000, 4000, 1},
        Placement{"PastRightAndBottomMovedBack", {{"Left", "18000"}, {"Top", "14000"}}, 13140, 11300, 6000, 4000, 1},
        Placement{"WiderThanScreenShrunk", {{"Width", "30000"}, {"Height", "20000"}}, 60, 60, 19080, 15240, 1},
        Placement{"TooSmallRaisedToMinimum", {{"Width", "100"}, {"Height", "-5"}}, 1000, 1000, 3000, 3000, 1},
        Placement{"HugeFiguresDoNotOverflow",
                  {{"Left", "2147483647"}, {"Top", "2147483647"}, {"Width", "2147483647"}, {"Height", "2147483647"}},
                  60, 60, 19080, 15240, 1},
        Placement{"JunkFallsBackToTheWindow", {{"Left", "abc"}, {"Width", "1e4"}}, 1000, 1000, 6000, 4000, 1}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(cInifileTest, LoadFormPositionMaximisesAndSkipsAScreenTooSmall) {
  Put("Form_Shop", "Maximised", "1");
  FakeForm form;
  ini_.Section("Form_Shop");
  ini_.LoadFormPosition(form);
  EXPECT_EQ(form.state, FakeForm::State::Maximised);

  // Minimums larger than the screen: no move at all.
  FakeForm small;
  // The 20000-twip minimum width is wider than the 19200-twip screen, so the window is left where
  // it was.
  ini_.LoadFormPosition(small, 20000, 3000);
  EXPECT_EQ(small.moves, 0);
  EXPECT_EQ(small.left, 1000);
}

}  // namespace
}  // namespace velora::storage
