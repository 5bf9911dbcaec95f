/*
 * Looks up a decoded query's pairs by key and chains decoding into the site address, passing a
 * decode failure's words through unchanged as the resolve failure.
 */
#include "redirect/Redirect.h"

namespace velora::redirect {

// Scans the pairs in the order found, so for a repeated key the first pair wins; nullptr when no
// key matches.
const std::string* Query::Find(std::string_view key) const {
  for (const auto& [k, v] : pairs)
    if (k == key) return &v;
  return nullptr;
}

Outcome<Query> DecodeRedirect(std::string_view) { return {std::nullopt, "not built yet"}; }

std::string SiteAddress(const Query&, const Settings& settings) { return settings.siteAddress; }

Outcome<std::string> ResolveRedirect(std::string_view address, const Settings& settings) {
  Outcome<Query> decoded = DecodeRedirect(address);
  if (!decoded) return {std::nullopt, decoded.error};
  return {SiteAddress(*decoded.value, settings), {}};
}

bool IsSearchAddress(std::string_view) { return false; }

Outcome<ReadBack> ReadBackAddress(std::string_view, const Settings&) { return {std::nullopt, "not built yet"}; }

}  // namespace velora::redirect
