/*
 * Prints a search's address for the windowless print modes. The criteria come either from an
 * address read back through the redirect layer, which also supplies a location, or from a stored
 * section with an optional phrase over it. They are then checked and composed into the address. A
 * refusal, an unreadable address or a failed write is reported on err with status 1.
 */
#include "app/SearchAddress.h"

#include <ostream>
#include <utility>

#include "redirect/Redirect.h"
#include "search/Checks.h"
#include "storage/OptionsFile.h"

namespace velora::app {

std::string ForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the CR of a CR LF pair is dropped, so "a\r\nb" becomes "a\nb" while a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

int PrintAddress(const NamedSearch& named, storage::cInifile& ini, const launch::SearchSetup& setup,
                 launch::AddressKind kind, std::ostream& out, std::ostream& err) {
  search::SearchCriteria criteria;
  std::optional<std::int32_t> location;
  if (named.address) {
    auto read = redirect::ReadBackAddress(*named.address, setup.site);
    if (!read) {
      err << kProgramName << ": cannot read a search from the address: " << read.error << "\n";
      return 1;
    }
    criteria = std::move(read.value->criteria);
    location = read.value->location;
    for (const auto& part : read.value->leftOut) err << kProgramName << ": left out " << part << "\n";
  } else {
    // Without a section id, the default section supplies the stored options.
    criteria = launch::ReadStoredSearch(ini, setup.optionsPath,
                                        named.sectionID ? *named.sectionID : std::string(storage::kSectionDefault));
    if (named.phrase) criteria.phrase = *named.phrase;
  }

  const launch::CheckedSearch checked = launch::CheckAndCompose(criteria, ini, setup, kind, location);
  if (checked.failure != search::CheckFailure::None) {
    err << ForTerminal(search::SearchCheckMessage(checked.failure).text) << "\n";
    return 1;
  }
  out << checked.address << "\n" << std::flush;
  // The flush above makes a failed write show in the stream's state here.
  if (!out) {
    err << kProgramName << ": could not write the address\n";
    return 1;
  }
  return 0;
}

}  // namespace velora::app
