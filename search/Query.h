// Query composition and the search address. Pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "search/Criteria.h"

namespace velora::search {

// The stored ship-to preference, "Global" section, as read (empty if missing).
struct StoredLocation {
  std::string locationIdx;  // "LocationIDX"
  std::string location;     // "Location"
};

struct ComposedSearch {
  std::string query;    // the "|"-separated segments
  std::string address;  // redirect base address + "&encvar=" + UrlEncode(query)
};

// "http://" + host + "/eb/eb.asp?v=1.0"
std::string RedirectBaseAddress(std::string_view host);

// The redirect host: $VELORA_REDIRECT_HOST when set and non-empty, else the
// build-time default. Empty means no service: the search is translated
// in-process (launch/) and the site's own page is opened.
std::string RedirectHost();

// Composes the query and the address. The category identifiers come from the
// catalogue, results per page from its list (50 when nothing is selected).
// nullopt only when a price that is sent is not a whole number in the signed
// 32-bit range (the checks refuse such a search first).
std::optional<ComposedSearch> ComposeSearch(const SearchCriteria& criteria,
                                            const StoredLocation& location,
                                            std::string_view redirectHost);

}  // namespace velora::search

namespace Module_Safe {
// Letters and digits kept, space to "+", every other character to "%XX" of its
// Windows-1252 byte. Input is UTF-8; see the .cpp for characters outside the
// code page.
std::string UrlEncode(std::string_view text);
}  // namespace Module_Safe
