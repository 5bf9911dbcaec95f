/*
 * Checks how section ids are built from a local time. Year, month, day, hour, minute and second
 * run together as digits with no padding, and a taken id gets a counter suffix. The second id is
 * drawn from the seconds field alone.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>

#include "storage/OptionsFile.h"
#include "storage/tests/LocalTime.h"

namespace velora::storage {
namespace {

using testing::At;

TEST(SectionId, DigitsWithoutPaddingOrSeparators) {
  const auto never = [](const std::string&) { return false; };
  EXPECT_EQ(MakeSectionId(At(2006, 3, 7, 9, 5, 4), never), "200637954");
  EXPECT_EQ(MakeSectionId(At(2006, 12, 31, 23, 59, 59), never), "20061231235959");
  EXPECT_EQ(MakeSectionId(At(2007, 1, 1, 0, 0, 0), never), "200711000");
  // A null predicate counts as nothing taken.
  EXPECT_EQ(MakeSectionId(At(2007, 1, 1, 0, 0, 0), nullptr), "200711000");
}

TEST(SectionId, ATakenIdGetsTheFirstFreeCounter) {
  // 11 January and 1 November at the same time give the same digits.
  const std::set<std::string> used{"2007111000", "2007111000-2"};
  const auto inUse = [&](const std::string& id) { return used.count(id) != 0; };
  // The base digits and "-2" are both taken, so "-3" is returned; "-1" is never tried.
  EXPECT_EQ(MakeSectionId(At(2007, 1, 11, 0, 0, 0), inUse), "2007111000-3");
  EXPECT_EQ(MakeSectionId(At(2007, 11, 1, 0, 0, 0), inUse), "2007111000-3");
  EXPECT_EQ(MakeSectionId(At(2007, 11, 1, 0, 0, 1), inUse), "2007111001");
}

TEST(SectionId, SecIdIsTheSecondTimesPiRounded) {
  EXPECT_EQ(MakeSecId(At(2006, 3, 7, 9, 5, 0)), "0");
  // 10 × π = 31.4 rounds to 31; 59 × π = 185.35 rounds to 185.
  EXPECT_EQ(MakeSecId(At(2006, 3, 7, 9, 5, 10)), "31");
  EXPECT_EQ(MakeSecId(At(2006, 3, 7, 9, 5, 1)), "3");
  EXPECT_EQ(MakeSecId(At(2006, 3, 7, 9, 5, 59)), "185");
}

}  // namespace
}  // namespace velora::storage
