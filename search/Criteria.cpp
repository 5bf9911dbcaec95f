#include "search/Criteria.h"

#include <limits>
#include <optional>

#include "base/Numeric.h"
#include "catalog/Categories.h"

namespace velora::search {

namespace {

std::string Digit(bool on) { return on ? "1" : "0"; }

// A stored list position: numeric, inside [low, high] compared as a number,
// then rounded to the position it names (halves to the even one). A text too
// large for a position is unusable like any other.
std::optional<int> StoredPosition(const std::string& value, double low, double high) {
  const auto number = ParseNumber(value);
  if (!number || *number < low || *number > high) return std::nullopt;
  const auto whole = ToWholeNumber(value);
  if (!whole) return std::nullopt;
  return *whole;
}

// Check boxes accept exactly "1"; anything else, blanks around it included,
// unchecks.
bool StoredCheck(const std::string& value) { return value == "1"; }

constexpr double kNoUpperBound = std::numeric_limits<double>::infinity();

template <typename List>
double LastPosition(const List& list) {
  return static_cast<double>(list.size() - 1);
}

}  // namespace

std::vector<std::pair<std::string_view, std::string>> StoredValues(const SearchCriteria& c) {
  return {
      {kKeySF, c.phrase},
      {kKeySTD, Digit(c.titleDesc)},
      {kKeyAT, std::to_string(c.auctionType)},
      {kKeySO, std::to_string(c.sortOrder)},
      {kKeySI, std::to_string(c.category)},
      {kKeySI2, std::to_string(c.subCategory)},
      {kKeyMaxP, c.maxPrice},
      {kKeyMinP, c.minPrice},
      {kKeyPP, Digit(c.payPal)},
      {kKeyNW, Digit(c.newWindow)},
      {kKeyLOI, std::to_string(c.listingEnd)},
      {kKeyGIF, Digit(c.getItFast)},
      {kKeyRPP, std::to_string(c.resultsPerPage)},
  };
}

SearchCriteria ApplyStoredValues(const std::function<std::string(std::string_view key)>& read) {
  SearchCriteria c;
  // Read in the stored key order; SI2 depends on the list SI leaves behind.
  c.phrase = read(kKeySF);
  c.titleDesc = StoredCheck(read(kKeySTD));
  c.auctionType = StoredPosition(read(kKeyAT), 0, LastPosition(kAuctionTypes)).value_or(0);
  c.sortOrder = StoredPosition(read(kKeySO), 0, LastPosition(kSortOptions)).value_or(0);

  // The category lists have no upper bound of their own; a position past the
  // end (only a hand-edited file has one) is as unusable as a word.
  const auto topCount = static_cast<int>(catalog::TopLevelCategories().size());
  if (const auto cat = StoredPosition(read(kKeySI), 0, kNoUpperBound); cat && *cat < topCount) {
    c.category = *cat;
  }
  // What the category change leaves: the header of the refilled list for a
  // real category, an empty list for "All Categories".
  const int subCount = catalog::SubCategoryCount(c.category);
  c.subCategory = subCount > 0 ? 0 : -1;
  if (const auto sub = StoredPosition(read(kKeySI2), 1, kNoUpperBound); sub && *sub < subCount) {
    c.subCategory = *sub;
  }

  c.maxPrice = read(kKeyMaxP);
  c.minPrice = read(kKeyMinP);
  c.payPal = StoredCheck(read(kKeyPP));
  c.newWindow = StoredCheck(read(kKeyNW));
  c.listingEnd = StoredPosition(read(kKeyLOI), 0, LastPosition(kDisplayHours)).value_or(0);
  c.getItFast = StoredCheck(read(kKeyGIF));
  c.resultsPerPage =
      StoredPosition(read(kKeyRPP), 0, LastPosition(kPageResults)).value_or(kInitialPageResults);
  return c;
}

}  // namespace velora::search
