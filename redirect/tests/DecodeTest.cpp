// Decoding a redirect address into the query's pairs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Text.h"
#include "catalog/Categories.h"
#include "redirect/Redirect.h"
#include "redirect/tests/Support.h"
#include "search/OptionLists.h"

namespace velora::redirect {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using testing::Composed;

Pairs Decoded(std::string_view address) {
  const auto decoded = DecodeRedirect(address);
  EXPECT_TRUE(decoded) << address << ": " << decoded.error;
  return decoded ? decoded.value->pairs : Pairs{};
}

// The pairs a composed query says, read without the decoder: split on "|",
// the phrase's stand-in back to "|", the prices' own escape of "-" undone.
Pairs PairsOfQuery(const std::string& query) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char c : query) {
    if (c == '|') {
      pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  pieces.push_back(piece);
  Pairs pairs;
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
    std::string value = pieces[i + 1];
    if (pieces[i] == "SF") {
      for (char& c : value) c = c == '\x01' ? '|' : c;
    }
    if ((pieces[i] == "MaxP" || pieces[i] == "MinP") && value.rfind("%2D", 0) == 0) value = "-" + value.substr(3);
    pairs.emplace_back(pieces[i], value);
  }
  return pairs;
}

void ExpectRoundTrip(const search::SearchCriteria& c, const search::StoredLocation& location = {}) {
  const auto composed = search::ComposeSearch(c, location, testing::kHost);
  ASSERT_TRUE(composed);
  EXPECT_EQ(Decoded(composed->address), PairsOfQuery(composed->query)) << composed->address;
}

TEST(DecodeRedirectTest, WorkedExamples) {
  EXPECT_EQ(Decoded("http://redirect.test/eb/eb.asp?v=1.0&encvar=SF%7Cred+shoes%7CSTD%7C1%7CAT%7C1%7CSO%7C2%7CSI%"
                    "7C20081%7CMaxP%7C24%7CMinP%7C10%7CPP%7C0%7CRPP%7C50%7CGIF%7C0"),
            (Pairs{{"SF", "red shoes"},
                   {"STD", "1"},
                   {"AT", "1"},
                   {"SO", "2"},
                   {"SI", "20081"},
                   {"MaxP", "24"},
                   {"MinP", "10"},
                   {"PP", "0"},
                   {"RPP", "50"},
                   {"GIF", "0"}}));
  EXPECT_EQ(Decoded("SF%7Clamp%01shade%7CSTD%7C0%7CAT%7C0%7CSO%7C0%7CSI%7C%2D1%7CPP%7C1%7CLOI%7C6%7CLOC%7C15%7CRPP%"
                    "7C100%7CGIF%7C1"),
            (Pairs{{"SF", "lamp|shade"},
                   {"STD", "0"},
                   {"AT", "0"},
                   {"SO", "0"},
                   {"SI", "-1"},
                   {"PP", "1"},
                   {"LOI", "6"},
                   {"LOC", "15"},
                   {"RPP", "100"},
                   {"GIF", "1"}}));
}

TEST(DecodeRedirectTest, AddressTargetQueryAndValueAgree) {
  const Pairs expected{{"SF", "a b"}, {"MaxP", "-5"}};
  for (const char* form : {"http://h:1/eb/eb.asp?v=1.0&encvar=SF%7Ca+b%7CMaxP%7C%252D5",
                           "HTTPS://h/eb/eb.asp?encvar=SF%7Ca+b%7CMaxP%7C%252D5&v=1.0#top",
                           "/eb/eb.asp?v=1.0&x=1&encvar=SF%7Ca+b%7CMaxP%7C%252D5",
                           "v=1.0&encvar=SF%7Ca+b%7CMaxP%7C%252D5", "  SF%7Ca+b%7CMaxP%7C%252D5  "}) {
    EXPECT_EQ(Decoded(form), expected) << form;
  }
}

