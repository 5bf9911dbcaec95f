/*
 * Offers small text helpers: trimming spaces, splitting lines, ASCII-only case changes, and UTF-8
 * counting and cutting built on DecodeUtf8. The views returned point into the caller's text, which
 * must outlive them.
 */
#include "base/Text.h"

#include "base/CodePage.h"

namespace velora {

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Empty or all-space text yields an empty view.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // A trailing newline adds no empty last line, and empty text gives no lines; "a\n\nb" gives "a",
  // "" and "b".
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Only one carriage return is stripped, so CRLF lines end clean.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

// Only A to Z change, so UTF-8 bytes above 0x7F pass through untouched.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
  char32_t character = 0;
  const std::size_t length = DecodeUtf8(text.substr(pos), character);
  // A malformed byte counts as one character, so every walk still advances.
  return length == 0 ? 1 : length;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += Utf8CharLength(text, pos)) ++count;
  return count;
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    char32_t character = 0;
    const std::size_t length = DecodeUtf8(text, character);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  // A count beyond the text returns all of it, and a well-formed sequence is never split.
  for (std::size_t n = 0; n < count && pos < text.size(); ++n) pos += Utf8CharLength(text, pos);
  return text.substr(0, pos);
}

}  // namespace velora
