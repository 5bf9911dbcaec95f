// Reading a site search page or a redirect address back into a search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/Categories.h"
#include "redirect/Redirect.h"
#include "redirect/tests/Support.h"
#include "search/OptionLists.h"

namespace velora::redirect {
namespace {

using search::SearchCriteria;

ReadBack Read(std::string_view address) {
  auto read = ReadBackAddress(address);
  EXPECT_TRUE(read) << address << ": " << read.error;
  return read ? std::move(*read.value) : ReadBack{};
}

std::string SitePage(const SearchCriteria& c, const search::StoredLocation& location = {}) {
  const auto site = ResolveRedirect(testing::Composed(c, location), {});
  EXPECT_TRUE(site) << site.error;
  return site ? *site.value : std::string();
}

// A form that the site page carries whole: what the site has no filter for
// (PayPal, Get It Fast, the PayPal sorts, the new-window choice) at rest, and
// 25 results per page aside, which the site shows as 60 like 50.
std::vector<SearchCriteria> ExpressibleForms() {
  std::vector<SearchCriteria> forms;
  SearchCriteria base;
  base.phrase = "red shoes";
  forms.push_back(base);
  for (int p = 0; p < static_cast<int>(search::kAuctionTypes.size()); ++p) {
    auto c = base;
    c.auctionType = p;
    forms.push_back(c);
  }
  for (int p = -1; p <= 3; ++p) {
    auto c = base;
    c.sortOrder = p;
    forms.push_back(c);
  }
  for (int p = 0; p < static_cast<int>(search::kDisplayHours.size()); ++p) {
    auto c = base;
    c.listingEnd = p;
    forms.push_back(c);
  }
  for (int p = 1; p < static_cast<int>(search::kPageResults.size()); ++p) {
    auto c = base;
    c.resultsPerPage = p;
    forms.push_back(c);
  }
  const auto top = catalog::TopLevelCategories();
  for (int cat = 0; cat < static_cast<int>(top.size()); ++cat) {
    const int count = catalog::SubCategoryCount(cat);
    for (int sub = cat == 0 ? -1 : 0; sub < (cat == 0 ? 0 : count); ++sub) {
      auto c = base;
      c.phrase.clear();
      c.category = cat;
      c.subCategory = sub;
      forms.push_back(c);
    }
  }
  for (const char* phrase : {"a|b", "100% + 50%", "1+1=2", "café naïve Ÿ €", "中文 Ελληνικά 😀", "a&b#c?d/e"}) {
    auto c = base;
    c.phrase = phrase;
    forms.push_back(c);
  }
  auto all = base;
  all.titleDesc = true;
  all.auctionType = 3;
  all.sortOrder = 3;
  all.category = 8;
  all.subCategory = 11;
  all.minPrice = "0";
  all.maxPrice = "2147483647";
  all.listingEnd = 7;
  all.resultsPerPage = 3;
  forms.push_back(all);
  return forms;
}

TEST(ReadBackTest, SitePageOfAFormReadsBackAsThatForm) {
  for (const auto& c : ExpressibleForms()) {
    const std::string site = SitePage(c);
    const ReadBack read = Read(site);
    EXPECT_EQ(read.criteria, c) << site;
    EXPECT_TRUE(read.leftOut.empty()) << site << ": " << read.leftOut.front();
  }
}

TEST(ReadBackTest, RedirectAddressOfAFormReadsBackAsThatForm) {
  // The redirect address carries more than the site page: PayPal, Get It
  // Fast, every sort order, 25 results per page.
  auto forms = ExpressibleForms();
  SearchCriteria more;
  more.phrase = "x";
  more.payPal = more.getItFast = true;
  more.resultsPerPage = 0;
  for (int p = -1; p < static_cast<int>(search::kSortOptions.size()); ++p) {
    more.sortOrder = p;
    forms.push_back(more);
  }
  more.auctionType = -1;
  more.minPrice = "-5";
  forms.push_back(more);
  for (const auto& c : forms) {
    const std::string address = testing::Composed(c);
    const ReadBack read = Read(address);
    EXPECT_EQ(read.criteria, c) << address;
    EXPECT_TRUE(read.leftOut.empty()) << address;
  }
}

TEST(ReadBackTest, LocationComesBackApart) {
  SearchCriteria c;
  c.phrase = "x";
  for (const auto& location : search::kLocations) {
    const search::StoredLocation stored{"0", std::to_string(location.itemData)};
    EXPECT_EQ(Read(testing::Composed(c, stored)).location, location.itemData);
    // The site knows four of them; APO/FPO goes there as the United States.
    const auto fromSite = Read(SitePage(c, stored)).location;
    if (location.itemData == -15) {
      EXPECT_FALSE(fromSite.has_value());
    } else {
      EXPECT_EQ(fromSite, location.itemData == 225 ? 1 : location.itemData);
    }
  }
  EXPECT_EQ(LocationName(15), "Australia");
  EXPECT_EQ(LocationName(77), "location 77");
}

TEST(ReadBackTest, TheSiteAddressOfTheIssue) {
  const ReadBack read = Read("https://www.ebay.com/sch/i.html?_nkw=red+shoes&_sacat=20081&LH_Auction=1&_sop=15");
  SearchCriteria expected;
  expected.phrase = "red shoes";
  expected.category = 1;
  expected.subCategory = 0;
  expected.auctionType = 1;
  expected.sortOrder = 2;
  EXPECT_EQ(read.criteria, expected);
  EXPECT_TRUE(read.leftOut.empty());
}

TEST(ReadBackTest, SiteAddressesFromTheWild) {
  struct Case {
    const char* address;
    std::vector<std::string> leftOut;  // parts of each expected entry, in order
    int category = 0;
    int subCategory = -1;
    int resultsPerPage = search::kInitialPageResults;
  };
  const Case cases[] = {
      // The site's orders the form lacks, by the site's name when it has one.
      {"https://www.ebay.com/sch/i.html?_nkw=x&_sop=12", {"sort order “Best Match”"}},
      {"https://www.ebay.com/sch/i.html?_nkw=x&_sop=7", {"sort order “Distance: nearest first”"}},
      {"https://www.ebay.com/sch/i.html?_nkw=x&_sop=99", {"sort order “99”"}},
      // A repeated parameter: the first one counts, the rest say nothing.
      {"https://www.ebay.com/sch/i.html?_nkw=x&_nkw=y&_sop=12&_sop=1&_sop=7&_ipg=240&_ipg=25",
       {"sort order “Best Match”"}, 0, -1, 3},
      {"https://www.ebay.com/sch/i.html?_nkw=x&_sacat=123456789", {"category 123456789"}},
      {"https://www.ebay.com/sch/i.html?_nkw=x&LH_Sold=1&LH_Complete=1", {"sold items only"}},
      {"https://www.ebay.com/sch/i.html?_nkw=x&LH_FS=1&_pgn=2", {"“LH_FS=1”", "“_pgn=2”"}},
      {"https://www.ebay.com/sch/i.html?_nkw=x&LH_Auction=1&LH_BIN=1", {"Buy It Now only as well as auctions only"}},
      {"https://www.ebay.com/sch/i.html?_nkw=x&LH_Time=1&_ftrt=901&_ftrv=6", {"within “6” hours"}},
      {"https://www.ebay.com/sch/i.html?_nkw=x&LH_AvailTo=1&_saact=77", {"location “77”"}},
      {"https://www.ebay.com/sch/i.html?_nkw=x&_udlo=cheap", {"minimum price “cheap”"}},
      {"https://www.ebay.de/sch/i.html?_nkw=x", {"the site www.ebay.de"}},
      {"https://m.ebay.com/sch/i.html?_nkw=x", {}},
      // Tracking and the site's echo of the search say nothing.
      {"https://www.ebay.com/sch/i.html?_from=R40&_trksid=p2380057&_nkw=x&_odkw=y&_osacat=0&rt=nc&mkevt=1", {}},
      // The category in the path, the site's other spelling; _sacat wins over it.
      {"https://www.ebay.com/sch/Antiques/20081/i.html?_nkw=x", {}, 1, 0},
      {"https://www.ebay.com/sch/Art/550/i.html?_nkw=x&_sacat=37903", {}, 1, 1},
      // Retired ids come back as the ones the lists hold.
      {"https://www.ebay.com/sch/i.html?_nkw=x&_sacat=172008", {}, 18, 0},
      {"https://www.ebay.com/sch/i.html?_nkw=x&_sacat=888", {}, 27, 0},
      // Page sizes to the nearest.
      {"https://www.ebay.com/sch/i.html?_nkw=x&_ipg=240", {}, 0, -1, 3},
      {"https://www.ebay.com/sch/i.html?_nkw=x&_ipg=120", {}, 0, -1, 2},
      {"https://www.ebay.com/sch/i.html?_nkw=x&_ipg=10", {}, 0, -1, 0},
      {"https://www.ebay.com/sch/i.html?_nkw=x&_ipg=75", {}, 0, -1, 1},
      {"https://www.ebay.com/sch/i.html?_nkw=x&_ipg=-3", {"page size “-3”"}},
  };
  for (const auto& c : cases) {
    const ReadBack read = Read(c.address);
    ASSERT_EQ(read.leftOut.size(), c.leftOut.size()) << c.address;
    for (std::size_t i = 0; i < c.leftOut.size(); ++i) {
      EXPECT_NE(read.leftOut[i].find(c.leftOut[i]), std::string::npos) << c.address << ": " << read.leftOut[i];
    }
    EXPECT_EQ(read.criteria.phrase, "x") << c.address;
    EXPECT_EQ(read.criteria.category, c.category) << c.address;
    EXPECT_EQ(read.criteria.subCategory, c.subCategory) << c.address;
    EXPECT_EQ(read.criteria.resultsPerPage, c.resultsPerPage) << c.address;
  }
}

TEST(ReadBackTest, LongPhraseIsCutWithANote) {
  const std::string phrase(120, 'a');
  const ReadBack read = Read("https://www.ebay.com/sch/i.html?_nkw=" + phrase);
  EXPECT_EQ(read.criteria.phrase, phrase.substr(0, 100));
  ASSERT_EQ(read.leftOut.size(), 1u);
  EXPECT_NE(read.leftOut[0].find("first 100 characters"), std::string::npos);
}

TEST(ReadBackTest, RedirectValuesTheFormLacks) {
  const ReadBack read = Read(
      "http://h/eb/eb.asp?v=1.0&encvar=" + Module_Safe::UrlEncode("SF|x|STD|2|AT|9|SO|-2|SI|5|LOI|8|LOC|abc|PP|1"));
  ASSERT_EQ(read.leftOut.size(), 6u);
  EXPECT_NE(read.leftOut[0].find("titles-and-descriptions choice 2"), std::string::npos);
  EXPECT_NE(read.leftOut[1].find("auction type 9"), std::string::npos);
  EXPECT_NE(read.leftOut[2].find("sort order -2"), std::string::npos);
  EXPECT_NE(read.leftOut[3].find("category 5"), std::string::npos);
  EXPECT_NE(read.leftOut[4].find("listing-ending choice 8"), std::string::npos);
  EXPECT_NE(read.leftOut[5].find("location “abc”"), std::string::npos);
  EXPECT_TRUE(read.criteria.payPal);
  EXPECT_EQ(read.criteria.auctionType, search::kInitialAuctionType);
}

TEST(ReadBackTest, WhatIsTakenForAnAddress) {
  struct Case {
    const char* text;
    bool address;
  };
  const Case cases[] = {
      {"https://www.ebay.com/sch/i.html?_nkw=x", true},
      {"  http://ebay.com/sch/i.html  ", true},
      {"https://www.ebay.co.uk/sch/Stuff/123/i.html?_nkw=x", true},
      {"HTTPS://WWW.EBAY.DE/sch/i.html#x", true},
      {"https://m.ebay.com.au/sch/i.html", true},
      {"https://befr.ebay.be/sch/i.html", true},
      {"https://www.ebay.com.:443/sch/i.html", true},
      {"http://127.0.0.1:8480/eb/eb.asp?v=1.0&encvar=SF%7Cx", true},
      {"http://h/EB/EB.ASP?encvar=", true},
      {"red shoes", false},
      {"www.ebay.com/sch/i.html?_nkw=x", false},
      {"ftp://www.ebay.com/sch/i.html", false},
      {"javascript:alert(1)//www.ebay.com/sch/i.html", false},
      {"https://www.ebay.com/itm/12345", false},
      {"https://www.ebay.com/sch//i.html", false},
      {"https://www.ebay.com/sch/i.html?_nkw=x and more", false},
      {"http://h/eb/eb.asp?v=1.0", false},
      {"http://h/eb/eb.aspx?v=1.0&encvar=x", false},
      // Only ebay. and one of the site's country domains, bare or after one label.
      {"https://ebay.evil.example/sch/i.html", false},
      {"https://shop.ebay.attacker.com/sch/i.html", false},
      {"https://ebay.co/sch/i.html", false},
      {"https://a.b.ebay.com/sch/i.html", false},
      {"https://www.ebay.com.evil.example/sch/i.html", false},
      {"https://notebay.com/sch/i.html", false},
      {"https://-x.ebay.com/sch/i.html", false},
      {"https://www.ebay.comm/sch/i.html", false},
      // Read as a browser reads it: "\" is "/", and what stands before "@" is
      // user information, so these go to evil.example.
      {"https://evil.example\\@www.ebay.com/sch/i.html", false},
      {"https://www.ebay.com@evil.example/sch/i.html", false},
      {"https://www.ebay.com:443@evil.example/sch/i.html", false},
      {"https://evil.example?@www.ebay.com/sch/i.html", false},
      {"https://evil.example#@www.ebay.com/sch/i.html", false},
      {"https://www.ebay.com#@evil.example/sch/i.html", false},
      {"https:///evil.example/www.ebay.com/sch/i.html", false},
      // ... and these go to the site.
      {"https://evil.example@www.ebay.com/sch/i.html", true},
      {"https://www.ebay.com\\sch\\i.html?_nkw=x", true},
      {"https:\\\\www.ebay.com/sch/i.html", true},
      {"https:www.ebay.com/sch/i.html", true},
      {"https://www.ebay.com/itm/../sch/./i.html", true},
      {"https://www.ebay.com/sch/%2E%2e/itm/i.html", false},
      {"http://h\\eb\\eb.asp?v=1.0&encvar=x", true},
      {"http://h/eb/eb.asp#?v=1.0&encvar=x", false},
      // A host a browser would decode or convert first, a port it refuses.
      {"https://www.%65bay.com/sch/i.html", false},
      {"https://www.ebay.com:65536/sch/i.html", false},
      {"https://[::1]/eb/eb.asp?encvar=x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSearchAddress(c.text), c.address) << c.text;
}

TEST(ReadBackTest, MalformedAddressesSayWhatIsWrong) {
  struct Case {
    const char* address;
    const char* words;
  };
  const Case cases[] = {
      {"", "not a web address"},
      {"red shoes", "not a web address"},
      {"https://www.ebay.com/itm/1", "neither"},
      {"https://www.ebay.com/sch/i.html?_nkw=%E", "not a valid percent escape"},
      {"https://www.ebay.com/sch/i.html?%zz=1", "not a valid percent escape"},
      {"http://h/eb/eb.asp?v=1.0", "no encvar"},
      {"http://h/eb/eb.asp?v=9&encvar=SF%7Cx", "version “9”"},
      {"http://h/eb/eb.asp?v=1.0&encvar=SI%7Cx", "category id “x”"},
      {"https://evil.example\\@www.ebay.com/sch/i.html?_nkw=x", "neither"},
  };
  for (const auto& c : cases) {
    const auto read = ReadBackAddress(c.address);
    EXPECT_FALSE(read) << c.address;
    EXPECT_NE(read.error.find(c.words), std::string::npos) << c.address << " -> " << read.error;
  }
}

TEST(ReadBackTest, AddressesOver64KiBAreRefusedUnread) {
  const std::string head = "https://www.ebay.com/sch/i.html?_nkw=x&";
  // Filled up to the limit with parameters the form lacks.
  std::string address = head;
  for (int i = 0; address.size() < kMaxAddressBytes - 10; ++i) address += "f" + std::to_string(i) + "=1&";
  address.resize(kMaxAddressBytes, 'z');
  const auto atLimit = ReadBackAddress("  " + address + " ");
  ASSERT_TRUE(atLimit) << atLimit.error;
  EXPECT_EQ(atLimit.value->criteria.phrase, "x");
  EXPECT_GT(atLimit.value->leftOut.size(), 5000U);

  address += "z";
  EXPECT_TRUE(IsSearchAddress(address));  // so a paste of it is answered
  const auto over = ReadBackAddress(address);
  EXPECT_FALSE(over);
  EXPECT_EQ(over.error, "This address is 65 KiB long; Velora reads search addresses of at most 64 KiB.");
}

}  // namespace
}  // namespace velora::redirect
