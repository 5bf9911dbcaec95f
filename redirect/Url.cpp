#include "redirect/Url.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

#include "base/CodePage.h"
#include "base/Text.h"

namespace velora::redirect::url {

namespace {

// Hexadecimal digit values by byte; -1 for every other byte.
constexpr std::array<std::int8_t, 256> kHexValue = [] {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'a' + 10);
  return table;
}();

int HexValue(char c) { return kHexValue[static_cast<unsigned char>(c)]; }

// How a byte goes into a form value: as it is, as "+" (a space) or escaped.
enum class Form : std::uint8_t { Keep, Plus, Escape };
constexpr std::array<Form, 256> kForm = [] {
  std::array<Form, 256> table{};
  for (std::size_t c = 0; c < table.size(); ++c) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    table[c] = keep ? Form::Keep : c == ' ' ? Form::Plus : Form::Escape;
  }
  return table;
}();

bool IsControlOrBlank(unsigned char c) { return c <= 0x20 || c == 0x7F; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiLower(text.substr(0, prefix.size())) == prefix;
}

// A port as browsers take it: digits, possibly none, at most 65535.
bool IsPort(std::string_view text) {
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) return false;
  }
  return true;
}

// Host characters that a browser takes as they are. Anything else ("%",
// non-ASCII, brackets) it decodes or converts first; such a host is refused
// rather than guessed at.
bool IsPlainHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

// How many dots a path segment is when it is "." or ".." as browsers spell
// them ("%2e" counts as a dot); 0 for any other segment.
int DotSegment(std::string_view segment) {
  int dots = 0;
  while (!segment.empty()) {
    if (segment.front() == '.') {
      segment.remove_prefix(1);
    } else if (segment.size() >= 3 && segment[0] == '%' && segment[1] == '2' && (segment[2] | 0x20) == 'e') {
      segment.remove_prefix(3);
    } else {
      return 0;
    }
    if (++dots > 2) return 0;
  }
  return dots;
}

// The path a browser asks for: "\" is "/", "." segments go, ".." removes the
// segment before it.
std::string ResolvePath(std::string_view raw) {
  if (raw.empty()) return "/";
  std::vector<std::string_view> segments;
  std::size_t from = 1;  // raw starts with "/" or "\"
  for (;;) {
    const auto end = raw.find_first_of("/\\", from);
    const bool last = end == std::string_view::npos;
    const std::string_view segment = raw.substr(from, last ? std::string_view::npos : end - from);
    switch (DotSegment(segment)) {
      case 2:
        if (!segments.empty()) segments.pop_back();
        if (last) segments.emplace_back();
        break;
      case 1:
        if (last) segments.emplace_back();
        break;
      default:
        segments.push_back(segment);
    }
    if (last) break;
    from = end + 1;
  }
  std::string path;
  path.reserve(raw.size());
  for (const auto segment : segments) {
    path += '/';
    path += segment;
  }
  return path.empty() ? "/" : path;
}

}  // namespace

std::optional<Parts> Split(std::string_view address) {
  for (const char c : address) {
    if (IsControlOrBlank(static_cast<unsigned char>(c))) return std::nullopt;
  }
  std::string_view rest;
  if (StartsWithNoCase(address, "https:")) {
    rest = address.substr(6);
  } else if (StartsWithNoCase(address, "http:")) {
    rest = address.substr(5);
  } else {
    return std::nullopt;
  }
  // Browsers skip any run of "/" and "\" here: "https:\\host" and
  // "https:host" are https://host to them.
  const auto hostStart = rest.find_first_not_of("/\\");
  if (hostStart == std::string_view::npos) return std::nullopt;
  rest = rest.substr(hostStart);

  const auto authorityEnd = rest.find_first_of("/\\?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  // The host is what follows the last "@": "www.ebay.com@other.example" is
  // other.example, whatever it looks like.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
    if (!IsPort(authority.substr(colon + 1))) return std::nullopt;
    authority = authority.substr(0, colon);
  }
  for (const char c : authority) {
    if (!IsPlainHostCharacter(c)) return std::nullopt;
  }
  if (!authority.empty() && authority.back() == '.') authority.remove_suffix(1);
  if (authority.empty()) return std::nullopt;

  Parts parts;
  parts.host = AsciiLower(authority);
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  const auto question = rest.find('?');
  parts.path = ResolvePath(rest.substr(0, question));
  if (question != std::string_view::npos) parts.query = rest.substr(question + 1);
  return parts;
}

std::vector<Param> SplitQuery(std::string_view query) {
  std::vector<Param> params;
  ForEachParam(query, [&](const Param& param) {
    params.push_back(param);
    return true;
  });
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

bool PercentDecodeAppend(std::string_view text, bool plusIsSpace, std::string& out, bool& nonAscii) {
  const std::size_t start = out.size();
  // Never longer than the input: size it once, write through a pointer.
  out.resize(start + text.size());
  char* to = out.data() + start;
  unsigned char high = 0;
  const char* from = text.data();
  const char* const end = from + text.size();
  while (from != end) {
    char c = *from++;
    if (c == '%') {
      const int hi = end - from >= 2 ? HexValue(from[0]) : -1;
      const int lo = end - from >= 2 ? HexValue(from[1]) : -1;
      if (hi < 0 || lo < 0) {
        out.resize(start);
        return false;
      }
      c = static_cast<char>(hi * 16 + lo);
      from += 2;
    } else if (c == '+' && plusIsSpace) {
      c = ' ';
    }
    high |= static_cast<unsigned char>(c);
    *to++ = c;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  nonAscii = (high & 0x80) != 0;
  return true;
}

void AppendBytesAsText(std::string_view bytes, std::string& out) {
  out.reserve(out.size() + bytes.size());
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
}

std::string BytesToText(std::string_view bytes) {
  std::string out;
  AppendBytesAsText(bytes, out);
  return out;
}

void AppendFormEncoded(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::size_t start = out.size();
  out.resize(start + text.size() * 3);
  char* to = out.data() + start;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (kForm[c]) {
      case Form::Keep:
        *to++ = ch;
        break;
      case Form::Plus:
        *to++ = '+';
        break;
      case Form::Escape:
        *to++ = '%';
        *to++ = kHex[c >> 4];
        *to++ = kHex[c & 0x0F];
        break;
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string FormEncode(std::string_view text) {
  std::string out;
  AppendFormEncoded(text, out);
  return out;
}

std::optional<std::int32_t> WholeNumber(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // Leading zeros are fine; past the limit the number is out of range, though
  // every character must still be a digit for the answer to be that.
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t value = 0;
  bool inRange = true;
  for (const char c : text) {
    const auto digit = static_cast<unsigned>(c - '0');
    if (digit > 9) return std::nullopt;
    if (inRange) {
      value = value * 10 + digit;
      inRange = value <= limit;
    }
  }
  if (!inRange) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -value : value);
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
