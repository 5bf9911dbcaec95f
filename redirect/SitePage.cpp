// From the query's pairs to the site's search page.
#include <algorithm>
#include <string>
#include <string_view>

#include "base/Text.h"
#include "redirect/Redirect.h"
#include "redirect/Tables.h"
#include "redirect/Url.h"
#include "search/OptionLists.h"

namespace velora::redirect {

namespace {

class Params {
 public:
  void Add(std::string_view name, std::string_view value) {
    if (!text_.empty()) text_ += '&';
    text_ += name;
    text_ += '=';
    text_ += url::FormEncode(value);
  }
  void Add(std::string_view name, std::int64_t value) { Add(name, std::to_string(value)); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

std::int32_t Remapped(std::int32_t id, const Settings& settings) {
  for (const auto& [retired, current] : settings.categoryRemap) {
    if (retired == id) return current;
  }
  return id;
}

template <typename Array, typename Value>
bool Holds(const Array& array, const Value& value) {
  return std::find(array.begin(), array.end(), value) != array.end();
}

}  // namespace

std::string SiteAddress(const Query& query, const Settings& settings) {
  Params p;
  if (const std::string* phrase = query.Find(search::kKeySF)) {
    if (const std::string_view trimmed = TrimBlanks(*phrase); !trimmed.empty()) p.Add("_nkw", trimmed);
  }
  if (query.Number(search::kKeySTD) == 1) p.Add("LH_TitleDesc", 1);
  if (const auto id = query.Number(search::kKeySI)) p.Add("_sacat", *id > 0 ? Remapped(*id, settings) : 0);
  if (const auto type = query.Number(search::kKeyAT); type && *type >= 1 && *type <= 3) {
    p.Add(tables::kAuctionTypeFlag[static_cast<std::size_t>(*type)], 1);
  }
  if (const auto sort = query.Number(search::kKeySO); sort && *sort >= 0 && *sort <= 3) {
    p.Add("_sop", tables::kSortOrder[static_cast<std::size_t>(*sort)]);
  }
  // A negative price is no filter the site knows; it is left out.
  if (const auto low = query.Number(search::kKeyMinP); low && *low >= 0) p.Add("_udlo", *low);
  if (const auto high = query.Number(search::kKeyMaxP); high && *high >= 0) p.Add("_udhi", *high);
  if (const auto ending = query.Number(search::kKeyLOI); ending && *ending >= 1 && *ending <= 7) {
    p.Add("LH_Time", 1);
    p.Add("_ftrt", tables::kEndingFilter);
    p.Add("_ftrv", tables::kEndingHours[static_cast<std::size_t>(*ending)]);
  }
  if (const auto location = query.Number("LOC")) {
    if (Holds(tables::kSiteLocations, *location) || *location == tables::kApoFpo) {
      p.Add("LH_AvailTo", 1);
      p.Add("_saact", *location == tables::kApoFpo ? tables::kUnitedStates : *location);
    }
  }
  if (const auto perPage = query.Number(search::kKeyRPP)) {
    for (const auto& size : tables::kPageSizes) {
      if (size.resultsPerPage == *perPage) p.Add("_ipg", size.siteSize);
    }
  }
  // "PP" and "GIF" add nothing: every listing takes electronic payment now,
  // and the site has no "Get it Fast" any more.

  if (!settings.campaignId.empty()) {
    p.Add("mkevt", tables::kPartnerEvent);
    p.Add("mkcid", tables::kPartnerChannel);
    if (!settings.rotationId.empty()) p.Add("mkrid", settings.rotationId);
    p.Add("campid", settings.campaignId);
    p.Add("toolid", tables::kPartnerTool);
    if (!settings.customId.empty()) p.Add("customid", settings.customId);
  }

  std::string address = settings.siteAddress;
  if (p.Text().empty()) return address;
  const auto question = address.find('?');
  if (question == std::string::npos) {
    address += '?';
  } else if (address.back() != '?' && address.back() != '&') {
    address += '&';
  }
  return address + p.Text();
}

Outcome<std::string> ResolveRedirect(std::string_view address, const Settings& settings) {
  Outcome<Query> decoded = DecodeRedirect(address);
  if (!decoded) return {std::nullopt, std::move(decoded.error)};
  return {SiteAddress(*decoded.value, settings), {}};
}

std::string LocationName(std::int32_t code) {
  for (const auto& entry : search::kLocations) {
    if (entry.itemData == code) return std::string(entry.text);
  }
  return "location " + std::to_string(code);
}

}  // namespace velora::redirect
