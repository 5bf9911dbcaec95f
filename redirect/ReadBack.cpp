// From an address back to a search for the form: the site's search page or a
// redirect address, through the same tables as the way out.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Numeric.h"
#include "base/Text.h"
#include "catalog/Categories.h"
#include "redirect/Redirect.h"
#include "redirect/Tables.h"
#include "redirect/Url.h"
#include "search/OptionLists.h"

namespace velora::redirect {

namespace {

using search::SearchCriteria;

template <typename T>
Outcome<T> Fail(std::string error) {
  return {std::nullopt, std::move(error)};
}

// One DNS label: letters, digits and inner hyphens.
bool IsLabel(std::string_view label) {
  if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
  for (const char c : label) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

// The site a host belongs to ("ebay.co.uk" for www.ebay.co.uk): ebay. and one
// of the site's country domains, bare or after a single label. Empty for any
// other host, however much of it looks like the site (ebay.evil.example,
// shop.ebay.attacker.com, ebay.co, a.b.ebay.com).
std::string_view SiteOf(std::string_view host) {
  const auto isSite = [](std::string_view name) {
    constexpr std::string_view kName = "ebay.";
    if (name.substr(0, kName.size()) != kName) return false;
    const std::string_view domain = name.substr(kName.size());
    return std::find(tables::kSiteDomains.begin(), tables::kSiteDomains.end(), domain) !=
           tables::kSiteDomains.end();
  };
  if (isSite(host)) return host;
  const auto dot = host.find('.');
  if (dot == std::string_view::npos || !IsLabel(host.substr(0, dot))) return {};
  const std::string_view rest = host.substr(dot + 1);
  return isSite(rest) ? rest : std::string_view();
}

bool IsSiteHost(std::string_view host) {
  return !SiteOf(host).empty();
}

// "/sch/i.html", or "/sch/.../i.html" with the segments between not empty.
// `pathCategory` gets a last segment of digits: the site's own way of
// putting the category in the path (/sch/Antiques/20081/i.html).
bool IsSitePath(std::string_view path, std::string_view* pathCategory = nullptr) {
  constexpr std::string_view kHead = "/sch/", kTail = "i.html";
  if (path.substr(0, kHead.size()) != kHead) return false;
  path.remove_prefix(kHead.size());
  if (path == kTail) return true;
  if (path.size() <= kTail.size() + 1 || path.substr(path.size() - kTail.size() - 1) != "/i.html") return false;
  std::string_view middle = path.substr(0, path.size() - kTail.size() - 1);
  std::string_view last = middle;
  for (;;) {
    const auto slash = middle.find('/');
    const std::string_view segment = middle.substr(0, slash);
    if (segment.empty()) return false;
    last = segment;
    if (slash == std::string_view::npos) break;
    middle = middle.substr(slash + 1);
  }
  if (pathCategory != nullptr && url::WholeNumber(last)) *pathCategory = last;
  return true;
}

bool IsRedirectPath(std::string_view path) { return AsciiLower(path) == "/eb/eb.asp"; }

bool HasParam(std::string_view query, std::string_view name) {
  for (const auto& param : url::SplitQuery(query)) {
    if (param.name == name) return true;
  }
  return false;
}

// The host of the configured site page, to tell the user when an address
// came from another of the site's countries.
std::string SiteHost(const Settings& settings) {
  const auto parts = url::Split(settings.siteAddress);
  return parts ? parts->host : std::string();
}

// www.ebay.com, m.ebay.com and ebay.com are one site; a configured page that
// is not the site's (a test server) is its host.
std::string_view SiteOrHost(std::string_view host) {
  const std::string_view site = SiteOf(host);
  return site.empty() ? host : site;
}

// The words for a _sop the form has no place for: the site's name for it,
// else the value as it stands.
std::string SiteSortWords(std::string_view value) {
  if (const auto sop = url::WholeNumber(value)) {
    for (const auto& sort : tables::kOtherSiteSorts) {
      if (sort.sop == *sop) return std::string(sort.name);
    }
  }
  return url::Quote(value);
}

class Reader {
 public:
  explicit Reader(const Settings& settings) : settings_(settings) {}

  ReadBack Take() { return std::move(result_); }
  SearchCriteria& Criteria() { return result_.criteria; }
  void LeaveOut(std::string words) { result_.leftOut.push_back(std::move(words)); }
  void SetLocation(std::int32_t code) { result_.location = code; }

  void Phrase(std::string_view text) {
    const std::string_view trimmed = TrimBlanks(text);
    const std::string_view kept = Utf8Prefix(trimmed, search::kPhraseMaxLength);
    Criteria().phrase = std::string(kept);
    if (kept.size() < trimmed.size()) {
      LeaveOut("the end of the search phrase beyond its first " + std::to_string(search::kPhraseMaxLength) +
               " characters (“" + url::Quote(trimmed.substr(kept.size())) + "”)");
    }
  }

  // A catalogue id into the category and subcategory positions. A site id
  // that took a retired one's place is read as the retired one, which the
  // lists hold.
  void Category(std::int32_t id, bool siteId) {
    SearchCriteria& c = Criteria();
    if (id <= 0) {
      c.category = 0;
      c.subCategory = -1;
      return;
    }
    if (siteId) {
      for (const auto& [retired, current] : settings_.categoryRemap) {
        if (current == id && FindCategory(retired)) return;
      }
    }
    if (FindCategory(id)) return;
    LeaveOut("the category " + std::to_string(id) + ", which is not in the form's category lists");
  }

  void Price(std::string_view text, bool minimum) {
    const std::string_view trimmed = TrimBlanks(text);
    if (IsNumeric(trimmed)) {
      (minimum ? Criteria().minPrice : Criteria().maxPrice) = std::string(trimmed);
    } else {
      LeaveOut(std::string(minimum ? "the minimum price" : "the maximum price") + " “" + url::Quote(text) +
               "”, which is not a number");
    }
  }

  // Any page size to the nearest of the form's four; a tie goes to the
  // smaller one.
  void PageSize(std::string_view text) {
    const auto size = url::WholeNumber(text);
    if (!size || *size <= 0) {
      LeaveOut("the page size “" + url::Quote(text) + "”");
      return;
    }
    int best = 0;
    for (std::size_t i = 1; i < search::kPageResults.size(); ++i) {
      if (std::llabs(static_cast<long long>(search::kPageResults[i].itemData) - *size) <
          std::llabs(static_cast<long long>(search::kPageResults[static_cast<std::size_t>(best)].itemData) - *size)) {
        best = static_cast<int>(i);
      }
    }
    Criteria().resultsPerPage = best;
  }

 private:
  bool FindCategory(std::int32_t id) {
    SearchCriteria& c = Criteria();
    const auto top = catalog::TopLevelCategories();
    for (std::size_t i = 1; i < top.size(); ++i) {
      const int position = static_cast<int>(i);
      if (top[i].id == id) {
        c.category = position;
        c.subCategory = catalog::SubCategoryCount(position) > 0 ? 0 : -1;
        return true;
      }
      const auto subs = catalog::SubCategoriesOf(top[i].id);
      for (std::size_t j = 1; j < subs.size(); ++j) {
        if (subs[j].id == id) {
          c.category = position;
          c.subCategory = static_cast<int>(j);
          return true;
        }
      }
    }
    return false;
  }

  const Settings& settings_;
  ReadBack result_;
};

std::string Shown(std::string_view name, std::string_view value) {
  return "“" + url::Quote(std::string(name) + "=" + std::string(value)) + "”";
}

// The site's parameters that only track where a visit came from: not part of
// a search, so nothing is said about them.
bool IsTracking(std::string_view name) {
  static constexpr std::string_view kNames[] = {"mkevt", "mkcid", "mkrid", "campid", "toolid", "customid",
                                                "_from", "_trksid", "rt", "_osacat", "_odkw"};
  for (const auto n : kNames) {
    if (n == name) return true;
  }
  return false;
}

Outcome<ReadBack> ReadSitePage(const url::Parts& parts, std::string_view pathCategory, const Settings& settings) {
  // Decoded, the first of a repeated name kept, in the order found. One
  // hash lookup per parameter, so a pasted address of thousands of them
  // costs no more than reading it.
  const std::vector<url::Param> raw = url::SplitQuery(parts.query);
  std::vector<std::pair<std::string, std::string>> params;
  params.reserve(raw.size());  // never moved: byName views point into it
  std::unordered_map<std::string_view, std::string_view> byName;
  byName.reserve(raw.size());
  std::string error;
  for (const auto& param : raw) {
    const auto name = url::PercentDecode(param.name, true, error);
    const auto value = name ? url::PercentDecode(param.value, true, error) : std::nullopt;
    if (!name || !value) return Fail<ReadBack>("The address cannot be read: " + error);
    std::string nameText = url::Utf8Text(*name);
    if (byName.contains(nameText)) continue;
    const auto& [n, v] = params.emplace_back(std::move(nameText), url::Utf8Text(*value));
    byName.emplace(n, v);
  }
  const auto get = [&](std::string_view name) -> const std::string_view* {
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : &it->second;
  };

  Reader reader(settings);
  SearchCriteria& c = reader.Criteria();
  // No _sop is the site's own order, which the form keeps as "no sort
  // chosen": searching again sends none either.
  c.sortOrder = -1;

  const std::string siteHost = SiteHost(settings);
  if (!siteHost.empty() && SiteOrHost(parts.host) != SiteOrHost(siteHost)) {
    reader.LeaveOut("the site " + url::Quote(parts.host) + ": Velora's searches go to " + siteHost);
  }

  // The listing-ending filter and the ship-to filter are pairs or triples of
  // parameters; they count only whole.
  bool endingUsed = false;
  if (const auto* time = get("LH_Time"); time && *time == "1") {
    const auto* filter = get("_ftrt");
    const auto* hoursText = get("_ftrv");
    if (filter && *filter == tables::kEndingFilter && hoursText) {
      const auto hours = url::WholeNumber(*hoursText);
      endingUsed = true;
      bool found = false;
      for (std::size_t i = 1; hours && i < tables::kEndingHours.size(); ++i) {
        if (tables::kEndingHours[i] == *hours) {
          c.listingEnd = static_cast<int>(i);
          found = true;
        }
      }
      if (!found) {
        reader.LeaveOut("listings ending within “" + url::Quote(*hoursText) +
                        "” hours (the form offers 1 to 5, 12 and 24 hours)");
      }
    }
  }
  bool locationUsed = false;
  if (const auto* availTo = get("LH_AvailTo"); availTo && *availTo == "1") {
    if (const auto* codeText = get("_saact")) {
      locationUsed = true;
      const auto code = url::WholeNumber(*codeText);
      bool found = false;
      for (const auto known : tables::kSiteLocations) found = found || (code && *code == known);
      if (found) {
        reader.SetLocation(*code);
      } else {
        reader.LeaveOut("items available to the site's location “" + url::Quote(*codeText) +
                        "”, which Velora's location list does not hold");
      }
    }
  }

  bool categorySeen = false;
  std::string_view auctionTypeTaken;
  for (const auto& [name, value] : params) {
    if (name == "_nkw") {
      reader.Phrase(value);
    } else if (name == "LH_TitleDesc" && (value == "0" || value == "1")) {
      c.titleDesc = value == "1";
    } else if (name == "_sacat" && url::WholeNumber(value)) {
      categorySeen = true;
      reader.Category(*url::WholeNumber(value), true);
    } else if ((name == "LH_Auction" || name == "LH_BIN" || name == "LH_Complete") && (value == "0" || value == "1")) {
      if (value == "0") continue;
      int type = 1;
      while (tables::kAuctionTypeFlag[static_cast<std::size_t>(type)] != name) ++type;
      const std::string_view words = tables::kAuctionTypeWords[static_cast<std::size_t>(type)];
      if (auctionTypeTaken.empty()) {
        c.auctionType = type;
        auctionTypeTaken = words;
      } else {
        reader.LeaveOut(std::string(words) + " as well as " + std::string(auctionTypeTaken) +
                        " (the form takes one auction type)");
      }
    } else if (name == "LH_Sold" && (value == "0" || value == "1")) {
      if (value == "1") reader.LeaveOut("sold items only");
    } else if (name == "_sop") {
      const auto sop = url::WholeNumber(value);
      int position = -1;
      for (std::size_t i = 0; sop && i < tables::kSortOrder.size(); ++i) {
        if (tables::kSortOrder[i] == *sop) position = static_cast<int>(i);
      }
      if (position >= 0) {
        c.sortOrder = position;
      } else {
        reader.LeaveOut("the site's sort order “" + SiteSortWords(value) +
                        "”, which the form does not offer");
      }
    } else if (name == "_udlo" || name == "_udhi") {
      reader.Price(value, name == "_udlo");
    } else if (name == "_ipg") {
      reader.PageSize(value);
    } else if ((name == "LH_Time" || name == "_ftrt" || name == "_ftrv") && endingUsed) {
      // read above
    } else if ((name == "LH_AvailTo" || name == "_saact") && locationUsed) {
      // read above
    } else if (!IsTracking(name)) {
      reader.LeaveOut(Shown(name, value) + ", an option of the site the form does not have");
    }
  }
  if (!categorySeen && !pathCategory.empty()) reader.Category(*url::WholeNumber(pathCategory), true);
  return {reader.Take(), {}};
}

Outcome<ReadBack> ReadRedirect(std::string_view address, const Settings& settings) {
  auto decoded = DecodeRedirect(address);
  if (!decoded) return Fail<ReadBack>(std::move(decoded.error));
  const Query& q = *decoded.value;

  Reader reader(settings);
  SearchCriteria& c = reader.Criteria();
  const auto flag = [&](std::string_view key, bool& target, std::string_view words) {
    const auto value = q.Number(key);
    if (!value) return;
    if (*value == 0 || *value == 1) {
      target = *value == 1;
    } else {
      reader.LeaveOut(std::string(words) + " " + std::to_string(*value) + ", which is neither on nor off");
    }
  };
  const auto position = [&](std::string_view key, int& target, int last, int first, std::string_view words) {
    const auto value = q.Number(key);
    if (!value) return;
    if (*value >= first && *value <= last) {
      target = *value;
    } else {
      reader.LeaveOut(std::string(words) + " " + std::to_string(*value) + ", which the form does not offer");
    }
  };

  if (const std::string* phrase = q.Find(search::kKeySF)) reader.Phrase(*phrase);
  flag(search::kKeySTD, c.titleDesc, "the titles-and-descriptions choice");
  position(search::kKeyAT, c.auctionType, static_cast<int>(search::kAuctionTypes.size()) - 1, -1,
           "the auction type");
  position(search::kKeySO, c.sortOrder, static_cast<int>(search::kSortOptions.size()) - 1, -1, "the sort order");
  if (const auto id = q.Number(search::kKeySI)) reader.Category(*id, false);
  if (const std::string* high = q.Find(search::kKeyMaxP)) reader.Price(*high, false);
  if (const std::string* low = q.Find(search::kKeyMinP)) reader.Price(*low, true);
  flag(search::kKeyPP, c.payPal, "the PayPal choice");
  position(search::kKeyLOI, c.listingEnd, static_cast<int>(search::kDisplayHours.size()) - 1, 0,
           "the listing-ending choice");
  if (const std::string* location = q.Find("LOC"); location != nullptr && !location->empty()) {
    if (const auto code = url::WholeNumber(*location)) {
      reader.SetLocation(*code);
    } else {
      reader.LeaveOut("the location “" + url::Quote(*location) + "”, which is not a location code");
    }
  }
  if (const std::string* perPage = q.Find(search::kKeyRPP)) reader.PageSize(*perPage);
  flag(search::kKeyGIF, c.getItFast, "the Get It Fast choice");
  return {reader.Take(), {}};
}

}  // namespace

bool IsSearchAddress(std::string_view text) {
  const auto parts = url::Split(TrimBlanks(text));
  if (!parts) return false;
  if (IsSiteHost(parts->host) && IsSitePath(parts->path)) return true;
  return IsRedirectPath(parts->path) && HasParam(parts->query, "encvar");
}

Outcome<ReadBack> ReadBackAddress(std::string_view address, const Settings& settings) {
  const std::string_view text = TrimBlanks(address);
  if (text.size() > kMaxAddressBytes) {
    return Fail<ReadBack>("This address is " + std::to_string((text.size() + 1023) / 1024) +
                          " KiB long; Velora reads search addresses of at most " +
                          std::to_string(kMaxAddressBytes / 1024) + " KiB.");
  }
  const auto parts = url::Split(text);
  if (!parts) return Fail<ReadBack>("This is not a web address (http:// or https://).");
  std::string_view pathCategory;
  if (IsSiteHost(parts->host) && IsSitePath(parts->path, &pathCategory)) {
    return ReadSitePage(*parts, pathCategory, settings);
  }
  // The query as the browser would send it: not a "?" inside the fragment.
  if (IsRedirectPath(parts->path)) return ReadRedirect("?" + std::string(parts->query), settings);
  return Fail<ReadBack>("This address is neither a search page of the auction site nor a search redirect address.");
}

}  // namespace velora::redirect
