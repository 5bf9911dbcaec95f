// The host's JSON reader and writer.
#include <gtest/gtest.h>

#include "browser/host/Json.h"

namespace velora::host::json {
namespace {

// Each case pairs a text with whether Parse must accept it: leading zeros, a bare trailing dot,
// single quotes, a raw tab, unknown escapes, lone or unpaired surrogates, trailing commas,
// unquoted keys, a byte-order mark and bad UTF-8 are all refused.
TEST(Json, ReadsWhatBrowsersSendAndRefusesTheRest) {
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {R"({"a":"b","n":-1.5e3,"t":true,"f":false,"z":null,"l":[1,[2],{}]})", true},
      {" \t\r\n{ \"a\" : \"\\u00e9\\ud83d\\ude00\\n\\\"\\\\\\/\" } ", true},
      {R"({"a":01})", false},
      {R"({"a":1.})", false},
      {R"({"a":'b'})", false},
      {"{\"a\":\"tab\there\"}", false},
      {R"({"a":"\x"})", false},
      {R"({"a":"\udc00"})", false},
      {R"({"a":"\ud800\u0041"})", false},
      {R"({"a":1,})", false},
      {R"({a:1})", false},
      {"\xEF\xBB\xBF{}", false},        // a byte-order mark is not JSON
      {"\"\xC0\xAF\"", false},          // overlong "/"
      {"\"\xF4\x90\x80\x80\"", false},  // beyond U+10FFFF
      {std::string(40, '[') + std::string(40, ']'), false},
      {std::string(30, '[') + std::string(30, ']'), true},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.text).has_value(), c.ok) << c.text;
}

TEST(Json, DecodesEscapesToUtf8) {
  const auto value = Parse(R"({"p":"caf\u00e9 \ud83d\ude00 \"x\""})");
  ASSERT_TRUE(value);
  // The surrogate pair must become one four-byte sequence, not two three-byte ones.
  EXPECT_EQ(value->object->at("p").string, "caf\xC3\xA9 \xF0\x9F\x98\x80 \"x\"");
}

TEST(Json, QuoteEscapesWhatMustBeAndKeepsTheRest) {
  EXPECT_EQ(Quote("a\"b\\c\nd\x01\x7F\xC3\xA9/"), "\"a\\\"b\\\\c\\nd\\u0001\\u007f\xC3\xA9/\"");
}

}  // namespace
}  // namespace velora::host::json
