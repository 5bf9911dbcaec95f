#include "base/Text.h"

#include <gtest/gtest.h>

namespace velora {
namespace {

TEST(TrimBlanks, RemovesSpacesOnlyAtTheEnds) {
  EXPECT_EQ(TrimBlanks("  red shoes  "), "red shoes");
  EXPECT_EQ(TrimBlanks("    "), "");
  EXPECT_EQ(TrimBlanks("\tx\t"), "\tx\t");
}

TEST(Utf8, CountsCodePointsAndNeverSplitsOne) {
  const std::string text = "a€😀b";  // 1 + 3 + 4 + 1 bytes
  EXPECT_EQ(Utf8Length(text), 4u);
  EXPECT_EQ(Utf8Prefix(text, 2), "a€");
  EXPECT_EQ(Utf8Prefix(text, 3), "a€😀");
  EXPECT_EQ(Utf8Prefix(text, 9), text);
  // Broken UTF-8 counts byte by byte rather than swallowing what follows.
  EXPECT_EQ(Utf8Length("\xE2\x82x\xFF"), 4u);
  // Overlong forms and surrogates are not characters either.
  EXPECT_EQ(Utf8Length("\xC0\xAF\xED\xA0\x80"), 5u);
}

TEST(Utf8, WellFormedOnlyWhenEveryCharacterIs) {
  EXPECT_TRUE(IsUtf8("Zürich ₤ 𝄞"));
  EXPECT_TRUE(IsUtf8(""));
  EXPECT_FALSE(IsUtf8("\xff"));
  EXPECT_FALSE(IsUtf8("\xc3"));          // cut sequence
  EXPECT_FALSE(IsUtf8("\xc0\xaf"));      // overlong "/"
  EXPECT_FALSE(IsUtf8("\xed\xa0\x80"));  // surrogate
  EXPECT_FALSE(IsUtf8("\xf4\x90\x80\x80"));  // beyond U+10FFFF
}

TEST(SplitLines, DropsLineEndsAndStartsNoLineAfterTheLast) {
  using Lines = std::vector<std::string_view>;
  const struct {
    std::string_view text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\n\nc", {"a", "b", "", "c"}},
      {"\n\r\n", {"", ""}},
      {"a\rb\r\r\n", {"a\rb\r"}},  // only the CR of a CR LF goes
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(AsciiCase, ChangesAsciiLettersOnly) {
  EXPECT_EQ(AsciiLower("HKEY_Current_User\\É"), "hkey_current_user\\É");
  EXPECT_EQ(AsciiUpper("Some page - Mozilla Firefox é"), "SOME PAGE - MOZILLA FIREFOX é");
}

}  // namespace
}  // namespace velora
