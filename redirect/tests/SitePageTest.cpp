// The site's search page for a query: one row per key and list position.
#include <gtest/gtest.h>

#include <string>

#include "redirect/Redirect.h"
#include "redirect/tests/Support.h"

namespace velora::redirect {
namespace {

const std::string kSite = "https://www.ebay.com/sch/i.html";

std::string Resolved(std::string_view address, const Settings& settings = {}) {
  const auto site = ResolveRedirect(address, settings);
  EXPECT_TRUE(site) << address << ": " << site.error;
  return site ? *site.value : std::string();
}

TEST(SiteAddressTest, WorkedExamples) {
  search::SearchCriteria first;
  first.phrase = "red shoes";
  first.titleDesc = true;
  first.category = 1;
  first.subCategory = 0;
  first.auctionType = 1;
  first.sortOrder = 2;
  first.minPrice = "10";
  first.maxPrice = "24.50";
  EXPECT_EQ(Resolved(testing::Composed(first)),
            kSite + "?_nkw=red+shoes&LH_TitleDesc=1&_sacat=20081&LH_Auction=1&_sop=15&_udlo=10&_udhi=24&_ipg=60");

  search::SearchCriteria second;
  second.phrase = "lamp|shade";
  second.payPal = true;
  second.getItFast = true;
  second.listingEnd = 6;
  second.resultsPerPage = 2;
  EXPECT_EQ(Resolved(testing::Composed(second, {"3", "15"})),
            kSite + "?_nkw=lamp%7Cshade&_sacat=0&_sop=1&LH_Time=1&_ftrt=901&_ftrv=12&LH_AvailTo=1&_saact=15&_ipg=120");
}

// Each row: a query of one key and value; the parameters of its page.
struct KeyCase {
  const char* segment;
  const char* parameters;
};

class SiteParameterTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SiteParameterTest, MapsTheValue) {
  const auto& c = GetParam();
  // Built as the program's query is built, then encoded as UrlEncode does.
  EXPECT_EQ(Resolved(Module_Safe::UrlEncode(c.segment)), kSite + c.parameters) << c.segment;
}

INSTANTIATE_TEST_SUITE_P(
    EveryKey, SiteParameterTest,
    ::testing::Values(
        KeyCase{"SF|", ""}, KeyCase{"SF|   ", ""}, KeyCase{"SF|  a b  ", "?_nkw=a+b"},
        KeyCase{"SF|café 中 ~-._", "?_nkw=caf%C3%A9+%E4%B8%AD+~-._"}, KeyCase{"SF|a&b=c#d+e", "?_nkw=a%26b%3Dc%23d%2Be"},
        KeyCase{"STD|0", ""}, KeyCase{"STD|1", "?LH_TitleDesc=1"},
        KeyCase{"AT|-1", ""}, KeyCase{"AT|0", ""}, KeyCase{"AT|1", "?LH_Auction=1"}, KeyCase{"AT|2", "?LH_BIN=1"},
        KeyCase{"AT|3", "?LH_Complete=1"}, KeyCase{"AT|4", ""},
        KeyCase{"SO|-1", ""}, KeyCase{"SO|0", "?_sop=1"}, KeyCase{"SO|1", "?_sop=10"}, KeyCase{"SO|2", "?_sop=15"},
        KeyCase{"SO|3", "?_sop=16"}, KeyCase{"SO|4", ""}, KeyCase{"SO|5", ""},
        KeyCase{"MinP|0", "?_udlo=0"}, KeyCase{"MinP|%2D5", ""}, KeyCase{"MaxP|2147483647", "?_udhi=2147483647"},
        KeyCase{"MaxP|%2D1", ""},
        KeyCase{"PP|1", ""}, KeyCase{"GIF|1", ""},
        KeyCase{"LOI|0", ""}, KeyCase{"LOI|1", "?LH_Time=1&_ftrt=901&_ftrv=1"},
        KeyCase{"LOI|2", "?LH_Time=1&_ftrt=901&_ftrv=2"}, KeyCase{"LOI|3", "?LH_Time=1&_ftrt=901&_ftrv=3"},
        KeyCase{"LOI|4", "?LH_Time=1&_ftrt=901&_ftrv=4"}, KeyCase{"LOI|5", "?LH_Time=1&_ftrt=901&_ftrv=5"},
        KeyCase{"LOI|6", "?LH_Time=1&_ftrt=901&_ftrv=12"}, KeyCase{"LOI|7", "?LH_Time=1&_ftrt=901&_ftrv=24"},
        KeyCase{"LOI|8", ""},
        KeyCase{"LOC|1", "?LH_AvailTo=1&_saact=1"}, KeyCase{"LOC|2", "?LH_AvailTo=1&_saact=2"},
        KeyCase{"LOC|3", "?LH_AvailTo=1&_saact=3"}, KeyCase{"LOC|15", "?LH_AvailTo=1&_saact=15"},
        KeyCase{"LOC|225", "?LH_AvailTo=1&_saact=1"}, KeyCase{"LOC|-15", ""}, KeyCase{"LOC|", ""},
        KeyCase{"LOC|abc", ""}, KeyCase{"LOC|77", ""},
        KeyCase{"RPP|25", "?_ipg=60"}, KeyCase{"RPP|50", "?_ipg=60"}, KeyCase{"RPP|100", "?_ipg=120"},
        KeyCase{"RPP|200", "?_ipg=240"}, KeyCase{"RPP|75", ""}));

TEST(SiteAddressTest, CategoryAndRemap) {
  struct Case {
    const char* si;
    const char* sacat;
  };
  const Case cases[] = {{"-1", "0"}, {"0", "0"}, {"20081", "20081"}, {"37903", "37903"}, {"31411", "172008"},
                        {"382", "888"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Resolved(std::string("SI%7C") + c.si), kSite + "?_sacat=" + c.sacat) << c.si;
  }
  Settings settings;
  settings.categoryRemap = {{20081, 1}};
  EXPECT_EQ(Resolved("SI%7C20081", settings), kSite + "?_sacat=1");
  EXPECT_EQ(Resolved("SI%7C31411", settings), kSite + "?_sacat=31411");
}

TEST(SiteAddressTest, PartnerParametersOnlyWithACampaign) {
  Settings settings;
  settings.customId = "sub";
  EXPECT_EQ(Resolved("SF%7Cx", settings), kSite + "?_nkw=x");

  settings.campaignId = "5338000000";
  EXPECT_EQ(Resolved("SF%7Cx", settings),
            kSite + "?_nkw=x&mkevt=1&mkcid=1&mkrid=711-53200-19255-0&campid=5338000000&toolid=10001&customid=sub");
  settings.customId.clear();
  settings.rotationId = "705-1 2";
  EXPECT_EQ(Resolved("SF%7Cx", settings), kSite + "?_nkw=x&mkevt=1&mkcid=1&mkrid=705-1+2&campid=5338000000&toolid=10001");
}

TEST(SiteAddressTest, SiteAddressFromTheSettings) {
  Settings settings;
  settings.siteAddress = "http://127.0.0.1:9/sch/i.html?lang=en";
  EXPECT_EQ(Resolved("SF%7Cx", settings), "http://127.0.0.1:9/sch/i.html?lang=en&_nkw=x");
  settings.siteAddress = "http://127.0.0.1:9/s?";
  EXPECT_EQ(Resolved("SF%7Cx", settings), "http://127.0.0.1:9/s?_nkw=x");
  // Nothing to add: the page itself.
  EXPECT_EQ(Resolved("SF%7C+", settings), "http://127.0.0.1:9/s?");
  EXPECT_EQ(Resolved("PP%7C1"), kSite);
}

TEST(SiteAddressTest, ResolveCarriesTheDecodeError) {
  const auto site = ResolveRedirect("http://h/eb/eb.asp?v=1.0", {});
  EXPECT_FALSE(site);
  EXPECT_NE(site.error.find("encvar"), std::string::npos);
}

}  // namespace
}  // namespace velora::redirect
