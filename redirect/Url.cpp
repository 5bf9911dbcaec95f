#include "redirect/Url.h"

#include <charconv>
#include <limits>

#include "base/CodePage.h"
#include "base/Text.h"

namespace velora::redirect::url {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsControlOrBlank(unsigned char c) { return c <= 0x20 || c == 0x7F; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiLower(text.substr(0, prefix.size())) == prefix;
}

}  // namespace

std::optional<Parts> Split(std::string_view address) {
  for (const char c : address) {
    if (IsControlOrBlank(static_cast<unsigned char>(c))) return std::nullopt;
  }
  std::string_view rest;
  if (StartsWithNoCase(address, "https://")) {
    rest = address.substr(8);
  } else if (StartsWithNoCase(address, "http://")) {
    rest = address.substr(7);
  } else {
    return std::nullopt;
  }
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);

  const auto authorityEnd = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, authorityEnd);
  rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  // The host is what follows the last "@": "www.ebay.com@other.example" is
  // other.example, whatever it looks like.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  if (!authority.empty() && authority.front() == '[') return std::nullopt;  // no IPv6 literals needed here
  if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    for (const char c : port) {
      if (c < '0' || c > '9') return std::nullopt;
    }
    authority = authority.substr(0, colon);
  }
  if (!authority.empty() && authority.back() == '.') authority.remove_suffix(1);
  if (authority.empty()) return std::nullopt;

  Parts parts;
  parts.host = AsciiLower(authority);
  const auto question = rest.find('?');
  parts.path = rest.substr(0, question);
  if (parts.path.empty()) parts.path = "/";
  if (question != std::string_view::npos) parts.query = rest.substr(question + 1);
  return parts;
}

std::vector<Param> SplitQuery(std::string_view query) {
  std::vector<Param> params;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (piece.empty()) continue;
    const auto eq = piece.find('=');
    if (eq == std::string_view::npos) {
      params.push_back({piece, {}});
    } else {
      params.push_back({piece.substr(0, eq), piece.substr(eq + 1)});
    }
  }
  return params;
}

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace, std::string& error) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      const int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
      const int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
      if (hi < 0 || lo < 0) {
        error = "“" + Quote(text.substr(i, 3)) + "” is not a valid percent escape (% and two hexadecimal digits).";
        return std::nullopt;
      }
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string BytesToText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t character = 0;
    const std::size_t len = DecodeUtf8(bytes, character);
    if (len > 1 && Cp1252Byte(character) < 0) {
      out.append(bytes.substr(0, len));
      bytes.remove_prefix(len);
      continue;
    }
    AppendUtf8(out, Cp1252Char(static_cast<unsigned char>(bytes[0])));
    bytes.remove_prefix(1);
  }
  return out;
}

std::string FormEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::optional<std::int32_t> WholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::string_view digits = text.front() == '-' ? text.substr(1) : text;
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string Utf8Text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t character = 0;
    const std::size_t len = DecodeUtf8(bytes, character);
    if (len > 0) {
      out.append(bytes.substr(0, len));
      bytes.remove_prefix(len);
    } else {
      AppendUtf8(out, Cp1252Char(static_cast<unsigned char>(bytes[0])));
      bytes.remove_prefix(1);
    }
  }
  return out;
}

std::string Quote(std::string_view text) {
  constexpr std::size_t kMaxCharacters = 40;
  // Outside text may be any bytes; shown as UTF-8 text, control characters
  // (which a page or a terminal could act on) as "?".
  const std::string readable = Utf8Text(text);
  std::string_view rest = readable;
  std::string out;
  std::size_t characters = 0;
  while (!rest.empty()) {
    if (characters == kMaxCharacters) {
      out += "…";
      break;
    }
    char32_t character = 0;
    const std::size_t len = DecodeUtf8(rest, character);
    if (character < 0x20 || character == 0x7F || (character >= 0x80 && character < 0xA0)) {
      out += '?';
    } else {
      out.append(rest.substr(0, len));
    }
    rest.remove_prefix(len);
    ++characters;
  }
  return out;
}

}  // namespace velora::redirect::url
