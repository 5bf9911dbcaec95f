/*
 * Runs a table of phrase, category and price combinations through both CheckSearch and CheckSave,
 * then compares every message with the exact text and style the user sees. Each row states the
 * search result and the save result side by side. A change to the shared price rule therefore
 * shows in both columns, while the phrase rule shows only in the search column.
 */
#include "search/Checks.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velora::search {
namespace {

struct CheckCase {
  const char* phrase;
  int category;
  const char* min;
  const char* max;
  CheckFailure search;
  CheckFailure save;
};

// GoogleTest finds this overload by argument lookup and names a failing row by its inputs instead
// of raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << "phrase [" << c.phrase << "] category " << c.category << " min [" << c.min << "] max [" << c.max << "]";
}

class ChecksTest : public ::testing::TestWithParam<CheckCase> {};

// Only the four checked fields are set; the rest keep SearchCriteria's defaults, which neither
// check reads.
TEST_P(ChecksTest, SearchAndSave) {
  const auto& p = GetParam();
  SearchCriteria c;
  c.phrase = p.phrase;
  c.category = p.category;
  c.minPrice = p.min;
  c.maxPrice = p.max;
  EXPECT_EQ(CheckSearch(c), p.search);
  EXPECT_EQ(CheckSave(c), p.save);
}

using F = CheckFailure;
// A blank-only phrase passes because emptiness is tested before any trimming. "-2147483648.5"
// rounds half to even to -2147483648 and "2147483647.4" to 2147483647, so both are in range, while
// "2147483647.5" rounds to 2147483648 and fails. "10" against " 10.0 " compares equal and passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChecksTest,
    ::testing::Values(
        // The phrase: only an empty box with no category chosen is refused.
        CheckCase{"", 0, "", "", F::Phrase, F::None}, CheckCase{"", 1, "", "", F::None, F::None},
        CheckCase{"  ", 0, "", "", F::None, F::None}, CheckCase{"", -1, "", "", F::Phrase, F::None},
        CheckCase{"", 0, "abc", "", F::Phrase, F::PriceFormat},  // phrase first
        // Format: blank or a whole number in 32 bits after rounding.
        CheckCase{"x", 0, "abc", "", F::PriceFormat, F::PriceFormat},
        CheckCase{"x", 0, "", "abc", F::PriceFormat, F::PriceFormat},
        CheckCase{"x", 0, "abc", "1", F::PriceFormat, F::PriceFormat},  // format before order
        CheckCase{"x", 0, "$5", "", F::PriceFormat, F::PriceFormat},
        CheckCase{"x", 0, "1,000", "", F::PriceFormat, F::PriceFormat},
        CheckCase{"x", 0, "3000000000", "", F::PriceFormat, F::PriceFormat},
        CheckCase{"x", 0, "", "2147483647.5", F::PriceFormat, F::PriceFormat},
        CheckCase{"x", 0, "-2147483648.5", "2147483647.4", F::None, F::None},
        CheckCase{"x", 0, "   ", "", F::None, F::None}, CheckCase{"x", 0, "-5", "", F::None, F::None},
        // Order: as numbers, before rounding, only with both prices.
        CheckCase{"x", 0, "5", "10", F::None, F::None},
        CheckCase{"x", 0, "10", "9.99", F::PriceOrder, F::PriceOrder},
        CheckCase{"x", 0, "10.4", "10.3", F::PriceOrder, F::PriceOrder},
        CheckCase{"x", 0, "10", " 10.0 ", F::None, F::None},
        CheckCase{"x", 0, "10", "   ", F::None, F::None}, CheckCase{"x", 0, "-5", "-6", F::PriceOrder, F::PriceOrder}));

// Texts are compared to the letter, CRLF breaks and double spaces included; the literals 64 and 16
// equal kStyleInformation and kStyleCritical.
TEST(MessagesTest, WordForWord) {
  const auto phrase = SearchCheckMessage(CheckFailure::Phrase);
  EXPECT_EQ(phrase.title, "Invalid Search Phrase");
  EXPECT_EQ(phrase.text,
            "Please enter a search phrase or a choose a category.  Chosing a category with no\r\n"
            "search phrase will display all auctions that match your other criteria.");
  EXPECT_EQ(phrase.style, kStyleInformation);

  const auto format = SearchCheckMessage(CheckFailure::PriceFormat);
  EXPECT_EQ(format.title, "Invalid Price Value");
  EXPECT_EQ(format.text, "Please enter numeric values only for minimum and maximum prices.");
  EXPECT_EQ(format.style, 64);
  const auto order = SearchCheckMessage(CheckFailure::PriceOrder);
  EXPECT_EQ(order.title, "Invalid Price Value");
  EXPECT_EQ(order.text, "The minimum price can not be greater than the maximum price.");

  const auto saveFormat = SaveCheckMessage(CheckFailure::PriceFormat);
  EXPECT_EQ(saveFormat.title, "Invalid Price Value");
  EXPECT_EQ(saveFormat.text,
            "Please enter numeric values only for minimum and maximum prices.\r\n\r\nSearch options not saved.");
  EXPECT_EQ(saveFormat.style, 64);
  EXPECT_EQ(SaveCheckMessage(CheckFailure::PriceOrder).text,
            "The minimum price can not be greater than the maximum price.\r\n\r\nSearch options not saved.");

  const auto failed = BrowserFailedMessage();
  EXPECT_EQ(failed.title, "Failed");
  EXPECT_EQ(failed.text, "Failed to open Velora search results.");
  EXPECT_EQ(failed.style, 16);

  const auto tooLong = SaveNameTooLongMessage();
  EXPECT_EQ(tooLong.title, "Save Error");
  EXPECT_EQ(tooLong.text, "Saved search option names can not be longer than 100 characters.");
  EXPECT_EQ(tooLong.style, kStyleCritical);
  const auto saved = DefaultsSavedMessage();
  EXPECT_EQ(saved.title, "Default Search Options");
  EXPECT_EQ(saved.text, "Default search options have been saved.");
  EXPECT_EQ(saved.style, kStyleInformation);

  // Only the search side's empty result is checked; SaveCheckMessage falls through to the same
  // empty message for both None and Phrase.
  EXPECT_TRUE(SearchCheckMessage(CheckFailure::None).text.empty());
}

}  // namespace
}  // namespace velora::search
