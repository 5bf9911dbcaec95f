/*
 * Checks base/Numeric.h against one table. Each case gives a text, the number ParseNumber should
 * read from it and the whole number ToWholeNumber should give, and IsNumeric must be true exactly
 * when a number is read.
 */
#include "base/Numeric.h"

#include <gtest/gtest.h>

#include <optional>

namespace velora {
namespace {

// number and whole are nullopt when the text is not numeric; whole is also nullopt when the
// rounded value leaves the 32-bit range, as with "2147483648".
struct Case {
  const char* text;
  std::optional<double> number;
  std::optional<std::int32_t> whole;
};

class NumericRule : public ::testing::TestWithParam<Case> {};

TEST_P(NumericRule, ParsesAndRounds) {
  const Case& c = GetParam();
  EXPECT_EQ(ParseNumber(c.text), c.number) << '"' << c.text << '"';
  EXPECT_EQ(IsNumeric(c.text), c.number.has_value());
  EXPECT_EQ(ToWholeNumber(c.text), c.whole) << '"' << c.text << '"';
}

// Halves round to even: "2.5" gives 2, "3.5" gives 4, "-2.5" gives -2. Only spaces are trimmed, so
// "\t5" fails, and exponents, separators, hex, inf and nan are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, NumericRule,
    ::testing::Values(
        Case{"12", 12.0, 12}, Case{" 7 ", 7.0, 7}, Case{"+3", 3.0, 3}, Case{"-5", -5.0, -5},
        Case{"24.5", 24.5, 24}, Case{"25.5", 25.5, 26}, Case{"24.50", 24.5, 24}, Case{"2.5", 2.5, 2},
        Case{"3.5", 3.5, 4}, Case{"-2.5", -2.5, -2}, Case{"9.99", 9.99, 10}, Case{"5.", 5.0, 5},
        Case{".5", 0.5, 0}, Case{"0", 0.0, 0},
        Case{"2147483647", 2147483647.0, 2147483647},
        Case{"-2147483648", -2147483648.0, INT32_MIN},
        Case{"2147483648", 2147483648.0, std::nullopt},
        Case{"2147483647.5", 2147483647.5, std::nullopt},  // rounds to the even 2147483648
        Case{"-2147483648.5", -2147483648.5, INT32_MIN},   // rounds to the even -2147483648
        Case{"99999999999999999999", 1e20, std::nullopt},
        // Not numeric.
        Case{"", std::nullopt, std::nullopt}, Case{"   ", std::nullopt, std::nullopt},
        Case{"FAIL", std::nullopt, std::nullopt}, Case{".", std::nullopt, std::nullopt},
        Case{"-", std::nullopt, std::nullopt}, Case{"1e3", std::nullopt, std::nullopt},
        Case{"1,000", std::nullopt, std::nullopt}, Case{"$5", std::nullopt, std::nullopt},
        Case{"0x10", std::nullopt, std::nullopt}, Case{"inf", std::nullopt, std::nullopt},
        Case{"nan", std::nullopt, std::nullopt}, Case{"1 2", std::nullopt, std::nullopt},
        Case{"--1", std::nullopt, std::nullopt}, Case{"\t5", std::nullopt, std::nullopt},
        Case{"5,5", std::nullopt, std::nullopt}));

}  // namespace
}  // namespace velora
