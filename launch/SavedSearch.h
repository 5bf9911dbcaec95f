// The search as the program runs it, without a window: reading a stored
// section, reading the ship-to preference, checking and composing the address.
// The main window's handlers, the start-up's quick path (-sk9, --print-url) and
// the browser's native host share these steps, so a launcher's search never
// waits for widgets and never loads Qt.
#pragma once

#include <optional>
#include <string>

#include "search/Checks.h"
#include "search/Criteria.h"
#include "search/Query.h"
#include "storage/cInifile.h"

namespace velora::launch {

// Where a search reads its stored values and where it sends its address.
struct SearchSetup {
  std::string optionsPath;   // empty: no options file
  std::string redirectHost;  // host[:port] of the redirect service
};

// Applies a stored section ("Default" or a section id) to a criteria record,
// with every fallback; a missing file or section gives the factory defaults.
search::SearchCriteria ReadStoredSearch(storage::cInifile& ini, const std::string& optionsPath,
                                        const std::string& sectionID);

// "Global" / "LocationIDX" then "Location" (empty when missing).
search::StoredLocation ReadStoredLocation(storage::cInifile& ini, const std::string& optionsPath);

// The address a search that passed its checks opens: reads the location,
// composes. nullopt only when composing refuses (a price out of range).
std::optional<std::string> SearchAddress(const search::SearchCriteria& criteria, storage::cInifile& ini,
                                         const SearchSetup& setup);

// The checks of a search, then its address: what a search that is not run
// from the window does. A price the composition refuses counts as a failed
// price format, as the checks refuse such a price.
struct CheckedSearch {
  search::CheckFailure failure = search::CheckFailure::None;
  std::string address;  // set when failure is None
};
CheckedSearch CheckAndCompose(const search::SearchCriteria& criteria, storage::cInifile& ini,
                              const SearchSetup& setup);

}  // namespace velora::launch
