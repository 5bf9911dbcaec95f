/*
 * Tests the round trip between SearchCriteria and its stored key/value form. StoredValues writes
 * each field without checking it, and ApplyStoredValues reads a section back through a lookup
 * callback, falling back per key when a value is missing, malformed or outside its list. A
 * std::map supplies the section, so each test lists only the keys it cares about.
 */
#include "search/Criteria.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace velora::search {
namespace {

using Section = std::map<std::string, std::string, std::less<>>;

// Adapts the map to the read callback; a missing key yields an empty string, which is what
// ApplyStoredValues expects for an absent key.
SearchCriteria Apply(const Section& section) {
  return ApplyStoredValues([&](std::string_view key) {
    const auto it = section.find(key);
    return it == section.end() ? std::string() : it->second;
  });
}

// StoredValues validates nothing: auctionType -1 and the price "word" are written as they are, and
// bools become "1" or "0".
TEST(StoredValuesTest, KeysInFileOrderWithTheirStoredForms) {
  SearchCriteria c;
  c.phrase = " red|shoes ";
  c.titleDesc = true;
  c.auctionType = -1;
  c.sortOrder = 5;
  c.category = 1;
  c.subCategory = 3;
  c.maxPrice = " 24.50";
  c.minPrice = "word";
  c.newWindow = true;
  c.listingEnd = 7;
  c.resultsPerPage = 3;

  const auto values = StoredValues(c);
  ASSERT_EQ(values.size(), kCriteriaKeys.size());
  const char* expected[] = {" red|shoes ", "1", "-1", "5", "1", "3", " 24.50", "word", "0", "1", "7", "0", "3"};
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(values[i].first, kCriteriaKeys[i]);
    EXPECT_EQ(values[i].second, expected[i]) << values[i].first;
  }
}

// Every value here is one ApplyStoredValues accepts, so the record survives the trip. A refused
// value such as auctionType -1 would come back as its fallback and break equality.
TEST(ApplyStoredValuesTest, StoredFormsComeBackUnchanged) {
  SearchCriteria c;
  c.phrase = "  lamp|shade ";
  c.titleDesc = true;
  c.auctionType = 3;
  c.sortOrder = 4;
  c.category = 13;
  c.subCategory = 41;
  c.maxPrice = "abc";
  c.minPrice = "   ";
  c.payPal = true;
  c.newWindow = true;
  c.listingEnd = 6;
  c.getItFast = true;
  c.resultsPerPage = 0;

  Section section;
  for (const auto& [key, value] : StoredValues(c)) section[std::string(key)] = value;
  EXPECT_EQ(Apply(section), c);
}

// resultsPerPage falls back to kInitialPageResults, 1, and subCategory to -1 because category 0
// leaves an empty subcategory list.
TEST(ApplyStoredValuesTest, MissingSectionGivesTheFactoryDefaults) {
  const auto c = Apply({});
  EXPECT_EQ(c, SearchCriteria{});
  EXPECT_EQ(c.category, 0);
  EXPECT_EQ(c.subCategory, -1);
  EXPECT_EQ(c.resultsPerPage, 1);
}

// field reads one member as int, so one table covers both list positions and check boxes, whose
// bool converts to 0 or 1.
struct FallbackCase {
  const char* key;
  const char* value;
  int (*field)(const SearchCriteria&);
  int expected;
};

int AT(const SearchCriteria& c) { return c.auctionType; }
int SO(const SearchCriteria& c) { return c.sortOrder; }
int SI(const SearchCriteria& c) { return c.category; }
int LOI(const SearchCriteria& c) { return c.listingEnd; }
int RPP(const SearchCriteria& c) { return c.resultsPerPage; }
int STD(const SearchCriteria& c) { return c.titleDesc; }
int PP(const SearchCriteria& c) { return c.payPal; }
int NW(const SearchCriteria& c) { return c.newWindow; }
int GIF(const SearchCriteria& c) { return c.getItFast; }

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.key << "=[" << c.value << "]"; }

class FallbackTest : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(FallbackTest, AppliesTheValueOrItsFallback) {
  const auto& p = GetParam();
  EXPECT_EQ(p.field(Apply({{p.key, p.value}})), p.expected) << p.key << "=[" << p.value << "]";
}

