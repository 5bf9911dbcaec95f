/*
 * Defines the option lists the header declares. Stored searches and the main window refer to
 * entries only by position. Item data stays 0 except where a list carries a value: the
 * results-per-page counts and the ship-to location codes.
 */
#include "search/OptionLists.h"

namespace velora::search {

const std::array<OptionEntry, 4> kAuctionTypes = {{
    {"All Auctions", 0},
    {"Regular Auctions", 0},
    {"But It Now Auctions", 0},
    {"Completed Items Only", 0},
}};

const std::array<OptionEntry, 6> kSortOptions = {{
    {"Ending Soonest", 0},
    {"Newly Listed", 0},
    {"Lowest Price", 0},
    {"Highest Price", 0},
    {"PayPal Payment First", 0},
    {"PayPal Payment Last", 0},
}};

// No entries between 5 and 12 hours: position 6 is 12 hours, 7 is 24.
const std::array<OptionEntry, 8> kDisplayHours = {{
    {"All Listings", 0},
    {"1 Hour", 0},
    {"2 Hours", 0},
    {"3 Hours", 0},
    {"4 Hours", 0},
    {"5 Hours", 0},
    {"12 Hours", 0},
    {"24 Hours", 0},
}};

// ComposeSearch sends the item data at the chosen position and falls back to position 1, so "50"
// must stay second.
const std::array<OptionEntry, 4> kPageResults = {{
    {"25", 25},
    {"50", 50},
    {"100", 100},
    {"200", 200},
}};

const std::array<OptionEntry, 6> kLocations = {{
    {"United States", 1},
    {"Canada", 2},
    {"United Kingdom", 3},
    {"Australia", 15},
    {"Any Country/Region", -15},
    {"APO / FPO", 225},
}};

}  // namespace velora::search
