// The printing of a search's address (--print-url, --print-redirect-url),
// also of a search read from an address. No Qt: never needs a display.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "launch/SavedSearch.h"
#include "storage/cInifile.h"

namespace velora::app {

// The program's name as its messages on a terminal start with it.
inline constexpr const char* kProgramName = "ZivavovUri";

// A message for a terminal: CR LF line ends become newlines.
std::string ForTerminal(std::string_view text);

// The search the argument text names, as the command line read it.
struct NamedSearch {
  std::optional<std::string> address;    // read the search from this address
  std::optional<std::string> sectionID;  // "-sk9": the stored section
  std::optional<std::string> phrase;     // the phrase over the stored defaults
};

// Writes the address of the named search to `out`, one line: the one the
// program would open (AddressKind::Opened) or the redirect address
// (AddressKind::Redirect). A search read from an address keeps the location
// it asked for and notes on `err` what it left out. A refused search or an
// unreadable address: the message on `err`, status 1.
int PrintAddress(const NamedSearch& named, storage::cInifile& ini, const launch::SearchSetup& setup,
                 launch::AddressKind kind, std::ostream& out, std::ostream& err);

}  // namespace velora::app
