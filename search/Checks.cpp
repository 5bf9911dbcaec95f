#include "search/Checks.h"

#include <optional>

#include "base/Numeric.h"

namespace velora::search {

namespace {

constexpr const char* kPriceTitle = "Invalid Price Value";
constexpr const char* kPriceFormatText = "Please enter numeric values only for minimum and maximum prices.";
constexpr const char* kPriceOrderText = "The minimum price can not be greater than the maximum price.";
constexpr const char* kNotSavedSuffix = "\r\n\r\nSearch options not saved.";

bool IsBlank(const std::string& price) { return TrimBlanks(price).empty(); }

// A price is sent as a whole number in 32 bits, so that is what a usable
// price is; one that is numeric but too large fails here rather than later.
bool PriceUsable(const std::string& price) { return IsBlank(price) || ToWholeNumber(price).has_value(); }

CheckFailure CheckPrices(const SearchCriteria& c) {
  if (!PriceUsable(c.minPrice) || !PriceUsable(c.maxPrice)) return CheckFailure::PriceFormat;
  if (!IsBlank(c.minPrice) && !IsBlank(c.maxPrice)) {
    // Compared as written, before rounding: 10 against 9.99 is refused even
    // though both would be sent as 10.
    const auto min = ParseNumber(c.minPrice);
    const auto max = ParseNumber(c.maxPrice);
    if (min && max && *min > *max) return CheckFailure::PriceOrder;
  }
  return CheckFailure::None;
}

}  // namespace

CheckFailure CheckSearch(const SearchCriteria& c) {
  // Blanks count as a phrase here; only a truly empty box with no category
  // chosen is refused (-1 cannot come from the list, but would search
  // everything just the same).
  if (c.phrase.empty() && c.category <= 0) return CheckFailure::Phrase;
  return CheckPrices(c);
}

CheckFailure CheckSave(const SearchCriteria& c) { return CheckPrices(c); }

Message SearchCheckMessage(CheckFailure failure) {
  switch (failure) {
    case CheckFailure::Phrase:
      return {"Invalid Search Phrase",
              "Please enter a search phrase or a choose a category.  Chosing a category with no\r\n"
              "search phrase will display all auctions that match your other criteria.",
              kStyleInformation};
    case CheckFailure::PriceFormat:
      return {kPriceTitle, kPriceFormatText, kStyleInformation};
    case CheckFailure::PriceOrder:
      return {kPriceTitle, kPriceOrderText, kStyleInformation};
    case CheckFailure::None:
      break;
  }
  return {"", "", kStyleInformation};
}

Message SaveCheckMessage(CheckFailure failure) {
  switch (failure) {
    case CheckFailure::PriceFormat:
      return {kPriceTitle, std::string(kPriceFormatText) + kNotSavedSuffix, kStyleInformation};
    case CheckFailure::PriceOrder:
      return {kPriceTitle, std::string(kPriceOrderText) + kNotSavedSuffix, kStyleInformation};
    case CheckFailure::Phrase:  // saving makes no phrase check
    case CheckFailure::None:
      break;
  }
  return {"", "", kStyleInformation};
}

Message BrowserFailedMessage() { return {"Failed", "Failed to open Velora search results.", kStyleCritical}; }

Message SaveNameTooLongMessage() {
  return {"Save Error", "Saved search option names can not be longer than 100 characters.", kStyleCritical};
}

Message DefaultsSavedMessage() {
  return {"Default Search Options", "Default search options have been saved.", kStyleInformation};
}

}  // namespace velora::search
