/*
 * Pins down the exact query and address ComposeSearch builds from a criteria record and a stored
 * location. It also tests UrlEncode byte by byte and over every Unicode scalar value, and
 * RedirectHost's choice between the environment and the build-time default. Most cases compare one
 * slice of the query, so each test fixes a single rule.
 */
#include "search/Query.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "base/CodePage.h"

#ifdef _WIN32
// Windows' C runtime has no setenv; there an empty value removes the variable.
static int setenv(const char* name, const char* value, int) {
  return _putenv_s(name, value);
}
static int unsetenv(const char* name) {
  return _putenv_s(name, "");
}
#endif

namespace velora::search {
namespace {

// The port shows that the host is pasted into the address verbatim.
constexpr std::string_view kHost = "redirect.test:8080";
const std::string kBase = "http://redirect.test:8080/eb/eb.asp?v=1.0&encvar=";

// A nullopt fails the test here and returns an empty result, so the caller's comparisons fail too
// instead of reading an empty optional.
ComposedSearch Compose(const SearchCriteria& c, const StoredLocation& loc = {}) {
  auto result = ComposeSearch(c, loc, kHost);
  EXPECT_TRUE(result.has_value());
  return result.value_or(ComposedSearch{});
}

// MaxP "24.50" is sent as 24, the half rounding to the even neighbour. subCategory 0 is a header,
// so SI carries the top-level identifier. LOI is absent because listingEnd is 0, and LOC is absent
// because the location index is empty.
TEST(ComposeSearchTest, FirstWorkedExample) {
  SearchCriteria c;
  c.phrase = "red shoes";
  c.titleDesc = true;
  c.category = 1;  // Antiques
  c.subCategory = 0;
  c.auctionType = 1;
  c.sortOrder = 2;
  c.minPrice = "10";
  c.maxPrice = "24.50";
  c.listingEnd = 0;
  c.resultsPerPage = 1;

  const auto s = Compose(c);
  EXPECT_EQ(s.query, "SF|red shoes|STD|1|AT|1|SO|2|SI|20081|MaxP|24|MinP|10|PP|0|RPP|50|GIF|0");
  EXPECT_EQ(s.address,
            kBase +
                "SF%7Cred+shoes%7CSTD%7C1%7CAT%7C1%7CSO%7C2%7CSI%7C20081%7CMaxP%7C24%7CMinP%7C10%7CPP%7C0%7CRPP%"
                "7C50%7CGIF%7C0");
}

// The "|" in the phrase becomes byte 1, escaped as %01. Category 0 sends SI -1, whose "-" is
// escaped as %2D. The numeric index "3" is what puts LOC 15 in the query.
TEST(ComposeSearchTest, SecondWorkedExample) {
  SearchCriteria c;
  c.phrase = "lamp|shade";
  c.payPal = true;
  c.getItFast = true;
  c.listingEnd = 6;      // "12 Hours"
  c.resultsPerPage = 2;  // "100"

  const auto s = Compose(c, {"3", "15"});
  EXPECT_EQ(s.query, std::string("SF|lamp\x01shade|STD|0|AT|0|SO|0|SI|-1|PP|1|LOI|6|LOC|15|RPP|100|GIF|1"));
  EXPECT_EQ(s.address, kBase +
                           "SF%7Clamp%01shade%7CSTD%7C0%7CAT%7C0%7CSO%7C0%7CSI%7C%2D1%7CPP%7C1%7CLOI%7C6%7CLOC%"
                           "7C15%7CRPP%7C100%7CGIF%7C1");
}

// rfind from position 0 tests for a prefix; only spaces are trimmed, so a tab stays in the phrase.
TEST(ComposeSearchTest, Phrase) {
  struct Case {
    std::string phrase;
    std::string sent;
  };
  const Case cases[] = {
      {"", "SF||STD|"},
      {"    ", "SF||STD|"},
      {"  a|b|  ", "SF|a\x01" "b\x01|STD|"},
      {"\tx ", "SF|\tx|STD|"},  // only blanks are trimmed
  };
  for (const auto& c : cases) {
    SearchCriteria criteria;
    criteria.phrase = c.phrase;
    EXPECT_EQ(Compose(criteria).query.rfind(c.sent, 0), 0u) << "[" << c.phrase << "]";
  }
}

// {1, 99} falls back to the top-level identifier. An out-of-range or negative category sends -1,
// because a 0 from the catalogue is never sent.
TEST(ComposeSearchTest, CategoryIdentifier) {
  struct Case {
    int category;
    int subCategory;
    std::string segment;
  };
  const Case cases[] = {
      {0, -1, "|SI|-1|"},      {1, 0, "|SI|20081|"},   {1, 16, "|SI|12|"},  {1, 3, "|SI|20082|"},
      {18, 0, "|SI|31411|"},   {10, 0, "|SI|1|"},      {4, 4, "|SI|118254|"},
      {1, 99, "|SI|20081|"},  // a position past the list names no subcategory
      {99, -1, "|SI|-1|"},     {-1, -1, "|SI|-1|"},
  };
  for (const auto& c : cases) {
    SearchCriteria criteria;
    criteria.category = c.category;
    criteria.subCategory = c.subCategory;
    EXPECT_NE(Compose(criteria).query.find(c.segment), std::string::npos) << c.category << "/" << c.subCategory;
  }
}

// "25.50" rounds up to 26 and "-0.5" to 0. A negative price is encoded once by AddPrice (%2D5) and
// again with the whole query, so its percent sign becomes %25 and the address holds %252D5.
// Blank-only text sends no segment.
TEST(ComposeSearchTest, Prices) {
  struct Case {
    std::string max;
    std::string min;
    std::string querySegments;  // what stands between SI and PP
    std::string addressSegments;
  };
  const Case cases[] = {
      {"24.50", "25.50", "|MaxP|24|MinP|26", "%7CMaxP%7C24%7CMinP%7C26"},
      {"-5", "", "|MaxP|%2D5", "%7CMaxP%7C%252D5"},
      {"", " 7 ", "|MinP|7", "%7CMinP%7C7"},
      {"   ", "", "", ""},
      {"-0.5", "0.4", "|MaxP|0|MinP|0", "%7CMaxP%7C0%7CMinP%7C0"},
      {"2147483647", "-2147483648", "|MaxP|2147483647|MinP|%2D2147483648",
       "%7CMaxP%7C2147483647%7CMinP%7C%252D2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max + " / " + c.min);
    SearchCriteria criteria;
    criteria.maxPrice = c.max;
    criteria.minPrice = c.min;
    const auto s = Compose(criteria);
    EXPECT_NE(s.query.find("|SI|-1" + c.querySegments + "|PP|"), std::string::npos) << s.query;
    EXPECT_NE(s.address.find("%7CSI%7C%2D1" + c.addressSegments + "%7CPP%7C"), std::string::npos) << s.address;
  }
}

// Out-of-range values, rounding past the 32-bit limit, words and exponent notation all make the
// whole composition fail.
TEST(ComposeSearchTest, PriceThatCannotBeSentComposesNothing) {
  for (const char* price : {"3000000000", "2147483647.5", "ten", "1e3"}) {
    SearchCriteria criteria;
    criteria.minPrice = price;
    EXPECT_FALSE(ComposeSearch(criteria, {}, kHost).has_value()) << price;
  }
}

// LOC depends only on whether the index is numeric: "" and "abc" drop it, " 0 " keeps it, and an
// empty code is still sent as LOC||. Results position 4 is past the list and -1 is typed text;
// both send 50.
TEST(ComposeSearchTest, ListingEndLocationAndResultsPerPage) {
  struct Case {
    int listingEnd;
    StoredLocation location;
    int resultsPerPage;
    int auctionType;
    std::string tail;  // from PP on
  };
  const Case cases[] = {
      {0, {}, 1, 0, "|PP|0|RPP|50|GIF|0"},
      {1, {}, 0, 0, "|PP|0|LOI|1|RPP|25|GIF|0"},
      {7, {}, 3, 0, "|PP|0|LOI|7|RPP|200|GIF|0"},
      {-1, {}, -1, 0, "|PP|0|RPP|50|GIF|0"},  // typed text in both lists
      {0, {"", "15"}, 4, 0, "|PP|0|RPP|50|GIF|0"},
      {0, {"abc", "15"}, 1, 0, "|PP|0|RPP|50|GIF|0"},
      {0, {"3", "15"}, 1, 0, "|PP|0|LOC|15|RPP|50|GIF|0"},
      {0, {" 0 ", "1"}, 1, 0, "|PP|0|LOC|1|RPP|50|GIF|0"},
      {0, {"2", ""}, 1, 0, "|PP|0|LOC||RPP|50|GIF|0"},
      {0, {"1", "-15"}, 1, 0, "|PP|0|LOC|-15|RPP|50|GIF|0"},
  };
  for (const auto& c : cases) {
    SearchCriteria criteria;
    criteria.listingEnd = c.listingEnd;
    criteria.resultsPerPage = c.resultsPerPage;
    const auto q = Compose(criteria, c.location).query;
    EXPECT_EQ(q.substr(q.find("|PP|")), c.tail) << q;
  }
  // Auction type and sort order are sent as held, even -1.
  SearchCriteria typed;
  typed.auctionType = -1;
  typed.sortOrder = -1;
  EXPECT_NE(Compose(typed).query.find("|AT|-1|SO|-1|"), std::string::npos);
  EXPECT_NE(Compose(SearchCriteria{}, {"1", "-15"}).address.find("%7CLOC%7C%2D15"), std::string::npos);
}

// An empty variable counts as unset. The variable is removed at the end so later tests see the
// build-time default.
TEST(RedirectTest, BaseAddressAndHost) {
  EXPECT_EQ(RedirectBaseAddress("example.org"), "http://example.org/eb/eb.asp?v=1.0");
  ASSERT_EQ(unsetenv("VELORA_REDIRECT_HOST"), 0);
  EXPECT_EQ(RedirectHost(), VELORA_REDIRECT_HOST);
  ASSERT_EQ(setenv("VELORA_REDIRECT_HOST", "", 1), 0);
  EXPECT_EQ(RedirectHost(), VELORA_REDIRECT_HOST);
  ASSERT_EQ(setenv("VELORA_REDIRECT_HOST", "127.0.0.1:9999", 1), 0);
  EXPECT_EQ(RedirectHost(), "127.0.0.1:9999");
  unsetenv("VELORA_REDIRECT_HOST");
}

// Rows cover ASCII punctuation, which is always escaped, even "-", "." and "~"; characters that
// Windows-1252 holds; U+0080, which it does not hold because "€" takes byte 0x80; and malformed
// UTF-8, such as overlong, surrogate and truncated sequences.
TEST(UrlEncodeTest, Table) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"AZaz09", "AZaz09"},
      {"red shoes", "red+shoes"},
      {"|", "%7C"},
      {"\x01", "%01"},
      {"\t", "%09"},
      {"-", "%2D"},
      {".", "%2E"},
      {"%", "%25"},
      {"+", "%2B"},
      {"~\x7F", "%7E%7F"},
      {std::string(1, '\0'), "%00"},
      {"caf\u00e9", "caf%E9"},
      {"\u20ac5", "%805"},
      {"\u2122", "%99"},
      {"\u0178\u017e\u0152", "%9F%9E%8C"},
      {"\u00a0\u00ff", "%A0%FF"},
      {"\u0081\u009d", "%81%9D"},  // the code page's unassigned bytes keep their own number
      // Outside the code page: each byte of the UTF-8 form.
      {"\u0080", "%C2%80"},
      {"\u4e2d", "%E4%B8%AD"},
      {"\U0001F600", "%F0%9F%98%80"},
      // Not well-formed UTF-8: each byte as it stands.
      {"\xe9t\xe9", "%E9t%E9"},
      {"\xc3", "%C3"},
      {"\xc0\xaf", "%C0%AF"},
      {"\xed\xa0\x80", "%ED%A0%80"},
      {"\xe4\xb8", "%E4%B8"},
  };
  for (const auto& c : cases) EXPECT_EQ(Module_Safe::UrlEncode(c.in), c.out) << c.in;
}

