// The translation between the redirect service's address, the auction site's
// own search page and a search. Pure: no I/O, no Qt, nothing thrown past this
// interface. The desktop program resolves its redirect address in-process with
// it when no service is configured; velora-redirect serves the same function.
#pragma once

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
  std::vector<std::pair<int, int>> categoryRemap = {{31411, 172008}, {382, 888}};
};

// The query's pairs, by key, as decoded from an address or an encvar value.
// Unknown keys are dropped; a repeated key keeps its first value.
struct Query {
  std::vector<std::pair<std::string, std::string>> pairs;  // in the order found
  const std::string* Find(std::string_view key) const;
};

// Either a value or what was wrong with the input, in words fit for a page.
template <typename T>
struct Outcome {
  std::optional<T> value;
  std::string error;  // set when value is empty
  explicit operator bool() const { return value.has_value(); }
};

// A whole redirect address ("http://HOST/eb/eb.asp?v=1.0&encvar=...") or just
// its encvar value.
Outcome<Query> DecodeRedirect(std::string_view addressOrEncvar);

// The site's search page for a decoded query.
std::string SiteAddress(const Query& query, const Settings& settings);

// DecodeRedirect then SiteAddress.
Outcome<std::string> ResolveRedirect(std::string_view address, const Settings& settings);

// A search read back from a site search page or a redirect address.
struct ReadBack {
  search::SearchCriteria criteria;
  std::vector<std::string> leftOut;  // the parts the form has no place for, in plain words
};

// True when the text, blanks trimmed, is an address ReadBackAddress takes.
bool IsSearchAddress(std::string_view text);

Outcome<ReadBack> ReadBackAddress(std::string_view address, const Settings& settings = {});

}  // namespace velora::redirect
