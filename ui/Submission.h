// The search as the program runs it, without a window: reading a stored
// section, reading the ship-to preference, composing and opening the address.
// Form_Shop's handlers and the start-up's quick path (-sk9, --print-url) share
// these steps, so a launcher's search never waits for widgets.
#pragma once

#include <optional>
#include <string>

#include "search/Checks.h"
#include "search/Criteria.h"
#include "search/Query.h"
#include "storage/cInifile.h"
#include "ui/Services.h"

namespace velora::ui {

// Applies a stored section ("Default" or a section id) to a criteria record,
// with every fallback; a missing file or section gives the factory defaults.
search::SearchCriteria ReadStoredSearch(storage::cInifile& ini, const std::string& optionsPath,
                                        const std::string& sectionID);

// "Global" / "LocationIDX" then "Location" (empty when missing).
search::StoredLocation ReadStoredLocation(storage::cInifile& ini, const std::string& optionsPath);

// The address a search that passed its checks opens: reads the location,
// composes. nullopt only when composing refuses (a price out of range).
std::optional<std::string> SearchAddress(const search::SearchCriteria& criteria, storage::cInifile& ini,
                                         const AppContext& context);

// The checks of a search, then its address: what a search that is not run
// from the window does. A price the composition refuses counts as a failed
// price format, as the checks refuse such a price.
struct CheckedSearch {
  search::CheckFailure failure = search::CheckFailure::None;
  std::string address;  // set when failure is None
};
CheckedSearch CheckAndCompose(const search::SearchCriteria& criteria, storage::cInifile& ini,
                              const AppContext& context);

}  // namespace velora::ui
