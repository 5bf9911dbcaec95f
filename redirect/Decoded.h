// A decoded search kept as views into scratch buffers, one slot per known
// key: the form velora-redirect's per-request path works on, so resolving an
// address builds no pair list and copies no value. Internal to redirect/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "redirect/Redirect.h"

namespace velora::redirect::decoded {

// The keys the program sends, in one fixed order.
enum Key : std::size_t { kSF, kSTD, kAT, kSO, kSI, kMaxP, kMinP, kPP, kLOI, kLOC, kRPP, kGIF, kKeyCount };

// The value of each key, when the search holds it, and that value as a
// whole number when it is one (read once, where the value is set).
struct Values {
  std::array<std::string_view, kKeyCount> value{};
  std::array<bool, kKeyCount> present{};
  std::array<std::int32_t, kKeyCount> number{};
  std::array<bool, kKeyCount> isNumber{};

  void Set(Key key, std::string_view text, std::int32_t whole, bool wholeNumber) {
    value[key] = text;
    present[key] = true;
    number[key] = whole;
    isNumber[key] = wholeNumber;
  }
  const std::string_view* Find(Key key) const { return present[key] ? &value[key] : nullptr; }
  std::optional<std::int32_t> Number(Key key) const {
    return isNumber[key] ? std::optional<std::int32_t>(number[key]) : std::nullopt;
  }
};

// Values taken from a query built by other code (first value of a key wins).
Values ValuesOf(const Query& query);

// A decoded search and the buffers its views point into. Not copyable: the
// views would point into the original.
struct Search {
  Values values;
  std::array<Key, kKeyCount> order{};  // keys in the order found
  std::size_t count = 0;

  std::string bytes;       // the encvar value, escapes undone
  std::string text;        // the same as UTF-8, when it held non-ASCII bytes
  std::string price;       // a price's own escapes undone
  std::array<std::array<char, 12>, 2> prices{};  // the prices, as plain numbers

  Search() = default;
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
};

// Decodes an address (or encvar value) into `search`, reusing its buffers.
// False with `error` set when the address cannot be read.
bool Decode(std::string_view addressOrEncvar, Search& search, std::string& error);

// Appends the site's search page for the values to `out`.
void AppendSiteAddress(const Values& values, const Settings& settings, std::string& out);

}  // namespace velora::redirect::decoded
