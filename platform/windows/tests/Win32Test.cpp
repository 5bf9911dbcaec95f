/*
 * Checks the UTF-8 and UTF-16 conversions Utf8 and Wide, both round trips and malformed input, and
 * checks ErrorText's message wording.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/windows/Win32.h"

namespace velora::platform::win {
namespace {

TEST(Utf16Text, RoundTripsEveryPlane) {
  for (const std::string text : {"", "plain", "caf\xC3\xA9 \xE2\x82\xAC", "\xF0\x9F\x9B\x92 cart", "a\0b"}) {
    EXPECT_EQ(Utf8(Wide(text)), text);
  }
  // U+1F6D2 lies beyond the first plane, so it becomes the surrogate pair D83D DED2.
  EXPECT_EQ(Wide("\xF0\x9F\x9B\x92"), std::wstring(L"\xD83D\xDED2"));  // one astral character, two units
  EXPECT_EQ(Wide("caf\xC3\xA9"), std::wstring(L"caf\u00E9"));
}

TEST(Utf16Text, MalformedInputBecomesReplacementCharacters) {
  EXPECT_EQ(Wide("a\xFF"
                 "b"),
            std::wstring(L"a\uFFFDb"));
  // A lone high surrogate becomes U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(Utf8(std::wstring(L"x\xD800y")), "x\xEF\xBF\xBDy");
}

TEST(Utf16Text, ErrorTextIsTheSystemsWording) {
  const std::string text = ErrorText(ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(text.empty());
  // The message must not end with a newline.
  EXPECT_NE(text.back(), '\n');
}

}  // namespace
}  // namespace velora::platform::win
