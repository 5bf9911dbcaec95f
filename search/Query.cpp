#include "search/Query.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "base/CodePage.h"
#include "base/Numeric.h"
#include "catalog/Categories.h"

#ifndef VELORA_REDIRECT_HOST
#error "VELORA_REDIRECT_HOST must name the default redirect host (set by CMake)"
#endif

namespace velora::search {

namespace {

constexpr char kSeparator = '|';
// Stands in for "|" inside the phrase, so the phrase cannot open a segment.
constexpr char kSeparatorStandIn = '\x01';
// Not a search option: the ship-to preference of the options window.
constexpr std::string_view kKeyLOC = "LOC";

std::int32_t CategoryIdentifier(const SearchCriteria& c) {
  // The narrowest category chosen. A header entry (position 0) or a position
  // past its list names no subcategory, so the top level decides; the same
  // goes one level up. The 0 of a header is never sent.
  if (c.subCategory >= 1) {
    if (const auto id = catalog::SubCategoryId(c.category, c.subCategory); id != 0) return id;
  }
  if (c.category >= 1) {
    if (const auto id = catalog::TopLevelId(c.category); id != 0) return id;
  }
  return -1;
}

std::int32_t ResultsPerPage(int position) {
  // Text typed into the list leaves no selection; the list's initial choice
  // is sent then, rather than refusing the search.
  if (position < 0 || static_cast<std::size_t>(position) >= kPageResults.size()) {
    return kPageResults[kInitialPageResults].itemData;
  }
  return kPageResults[static_cast<std::size_t>(position)].itemData;
}

class QueryBuilder {
 public:
  void Add(std::string_view key, std::string_view value) {
    if (!query_.empty()) query_ += kSeparator;
    query_ += key;
    query_ += kSeparator;
    query_ += value;
  }
  void Add(std::string_view key, std::int64_t value) { Add(key, std::to_string(value)); }
  std::string Take() { return std::move(query_); }

 private:
  std::string query_;
};

// A price that is sent: its whole-number decimal text, encoded on its own
// before the whole query is encoded again ("-5" reaches the address as
// %252D5). Fails for text that is not a whole number in 32 bits.
bool AddPrice(QueryBuilder& q, std::string_view key, const std::string& text) {
  if (TrimBlanks(text).empty()) return true;
  const auto whole = ToWholeNumber(text);
  if (!whole) return false;
  q.Add(key, Module_Safe::UrlEncode(std::to_string(*whole)));
  return true;
}

}  // namespace

std::string RedirectBaseAddress(std::string_view host) {
  std::string address = "http://";
  address += host;
  address += "/eb/eb.asp?v=1.0";
  return address;
}

std::string RedirectHost() {
  if (const char* host = std::getenv("VELORA_REDIRECT_HOST"); host != nullptr && *host != '\0') {
    return host;
  }
  return VELORA_REDIRECT_HOST;
}

std::optional<ComposedSearch> ComposeSearch(const SearchCriteria& criteria,
                                            const StoredLocation& location,
                                            std::string_view redirectHost) {
  std::string phrase(TrimBlanks(criteria.phrase));
  for (char& ch : phrase) {
    if (ch == kSeparator) ch = kSeparatorStandIn;
  }

  QueryBuilder q;
  q.Add(kKeySF, phrase);
  q.Add(kKeySTD, criteria.titleDesc ? 1 : 0);
  q.Add(kKeyAT, criteria.auctionType);
  q.Add(kKeySO, criteria.sortOrder);
  q.Add(kKeySI, CategoryIdentifier(criteria));
  if (!AddPrice(q, kKeyMaxP, criteria.maxPrice)) return std::nullopt;
  if (!AddPrice(q, kKeyMinP, criteria.minPrice)) return std::nullopt;
  q.Add(kKeyPP, criteria.payPal ? 1 : 0);
  if (criteria.listingEnd > 0) q.Add(kKeyLOI, criteria.listingEnd);
  // Only the position decides whether a location is set; the code is sent as
  // stored, even when empty.
  if (IsNumeric(location.locationIdx)) q.Add(kKeyLOC, location.location);
  q.Add(kKeyRPP, ResultsPerPage(criteria.resultsPerPage));
  q.Add(kKeyGIF, criteria.getItFast ? 1 : 0);

  ComposedSearch result;
  result.query = q.Take();
  result.address = RedirectBaseAddress(redirectHost) + "&encvar=" + Module_Safe::UrlEncode(result.query);
  return result;
}

}  // namespace velora::search

namespace Module_Safe {

namespace {

using velora::Cp1252Byte;
using velora::DecodeUtf8;

bool IsAsciiLetterOrDigit(char32_t cp) {
  return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= '0' && cp <= '9');
}

void AppendEscape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

}  // namespace

// The redirect service reads the query as Windows-1252, so every character the
// code page holds becomes its one byte (é -> %E9, € -> %80, ™ -> %99).
//
// A character the code page cannot hold is not replaced by "?" (which would
// silently change the search): each byte of its UTF-8 form is escaped on its
// own, so "中" becomes %E4%B8%AD. Bytes that are not well-formed UTF-8 are
// escaped one by one as they stand. Either way the output holds nothing but
// letters, digits, "+" and %XX escapes, and no input byte is lost.
std::string UrlEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  while (!text.empty()) {
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(text, cp);
    if (len == 0) {
      AppendEscape(out, static_cast<unsigned char>(text[0]));
      text.remove_prefix(1);
      continue;
    }
    if (IsAsciiLetterOrDigit(cp)) {
      out += static_cast<char>(cp);
    } else if (cp == U' ') {
      out += '+';
    } else if (const int byte = Cp1252Byte(cp); byte >= 0) {
      AppendEscape(out, static_cast<unsigned char>(byte));
    } else {
      for (std::size_t i = 0; i < len; ++i) AppendEscape(out, static_cast<unsigned char>(text[i]));
    }
    text.remove_prefix(len);
  }
  return out;
}

}  // namespace Module_Safe
