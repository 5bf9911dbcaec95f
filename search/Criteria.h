// SearchCriteria: the thirteen option values of one search, as the main
// window's controls hold them. Lists are held by position (-1 for none).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/OptionLists.h"

namespace velora::search {

struct SearchCriteria {
  std::string phrase;                              // SF, as typed
  bool titleDesc = false;                          // STD
  int auctionType = kInitialAuctionType;           // AT
  int sortOrder = kInitialSortOption;              // SO
  int category = 0;                                // SI, position in the top-level list
  int subCategory = -1;                            // SI2, -1 while the list is empty
  std::string maxPrice;                            // MaxP, as typed
  std::string minPrice;                            // MinP, as typed
  bool payPal = false;                             // PP
  bool newWindow = false;                          // NW
  int listingEnd = kInitialDisplayHours;           // LOI
  bool getItFast = false;                          // GIF
  int resultsPerPage = kInitialPageResults;        // RPP, position

  bool operator==(const SearchCriteria&) const = default;
};

// The thirteen key/value pairs as the options file stores them, in key order.
std::vector<std::pair<std::string_view, std::string>> StoredValues(const SearchCriteria& c);

// Reads a stored section (through `read`, which yields "" for a missing key)
// into a criteria record, with the fixed fallback of every key. The
// subcategory ends as the category change leaves it (0 for a real category,
// -1 for "All Categories") unless SI2 names a usable position (>= 1 and inside
// the refilled list). Positions beyond a list are unusable.
SearchCriteria ApplyStoredValues(const std::function<std::string(std::string_view key)>& read);

}  // namespace velora::search
