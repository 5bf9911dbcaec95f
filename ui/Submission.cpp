// The windowless half of a search. No Qt here: the launcher's quick path and
// --print-url link this without ever making a QApplication.
#include "ui/Submission.h"

#include <string_view>
#include <utility>

#include "search/OptionLists.h"
#include "storage/OptionsFile.h"

namespace velora::ui {

// Hands ApplyStoredValues a reader bound to this file and section, so each key it asks for is
// looked up through ReadSetting; the lambda holds references and is used only during the call.
search::SearchCriteria ReadStoredSearch(storage::cInifile& ini, const std::string& optionsPath,
                                        const std::string& sectionID) {
  return search::ApplyStoredValues(
      [&](std::string_view key) { return storage::ReadSetting(ini, optionsPath, sectionID, key); });
}

// LocationIDX is read before Location, both from the Global section.
search::StoredLocation ReadStoredLocation(storage::cInifile& ini, const std::string& optionsPath) {
  search::StoredLocation location;
  location.locationIdx = storage::ReadSetting(ini, optionsPath, storage::kSectionGlobal, storage::kKeyLocationIDX);
  location.location = storage::ReadSetting(ini, optionsPath, storage::kSectionGlobal, storage::kKeyLocation);
  return location;
}

std::optional<std::string> SearchAddress(const search::SearchCriteria& criteria, storage::cInifile& ini,
                                         const AppContext& context) {
  // The location is read from the file on each call, so a ship-to choice saved in the options
  // window applies to the next search.
  const search::StoredLocation location = ReadStoredLocation(ini, context.optionsPath);
  auto composed = search::ComposeSearch(criteria, location, context.redirectHost);
  if (!composed) return std::nullopt;
  return std::move(composed->address);
}

CheckedSearch CheckAndCompose(const search::SearchCriteria& criteria, storage::cInifile& ini,
                              const AppContext& context) {
  CheckedSearch result;
  // The checks run first; a failure there is returned with an empty address, and composing is
  // tried only for criteria that passed.
  result.failure = search::CheckSearch(criteria);
  if (result.failure != search::CheckFailure::None) return result;
  if (auto address = SearchAddress(criteria, ini, context)) {
    result.address = std::move(*address);
  } else {
    // A refusal from composing is reported as PriceFormat, so callers handle it like a price the
    // checks rejected.
    result.failure = search::CheckFailure::PriceFormat;
  }
  return result;
}

}  // namespace velora::ui
