// The windowless half of a search. No Qt here: the launcher's quick path,
// --print-url and the native host link this without ever loading Qt.
#include "launch/SavedSearch.h"

#include <string_view>
#include <utility>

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

std::optional<std::string> SearchAddress(const search::SearchCriteria& criteria, storage::cInifile& ini,
                                         const SearchSetup& setup) {
  const search::StoredLocation location = ReadStoredLocation(ini, setup.optionsPath);
  auto composed = search::ComposeSearch(criteria, location, setup.redirectHost);
  if (!composed) return std::nullopt;
  return std::move(composed->address);
}

CheckedSearch CheckAndCompose(const search::SearchCriteria& criteria, storage::cInifile& ini,
                              const SearchSetup& setup) {
  CheckedSearch result;
  result.failure = search::CheckSearch(criteria);
  if (result.failure != search::CheckFailure::None) return result;
  if (auto address = SearchAddress(criteria, ini, setup)) {
    result.address = std::move(*address);
  } else {
    result.failure = search::CheckFailure::PriceFormat;
  }
  return result;
}

}  // namespace velora::launch
