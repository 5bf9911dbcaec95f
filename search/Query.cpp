#include "search/Query.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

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

// Windows-1252 bytes 0x80..0x9F and the characters they stand for. The five
// bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map
// to the control characters of the same number, as Windows' own conversion
// does, so those characters keep a single byte too.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The Windows-1252 byte of a character, or -1 when the code page has none.
int Cp1252Byte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// Length of the well-formed UTF-8 sequence at the start of `s` and its code
// point; 0 when the first byte does not start one (stray continuation byte,
// overlong form, surrogate, beyond U+10FFFF, cut short).
std::size_t DecodeUtf8(std::string_view s, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1Fu;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0Fu;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07u;
    min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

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