// Bounds are tested on the unrounded number. "3.4" would round to 3 but exceeds the last auction
// type position, 3, and "-0.4" lies below 0, so both give 0; "1.5" and "2.5" both round to 2. SI
// "34" passes and "35" fails, so the top-level list ends at position 34.
INSTANTIATE_TEST_SUITE_P(
    Keys, FallbackTest,
    ::testing::Values(
        // Check boxes take exactly "1".
        FallbackCase{"STD", "1", STD, 1}, FallbackCase{"STD", "2", STD, 0}, FallbackCase{"STD", "yes", STD, 0},
        FallbackCase{"STD", " 1", STD, 0}, FallbackCase{"STD", "1.0", STD, 0}, FallbackCase{"STD", "-1", STD, 0},
        FallbackCase{"PP", "1", PP, 1}, FallbackCase{"NW", "1", NW, 1}, FallbackCase{"GIF", "1", GIF, 1},
        FallbackCase{"GIF", "0", GIF, 0},
        // Bounded positions; bounds compared as numbers, fractions rounded to even.
        FallbackCase{"AT", "2", AT, 2}, FallbackCase{"AT", "3", AT, 3}, FallbackCase{"AT", "12", AT, 0},
        FallbackCase{"AT", "-1", AT, 0}, FallbackCase{"AT", "word", AT, 0}, FallbackCase{"AT", " 1 ", AT, 1},
        FallbackCase{"AT", "2.5", AT, 2}, FallbackCase{"AT", "1.5", AT, 2}, FallbackCase{"AT", "3.4", AT, 0},
        FallbackCase{"AT", "-0.4", AT, 0}, FallbackCase{"AT", "1e0", AT, 0}, FallbackCase{"SO", "5", SO, 5},
        FallbackCase{"SO", "6", SO, 0}, FallbackCase{"LOI", "7", LOI, 7}, FallbackCase{"LOI", "8", LOI, 0},
        FallbackCase{"LOI", "6.5", LOI, 6}, FallbackCase{"RPP", "0", RPP, 0}, FallbackCase{"RPP", "3", RPP, 3},
        FallbackCase{"RPP", "4", RPP, 1}, FallbackCase{"RPP", "-1", RPP, 1}, FallbackCase{"RPP", "x", RPP, 1},
        // The category: 0 or more, and inside the list.
        FallbackCase{"SI", "34", SI, 34}, FallbackCase{"SI", "34.4", SI, 34}, FallbackCase{"SI", "35", SI, 0},
        FallbackCase{"SI", "-1", SI, 0}, FallbackCase{"SI", "99999999999", SI, 0},
        FallbackCase{"SI", "Antiques", SI, 0}));

// The lower bound 1 is also compared before rounding, so "0.6" is refused even though it rounds to
// 1, leaving the header 0. When SI itself is refused, as with "" or "35", the category falls back
// to 0 and the subcategory to -1.
TEST(ApplyStoredValuesTest, SubcategoryGoesIntoTheRefilledList) {
  struct Case {
    const char* si;
    const char* si2;
    int category;
    int subCategory;
  };
  const Case cases[] = {
      {"1", "3", 1, 3},     // Asian Antiques
      {"1", "16", 1, 16},   // last entry
      {"1", "17", 1, 0},    // past the list: the header stays
      {"5", "0", 5, 0},     // the header the category change selected
      {"1", "", 1, 0},      {"1", "x", 1, 0},     {"1", "-1", 1, 0},
      {"1", "0.6", 1, 0},   {"1", "2.5", 1, 2},   {"18", "1", 18, 0},  // "No Subcategories" only
      {"0", "-1", 0, -1},   // no category: the list is empty
      {"0", "1", 0, -1},    {"", "3", 0, -1},     {"35", "3", 0, -1},
  };
  for (const auto& c : cases) {
    const auto r = Apply({{"SI", c.si}, {"SI2", c.si2}});
    EXPECT_EQ(r.category, c.category) << c.si << "/" << c.si2;
    EXPECT_EQ(r.subCategory, c.subCategory) << c.si << "/" << c.si2;
  }
}

// Phrase and prices are taken as stored text: no trimming, no "|" replacement and no numeric check
// on reading.
TEST(ApplyStoredValuesTest, TextsAreTakenAsStored) {
  const auto c = Apply({{"SF", "  a|b "}, {"MaxP", " 9.5 "}, {"MinP", "cheap"}});
  EXPECT_EQ(c.phrase, "  a|b ");
  EXPECT_EQ(c.maxPrice, " 9.5 ");
  EXPECT_EQ(c.minPrice, "cheap");
}

}  // namespace
}  // namespace velora::search
