// The translation between the redirect service's address, the auction site's
// own search page and a search. Pure: no I/O, no Qt, nothing thrown past this
// interface. The desktop program resolves its redirect address in-process with
// it when no service is configured; velora-redirect serves the same function.
//
// Three steps:
//   DecodeRedirect   redirect address (or its encvar value) -> the query's pairs
//   SiteAddress      the pairs -> the site's search page
//   ReadBackAddress  a site search page or a redirect address -> a search for
//                    the form, and the parts the form has no place for
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/Criteria.h"

namespace velora::redirect {

// Where searches go and what they carry. One record, so the desktop and the
// service read the same defaults.
struct Settings {
  std::string siteAddress = "https://www.ebay.com/sch/i.html";
  std::string campaignId;                         // empty: no partner parameters
  std::string rotationId = "711-53200-19255-0";
  std::string customId;                           // the sub id; empty: none
  // Category ids the site has retired, and the ids that took their place.
  std::vector<std::pair<int, int>> categoryRemap = {{31411, 172008}, {382, 888}};
};

// The query's pairs, by key, as decoded from an address or an encvar value.
// Unknown keys are dropped; a repeated key keeps its first value. Values are
// UTF-8 text: "SF" with its "|" restored, "MaxP"/"MinP" as plain decimal
// numbers, every other key but "LOC" a checked decimal number; "LOC" is the
// stored location text exactly as the program sent it.
struct Query {
  std::vector<std::pair<std::string, std::string>> pairs;  // in the order found
  const std::string* Find(std::string_view key) const;
  // The value of a key as a whole number; nullopt when missing or not one.
  std::optional<std::int32_t> Number(std::string_view key) const;
};

// Either a value or what was wrong with the input, in words fit for a page.
template <typename T>
struct Outcome {
  std::optional<T> value;
  std::string error;  // set when value is empty
  explicit operator bool() const { return value.has_value(); }
};

// A whole redirect address ("http://HOST/eb/eb.asp?v=1.0&encvar=..."), its
// request target ("/eb/eb.asp?v=1.0&encvar=..."), its query ("v=1.0&encvar=
// ...") or just the encvar value. An address must carry v=1.0 and exactly one
// encvar; other parameters are ignored.
Outcome<Query> DecodeRedirect(std::string_view addressOrEncvar);

// The site's search page for a decoded query.
std::string SiteAddress(const Query& query, const Settings& settings);

// DecodeRedirect then SiteAddress.
Outcome<std::string> ResolveRedirect(std::string_view address, const Settings& settings);

// A search read back from a site search page or a redirect address.
struct ReadBack {
  search::SearchCriteria criteria;
  std::vector<std::string> leftOut;  // the parts the form has no place for, in plain words
  // The ship-to location the address asks for (a code of the options window's
  // list, or the number sent). Not part of a search's form: the location is a
  // preference of its own, so the caller decides what to say about it.
  std::optional<std::int32_t> location;
};

// True when the text, blanks trimmed, has the shape of an address that
// ReadBackAddress takes: an http(s) address, read as a browser reads it, of
// one of the site's hosts (ebay. and one of its country domains, bare or after
// one label: www.ebay.co.uk, m.ebay.de) with the path /sch/i.html or
// /sch/.../i.html, or of any host with the path /eb/eb.asp and an encvar.
// Its length is not looked at, so an address too long to read still gets
// ReadBackAddress's words for that.
bool IsSearchAddress(std::string_view text);

// No search page of the site comes near this; a longer text is refused
// before it is parsed, so a huge paste costs nothing.
inline constexpr std::size_t kMaxAddressBytes = 64 * 1024;

Outcome<ReadBack> ReadBackAddress(std::string_view address, const Settings& settings = {});

// The options window's name of a location code ("Australia"), or the number
// in words when the list has no such code.
std::string LocationName(std::int32_t code);

}  // namespace velora::redirect
