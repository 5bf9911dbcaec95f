// The windowless half of a search. No Qt here: the launcher's quick path,
// --print-url and the native host link this without ever loading Qt.
#include "launch/SavedSearch.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "base/Numeric.h"
#include "search/OptionLists.h"
#include "storage/OptionsFile.h"

namespace velora::launch {

search::SearchCriteria ReadStoredSearch(storage::cInifile& ini, const std::string& optionsPath,
                                        const std::string& sectionID) {
  return search::ApplyStoredValues(
      [&](std::string_view key) { return storage::ReadSetting(ini, optionsPath, sectionID, key); });
}

search::StoredLocation ReadStoredLocation(storage::cInifile& ini, const std::string& optionsPath) {
  search::StoredLocation location;
  location.locationIdx = storage::ReadSetting(ini, optionsPath, storage::kSectionGlobal, storage::kKeyLocationIDX);
  location.location = storage::ReadSetting(ini, optionsPath, storage::kSectionGlobal, storage::kKeyLocation);
  return location;
}

std::optional<std::string> ComposeAddress(const search::SearchCriteria& criteria,
                                          const search::StoredLocation& location, const SearchSetup& setup,
                                          AddressKind kind) {
  const bool builtIn = setup.redirectHost.empty();
  const std::string_view host = builtIn ? kLocalServiceHost : std::string_view(setup.redirectHost);
  auto composed = search::ComposeSearch(criteria, location, host);
  if (!composed) return std::nullopt;
  if (!builtIn || kind == AddressKind::Redirect) return std::move(composed->address);

  auto site = redirect::ResolveRedirect(composed->address, setup.site);
  if (!site) {
    // Only a stored location can break the query's shape (it is sent as
    // stored, and a hand-edited one may hold "|"). An unreadable location
    // is no location: the search goes out without it.
    composed = search::ComposeSearch(criteria, {}, host);
    if (composed) site = redirect::ResolveRedirect(composed->address, setup.site);
    if (!site) return std::nullopt;
  }
  return std::move(*site.value);
}

std::optional<std::string> SearchAddress(const search::SearchCriteria& criteria, storage::cInifile& ini,
                                         const SearchSetup& setup, AddressKind kind) {
  return ComposeAddress(criteria, ReadStoredLocation(ini, setup.optionsPath), setup, kind);
}

CheckedSearch CheckAndCompose(const search::SearchCriteria& criteria, storage::cInifile& ini,
                              const SearchSetup& setup, AddressKind kind, std::optional<std::int32_t> location) {
  CheckedSearch result;
  result.failure = search::CheckSearch(criteria);
  if (result.failure != search::CheckFailure::None) return result;
  const search::StoredLocation used =
      location ? search::StoredLocation{"0", std::to_string(*location)} : ReadStoredLocation(ini, setup.optionsPath);
  if (auto address = ComposeAddress(criteria, used, setup, kind)) {
    result.address = std::move(*address);
  } else {
    result.failure = search::CheckFailure::PriceFormat;
  }
  return result;
}

ReadAddressOutcome ReadAddress(std::string_view address, storage::cInifile& ini, const SearchSetup& setup) {
  ReadAddressOutcome outcome;
  auto read = redirect::ReadBackAddress(address, setup.site);
  if (!read) {
    outcome.error = std::move(read.error);
    return outcome;
  }
  AddressSearch found;
  found.criteria = std::move(read.value->criteria);
  found.leftOut = std::move(read.value->leftOut);
  found.location = read.value->location;
  // The ship-to location is a preference of every search, not part of one:
  // say so only when the address asks for another one than is set.
  if (found.location) {
    const search::StoredLocation stored = ReadStoredLocation(ini, setup.optionsPath);
    const bool same = IsNumeric(stored.locationIdx) && stored.location == std::to_string(*found.location);
    if (!same) {
      found.leftOut.push_back("the ship-to location “" + redirect::LocationName(*found.location) +
                              "”: Velora's Options set the location for every search");
    }
  }
  outcome.search = std::move(found);
  return outcome;
}

std::optional<search::Message> LeftOutMessage(const std::vector<std::string>& leftOut) {
  if (leftOut.empty()) return std::nullopt;
  search::Message message;
  message.title = "Search Read From Address";
  message.text = "The search form has no place for these parts of the address, so they were left out:";
  // A pasted address can hold thousands of parts; the box lists the first
  // few and counts the rest, so it always fits on the screen.
  const std::size_t listed = std::min(leftOut.size(), kLeftOutListed);
  for (std::size_t i = 0; i < listed; ++i) message.text += "\r\n- " + leftOut[i];
  if (listed < leftOut.size()) message.text += "\r\nand " + std::to_string(leftOut.size() - listed) + " more";
  message.style = search::kStyleInformation;
  return message;
}

}  // namespace velora::launch