// Accepts letters, digits, "+" and "%" followed by two uppercase hex digits; any other character
// fails.
bool OnlyLettersDigitsPlusAndEscapes(const std::string& s) {
  auto hex = [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'); };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char ch = s[i];
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '+') continue;
    if (ch != '%' || i + 2 >= s.size() || !hex(s[i + 1]) || !hex(s[i + 2])) return false;
    i += 2;
  }
  return true;
}

// Over every character: the output alphabet holds, and the characters that
// take a single byte are exactly the 256 of the code page, each on its own byte.
TEST(UrlEncodeTest, EveryCharacterMapsOntoTheCodePageOrItsUtf8Bytes) {
  std::set<std::string> singleEscapes;
  int kept = 0;
  // Surrogates are skipped because they are not scalar values and have no well-formed UTF-8 form.
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string in;
    AppendUtf8(in, cp);
    const std::string out = Module_Safe::UrlEncode(in);
    ASSERT_TRUE(OnlyLettersDigitsPlusAndEscapes(out)) << static_cast<std::uint32_t>(cp) << " -> " << out;
    // One output character means a letter, digit or space was kept and three means a single
    // escape. Anything else must escape each UTF-8 byte, so its length is three times the input's.
    if (out.size() == 1) {
      ++kept;
    } else if (out.size() == 3) {
      EXPECT_TRUE(singleEscapes.insert(out).second) << "two characters share " << out;
    } else {
      ASSERT_EQ(out.size(), in.size() * 3) << static_cast<std::uint32_t>(cp);
    }
  }
  EXPECT_EQ(kept, 62 + 1);  // letters, digits and the space
  // Letters, digits and space take 63 of the 256 byte values, so each of the other 193 receives
  // exactly one character.
  EXPECT_EQ(singleEscapes.size(), 256u - 63u);
}

// A single byte of 0x80 or above is never well-formed UTF-8, so it is escaped as it stands;
// snprintf builds the expected "%XX".
TEST(UrlEncodeTest, EveryLoneByteIsEscaped) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string in(1, static_cast<char>(b));
    const std::string out = Module_Safe::UrlEncode(in);
    char expected[4];
    std::snprintf(expected, sizeof expected, "%%%02X", b);
    EXPECT_EQ(out, expected);
  }
}

}  // namespace
}  // namespace velora::search
