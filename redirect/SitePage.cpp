// From the query's pairs to the site's search page.
#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "base/Text.h"
#include "redirect/Decoded.h"
#include "redirect/Redirect.h"
#include "redirect/Tables.h"
#include "redirect/Url.h"
#include "search/OptionLists.h"

namespace velora::redirect {

namespace {

// Appends name=value pairs to an address, the first with the joiner the
// address needs.
class Params {
 public:
  Params(std::string& out, std::string_view joiner) : out_(out), joiner_(joiner) {}
  void Add(std::string_view name, std::string_view value) {
    Name(name);
    url::AppendFormEncoded(value, out_);
  }
  // Digits and "-" need no escape.
  void Add(std::string_view name, std::int64_t value) {
    Name(name);
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out_.append(digits, written.ptr);
  }
  bool Empty() const { return empty_; }

 private:
  void Name(std::string_view name) {
    out_ += empty_ ? joiner_ : std::string_view("&");
    empty_ = false;
    out_ += name;
    out_ += '=';
  }
  std::string& out_;
  std::string_view joiner_;
  bool empty_ = true;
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

namespace decoded {

void AppendSiteAddress(const Values& query, const Settings& settings, std::string& out) {
  const std::string& site = settings.siteAddress;
  // One allocation: the longest parameters are the phrase (up to three bytes
  // for each of its bytes) and the partner values.
  std::size_t room = site.size() + 256;
  if (const std::string_view* phrase = query.Find(kSF)) room += phrase->size() * 3;
  if (!settings.campaignId.empty()) {
    room += (settings.rotationId.size() + settings.campaignId.size() + settings.customId.size()) * 3;
  }
  out.reserve(out.size() + room);
  out += site;

  std::string_view joiner = "&";
  if (site.find('?') == std::string::npos) {
    joiner = "?";
  } else if (!site.empty() && (site.back() == '?' || site.back() == '&')) {
    joiner = "";
  }
  Params p(out, joiner);
  if (const std::string_view* phrase = query.Find(kSF)) {
    if (const std::string_view trimmed = TrimBlanks(*phrase); !trimmed.empty()) p.Add("_nkw", trimmed);
  }
  if (query.Number(kSTD) == 1) p.Add("LH_TitleDesc", 1);
  if (const auto id = query.Number(kSI)) p.Add("_sacat", *id > 0 ? Remapped(*id, settings) : 0);
  if (const auto type = query.Number(kAT); type && *type >= 1 && *type <= 3) {
    p.Add(tables::kAuctionTypeFlag[static_cast<std::size_t>(*type)], 1);
  }
  if (const auto sort = query.Number(kSO); sort && *sort >= 0 && *sort <= 3) {
    p.Add("_sop", tables::kSortOrder[static_cast<std::size_t>(*sort)]);
  }
  // A negative price is no filter the site knows; it is left out.
  if (const auto low = query.Number(kMinP); low && *low >= 0) p.Add("_udlo", *low);
  if (const auto high = query.Number(kMaxP); high && *high >= 0) p.Add("_udhi", *high);
  if (const auto ending = query.Number(kLOI); ending && *ending >= 1 && *ending <= 7) {
    p.Add("LH_Time", 1);
    p.Add("_ftrt", tables::kEndingFilter);
    p.Add("_ftrv", tables::kEndingHours[static_cast<std::size_t>(*ending)]);
  }
  if (const auto location = query.Number(kLOC)) {
    if (Holds(tables::kSiteLocations, *location) || *location == tables::kApoFpo) {
      p.Add("LH_AvailTo", 1);
      p.Add("_saact", *location == tables::kApoFpo ? tables::kUnitedStates : *location);
    }
  }
  if (const auto perPage = query.Number(kRPP)) {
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
}

}  // namespace decoded

std::string SiteAddress(const Query& query, const Settings& settings) {
  std::string address;
  decoded::AppendSiteAddress(decoded::ValuesOf(query), settings, address);
  return address;
}

Outcome<std::string> ResolveRedirect(std::string_view address, const Settings& settings) {
  // The buffers are kept per thread: a server thread resolving request after
  // request then allocates only the answer.
  thread_local decoded::Search search;
  std::string error;
  const bool ok = decoded::Decode(address, search, error);
  Outcome<std::string> outcome;
  if (ok) {
    outcome.value.emplace();
    decoded::AppendSiteAddress(search.values, settings, *outcome.value);
  } else {
    outcome.error = std::move(error);
  }
  // An unusually long address should not keep its memory for good.
  constexpr std::size_t kKeep = 64 * 1024;
  if (search.bytes.capacity() > kKeep || search.text.capacity() > kKeep || search.price.capacity() > kKeep) {
    search.bytes = {};
    search.text = {};
    search.price = {};
  }
  return outcome;
}

std::string LocationName(std::int32_t code) {
  for (const auto& entry : search::kLocations) {
    if (entry.itemData == code) return std::string(entry.text);
  }
  return "location " + std::to_string(code);
}

}  // namespace velora::redirect
