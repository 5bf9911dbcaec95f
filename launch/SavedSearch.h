// The search as the program runs it, without a window: reading a stored
// section, reading the ship-to preference, checking and composing the address
// that is opened. The main window's handlers, the start-up's quick path
// (-sk9, --print-url) and the browser's native host share these steps, so a
// launcher's search never waits for widgets and never loads Qt, and every way
// of starting a search opens the same address.
//
// Which address that is depends on the redirect host:
//   - no host (the default): the redirect address is composed as always and
//     translated in-process by redirect/, and the site's own search page is
//     opened, so searches work with no service anywhere;
//   - a host: the redirect address itself is opened, and the service on that
//     host does the same translation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "redirect/Redirect.h"
#include "search/Checks.h"
#include "search/Criteria.h"
#include "search/Query.h"
#include "storage/cInifile.h"

namespace velora::launch {

// Where the redirect service listens when it runs on this machine with its
// defaults; the redirect address names it when no host is configured.
inline constexpr std::string_view kLocalServiceHost = "127.0.0.1:8480";

// Where a search reads its stored values and where it sends its address.
struct SearchSetup {
  std::string optionsPath;   // empty: no options file
  std::string redirectHost;  // host[:port] of the redirect service; empty: built in
  redirect::Settings site;   // where the built-in translation sends a search
};

// Which address a composition yields.
enum class AddressKind {
  Opened,    // what the program opens: the site page (no host) or the redirect address
  Redirect,  // always the redirect address, on kLocalServiceHost when no host is set
};

// Applies a stored section ("Default" or a section id) to a criteria record,
// with every fallback; a missing file or section gives the factory defaults.
search::SearchCriteria ReadStoredSearch(storage::cInifile& ini, const std::string& optionsPath,
                                        const std::string& sectionID);

// "Global" / "LocationIDX" then "Location" (empty when missing).
search::StoredLocation ReadStoredLocation(storage::cInifile& ini, const std::string& optionsPath);

// The address for a form and a location, without reading anything. nullopt
// only when composing refuses (a price out of range).
std::optional<std::string> ComposeAddress(const search::SearchCriteria& criteria,
                                          const search::StoredLocation& location, const SearchSetup& setup,
                                          AddressKind kind = AddressKind::Opened);

// The address a search that passed its checks opens: reads the location,
// composes. nullopt only when composing refuses (a price out of range).
std::optional<std::string> SearchAddress(const search::SearchCriteria& criteria, storage::cInifile& ini,
                                         const SearchSetup& setup, AddressKind kind = AddressKind::Opened);

// The checks of a search, then its address: what a search that is not run
// from the window does. A price the composition refuses counts as a failed
// price format, as the checks refuse such a price. `location`, when given,
// is sent instead of the stored preference (a search read from an address
// keeps the location it asked for).
struct CheckedSearch {
  search::CheckFailure failure = search::CheckFailure::None;
  std::string address;  // set when failure is None
};
CheckedSearch CheckAndCompose(const search::SearchCriteria& criteria, storage::cInifile& ini,
                              const SearchSetup& setup, AddressKind kind = AddressKind::Opened,
                              std::optional<std::int32_t> location = std::nullopt);

// A search read from an address (a site search page or a redirect address)
// for the form. `leftOut` lists, in plain words, what the form cannot hold,
// including a ship-to location other than the stored preference.
struct AddressSearch {
  search::SearchCriteria criteria;
  std::vector<std::string> leftOut;
  std::optional<std::int32_t> location;  // the one the address asked for
};
struct ReadAddressOutcome {
  std::optional<AddressSearch> search;
  std::string error;  // why the address could not be read, when search is empty
};
ReadAddressOutcome ReadAddress(std::string_view address, storage::cInifile& ini, const SearchSetup& setup);

// The one information box that lists what was left out: the first
// kLeftOutListed parts, then "and N more"; nullopt when nothing was.
inline constexpr std::size_t kLeftOutListed = 10;
std::optional<search::Message> LeftOutMessage(const std::vector<std::string>& leftOut);

}  // namespace velora::launch
