// The one numeric rule of the program.
//
// A text is numeric when, with blanks (spaces) at either end ignored, it is an
// optionally signed decimal number with "." as the decimal separator:
//     [+|-] digits [ "." [digits] ]   or   [+|-] "." digits
// Nothing else is accepted: no exponent, no group separator, no currency sign,
// no hexadecimal, no "inf"/"nan". The same rule serves the price checks, the
// conversion of prices to whole numbers, the applying of stored list positions,
// the location test and cInifile::CLngDefault.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Text.h"

namespace velora {

// The value of a numeric text, or nullopt when the text is not numeric.
// A text with so many digits that it is not finite as a double is not numeric.
std::optional<double> ParseNumber(std::string_view text);

inline bool IsNumeric(std::string_view text) { return ParseNumber(text).has_value(); }

// A numeric text as a whole number: the nearest integer, a half going to the
// even neighbour (24.5 -> 24, 25.5 -> 26). nullopt when the text is not numeric
// or the rounded value does not fit the signed 32-bit range.
std::optional<std::int32_t> ToWholeNumber(std::string_view text);

}  // namespace velora
