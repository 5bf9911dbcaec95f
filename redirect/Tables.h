// The mapping between the query's values and the site's parameters, shared by
// the way out (SiteAddress) and the way back (ReadBackAddress), so the two
// cannot drift apart. Internal to redirect/.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velora::redirect::tables {

// The site's country domains: its hosts are ebay.DOMAIN, bare or after one
// label (www., m., or a language's label such as befr.ebay.be).
inline constexpr std::array<std::string_view, 18> kSiteDomains = {
    "com", "ca", "co.uk", "com.au", "at", "be",     "ch",     "de",     "es",
    "fr",  "ie", "it",    "nl",     "pl", "com.hk", "com.my", "com.sg", "ph"};

// Auction type positions 1..3 and the site's flag for each (position 0 and
// "nothing selected" add no flag).
inline constexpr std::array<std::string_view, 4> kAuctionTypeFlag = {"", "LH_Auction", "LH_BIN", "LH_Complete"};
inline constexpr std::array<std::string_view, 4> kAuctionTypeWords = {
    "", "auctions only", "Buy It Now only", "completed items only"};

// Sort positions 0..3 and the site's _sop. The site has no PayPal sort, so
// positions 4 and 5 add nothing.
inline constexpr std::array<int, 4> kSortOrder = {1, 10, 15, 16};

// The site's other orders, by _sop, named as its own sort menu names them,
// for telling the user which order an address asked for that the form lacks.
struct SiteSort {
  int sop;
  std::string_view name;
};
inline constexpr std::array<SiteSort, 3> kOtherSiteSorts = {{
    {7, "Distance: nearest first"},
    {12, "Best Match"},
    {13, "Time: ended recently"},
}};

// Listing-ending positions 1..7 and the hours the site's _ftrv takes.
inline constexpr std::array<int, 8> kEndingHours = {0, 1, 2, 3, 4, 5, 12, 24};
inline constexpr std::string_view kEndingFilter = "901";  // _ftrt: "ending within"

// Results per page and the page size the site shows instead: it takes only
// 60, 120 and 240 today.
struct PageSize {
  int resultsPerPage;
  int siteSize;
};
inline constexpr std::array<PageSize, 4> kPageSizes = {{{25, 60}, {50, 60}, {100, 120}, {200, 240}}};

// Ship-to locations the site takes as _saact, and the options window's codes
// that reach it. APO/FPO addresses are United States addresses to the site;
// "Any Country/Region" (-15) is no filter at all.
inline constexpr std::array<std::int32_t, 4> kSiteLocations = {1, 2, 3, 15};
inline constexpr std::int32_t kApoFpo = 225;
inline constexpr std::int32_t kUnitedStates = 1;

// The partner parameters' fixed values.
inline constexpr std::string_view kPartnerEvent = "1", kPartnerChannel = "1", kPartnerTool = "10001";

}  // namespace velora::redirect::tables
