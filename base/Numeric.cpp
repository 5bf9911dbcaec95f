#include "base/Numeric.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace velora {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the form by hand: from_chars alone would also take exponents,
// "inf" and "nan", which the rule does not allow.
bool HasNumericForm(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t intDigits = 0;
  while (i < s.size() && IsDigit(s[i])) { ++i; ++intDigits; }
  std::size_t fracDigits = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) { ++i; ++fracDigits; }
  }
  return i == s.size() && (intDigits + fracDigits) > 0;
}
}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  if (!HasNumericForm(s)) return std::nullopt;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::optional<std::int32_t> ToWholeNumber(std::string_view text) {
  const auto value = ParseNumber(text);
  if (!value) return std::nullopt;
  // The default floating-point environment rounds to nearest, ties to even.
  const double rounded = std::nearbyint(*value);
  if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

}  // namespace velora