TEST(DecodeRedirectTest, KeysAndValues) {
  struct Case {
    const char* encvar;
    Pairs expected;
  };
  const Case cases[] = {
      // Unknown keys go, the first of a repeated key stays; SI2 and NW are never sent.
      {"SF%7Ca%7CXX%7C9%7CSF%7Cb%7CSI2%7C3%7CNW%7C1", {{"SF", "a"}}},
      {"AT%7C2%7CAT%7C3", {{"AT", "2"}}},
      // "+" is a space; an escaped "+" and "%" stay themselves.
      {"SF%7C1%2B1%3D2+100%25", {{"SF", "1+1=2 100%"}}},
      // Windows-1252 bytes, and UTF-8 for what the code page lacks.
      {"SF%7Ccaf%E9+%80+%99+%9F", {{"SF", "café € ™ Ÿ"}}},
      {"SF%7C%E4%B8%AD%E6%96%87+%CE%95", {{"SF", "中文 Ε"}}},
      // UTF-8 of a character the code page holds is read byte by byte, as the
      // encoder would have written that character as one byte.
      {"SF%7C%C3%A9", {{"SF", "Ã©"}}},
      // A byte that starts no valid sequence is its code-page character.
      {"SF%7C%E4%B8", {{"SF", "ä¸"}}},
      {"SF%7C%81%8D", {{"SF", "\u0081\u008D"}}},
      // Prices are decoded twice; an unencoded price is fine too.
      {"MinP%7C%252D5%7CMaxP%7C7", {{"MinP", "-5"}, {"MaxP", "7"}}},
      // The location is sent as stored, whatever it holds.
      {"LOC%7C%7CRPP%7C25", {{"LOC", ""}, {"RPP", "25"}}},
      {"LOC%7Cabc", {{"LOC", "abc"}}},
      {"SF%7C", {{"SF", ""}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(c.encvar), c.expected) << c.encvar;
}

TEST(DecodeRedirectTest, MalformedInputSaysWhatIsWrong) {
  struct Case {
    const char* input;
    const char* words;  // part of the message
  };
  const Case cases[] = {
      {"", "empty"},
      {"   ", "empty"},
      {"http://h/eb/eb.asp?v=1.0", "no encvar"},
      {"http://h/eb/eb.asp", "no version"},
      {"http://h/eb/eb.asp?encvar=SF%7Ca", "no version"},
      {"http://h/eb/eb.asp?v=2.0&encvar=SF%7Ca", "version “2.0”"},
      {"http://h/eb/eb.asp?v=&encvar=SF%7Ca", "version “”"},
      {"http://h/eb/eb.asp?v=1.0&encvar=SF%7Ca&encvar=SF%7Cb", "“encvar” more than once"},
      {"http://h/eb/eb.asp?v=1.0&v=1.0&encvar=SF%7Ca", "“v” more than once"},
      {"http://h/eb/eb.asp?v=1.0&encvar=", "empty"},
      {"SF", "key “SF”, which has no value"},
      {"SF%7Ca%7CSTD", "key “STD”, which has no value"},
      {"SF%7Ca%ZZ", "“%ZZ” is not a valid percent escape"},
      {"SF%7Ca%4", "“%4” is not a valid percent escape"},
      {"SF%7Ca%", "“%” is not a valid percent escape"},
      {"SI%7Cabc", "category id “abc” is not a whole number"},
      {"SI%7C99999999999", "category id “99999999999” is not a whole number"},
      {"AT%7C", "auction type “” is not a whole number"},
      {"RPP%7C+50", "results-per-page number “ 50” is not a whole number"},
      {"MaxP%7C24%2E5", "maximum price “24.5” is not a whole number"},
      {"MinP%7C%25Z1", "minimum price cannot be read"},
      {"STD%7C%01", "“?” is not a whole number"},
      // A lone last key is what is reported, even after a wrong value.
      {"SI%7Cabc%7CSTD", "key “STD”, which has no value"},
      {"MaxP%7C%25Z1%7CSF%7Ca%01b%7CAT", "key “AT”, which has no value"},
      {"SI%7C2147483648", "category id “2147483648” is not a whole number"},
      {"SI%7C-2147483649", "category id “-2147483649” is not a whole number"},
      {"SI%7C-", "category id “-” is not a whole number"},
      {"MaxP%7C%2D%2D1", "maximum price “--1” is not a whole number"},
  };
  for (const auto& c : cases) {
    const auto decoded = DecodeRedirect(c.input);
    EXPECT_FALSE(decoded) << c.input;
    EXPECT_NE(decoded.error.find(c.words), std::string::npos) << c.input << " -> " << decoded.error;
  }
}

TEST(DecodeRedirectTest, NumbersAtTheEdgesOfTheRange) {
  EXPECT_EQ(Decoded("SI%7C-2147483648%7CAT%7C0001%7CMaxP%7C%2D0%7CMinP%7C00002147483647%7CLOC%7C-1"),
            (Pairs{{"SI", "-2147483648"}, {"AT", "0001"}, {"MaxP", "0"}, {"MinP", "2147483647"}, {"LOC", "-1"}}));
}

TEST(DecodeRedirectTest, RoundTripOverEveryListPosition) {
  search::SearchCriteria base;
  base.phrase = "x";
  for (int p = -1; p < static_cast<int>(search::kAuctionTypes.size()); ++p) {
    auto c = base;
    c.auctionType = p;
    ExpectRoundTrip(c);
  }
  for (int p = -1; p < static_cast<int>(search::kSortOptions.size()); ++p) {
    auto c = base;
    c.sortOrder = p;
    ExpectRoundTrip(c);
  }
  for (int p = -1; p < static_cast<int>(search::kDisplayHours.size()); ++p) {
    auto c = base;
    c.listingEnd = p;
    ExpectRoundTrip(c);
  }
  for (int p = -1; p < static_cast<int>(search::kPageResults.size()); ++p) {
    auto c = base;
    c.resultsPerPage = p;
    ExpectRoundTrip(c);
  }
  for (const auto& location : search::kLocations) {
    const std::string code = std::to_string(location.itemData);
    ExpectRoundTrip(base, {"0", code});
  }
  auto flags = base;
  flags.titleDesc = flags.payPal = flags.getItFast = flags.newWindow = true;
  flags.minPrice = "-5";
  flags.maxPrice = "2147483647";
  ExpectRoundTrip(flags);
}

TEST(DecodeRedirectTest, RoundTripOverEveryCatalogueEntry) {
  const auto top = catalog::TopLevelCategories();
  for (int cat = 0; cat < static_cast<int>(top.size()); ++cat) {
    for (int sub = -1; sub < catalog::SubCategoryCount(cat); ++sub) {
      search::SearchCriteria c;
      c.category = cat;
      c.subCategory = sub;
      ExpectRoundTrip(c);
    }
  }
}

TEST(DecodeRedirectTest, RoundTripOfAwkwardPhrases) {
  for (const char* phrase : {"a|b||c|", "100% + 50%", "1+1", "%7C%01", "tab\tand more", "café naïve Ÿ € … ™",
                             "中文 Ελληνικά русский 😀", "SF|x|STD|1", "  padded  ", "", "\x7f~!@#$^&*()=?/\\\"'",
                             "a\xFF\xFE b"}) {
    search::SearchCriteria c;
    c.phrase = phrase;
    c.category = 1;
    const auto composed = search::ComposeSearch(c, {}, testing::kHost);
    ASSERT_TRUE(composed);
    const auto decoded = DecodeRedirect(composed->address);
    ASSERT_TRUE(decoded) << phrase << ": " << decoded.error;
    const std::string* sf = decoded.value->Find("SF");
    ASSERT_NE(sf, nullptr);
    std::string expected(TrimBlanks(phrase));
    // Bytes that were never UTF-8 come back as their code-page characters.
    if (expected == "a\xFF\xFE b") expected = "aÿþ b";
    EXPECT_EQ(*sf, expected) << phrase;
  }
}

}  // namespace
}  // namespace velora::redirect
