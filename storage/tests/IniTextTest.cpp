/*
 * Tests the pure text layer of the INI code. Apply takes a section, key and value change and
 * returns the new text, or an empty optional when nothing would change. ReadKey, ListKeys,
 * ListSections and ReadSection only parse text. The parameterized suites run awkward names and
 * values, and each line-end style, through the same assertions. The remaining tests pin down
 * case-insensitive matching, the first duplicate winning, where new lines are placed, and that
 * untouched lines keep their bytes.
 */
#include "storage/IniText.h"

#include <gtest/gtest.h>

namespace velora::storage::ini {
namespace {

// Falls back to the input text when Apply reports no change, so callers can always compare whole
// texts; tests that need to tell "no change" apart call Apply directly.
std::string Set(std::string_view text, std::string_view section, std::string_view key, std::string_view value) {
  auto next = Apply(text, {section, key, value});
  return next ? *next : std::string(text);
}

// Names and values a user can type that a plain "key=value" line would not
// give back: each must read back exactly and be listed exactly.
struct Awkward {
  // Used verbatim as the test-name suffix by the generator below, so it must stay a valid gtest
  // name (letters, digits, underscores).
  const char* what;
  std::string key;
  std::string value;
};

class AwkwardRoundTrip : public ::testing::TestWithParam<Awkward> {};

// The key goes into a section that already has one key and comes before another section, so a
// leaked line break or bracket would show up as an extra key or section.
TEST_P(AwkwardRoundTrip, ReadsBackExactlyAndTouchesNothingElse) {
  const std::string before = "[SavedSearches]\nred shoes=200637954\n[Default]\nSF=x\n";
  const std::string after = Set(before, "SavedSearches", GetParam().key, GetParam().value);

  EXPECT_EQ(ReadKey(after, "SavedSearches", GetParam().key), GetParam().value);
  // The new key is listed after the existing one, in its exact spelling, and nowhere else.
  EXPECT_EQ(ListKeys(after, "SavedSearches"), (std::vector<std::string>{"red shoes", GetParam().key}));
  EXPECT_EQ(ListSections(after), (std::vector<std::string>{"SavedSearches", "Default"}));
  EXPECT_EQ(ReadKey(after, "SavedSearches", "red shoes"), "200637954");
  EXPECT_EQ(ReadKey(after, "Default", "SF"), "x");
  // Written once, the same write finds nothing to change.
  EXPECT_FALSE(Apply(after, {"SavedSearches", GetParam().key, GetParam().value}).has_value());
}

// For example, LineBreakInName tries to smuggle in a [Default] section holding SECID=1; it must
// stay inside the one key and leave Default's keys unchanged.
INSTANTIATE_TEST_SUITE_P(
    Names, AwkwardRoundTrip,
    ::testing::Values(Awkward{"EqualsInName", "a=b", "1"}, Awkward{"BlanksAroundName", "  shoes  ", "2"},
                      Awkward{"OpenBracket", "[Default]", "3"}, Awkward{"Semicolon", ";not a comment", "4"},
                      Awkward{"QuotedName", "\"quoted\"", "5"}, Awkward{"Backslashes", "C:\\x41\\n\"", "6"},
                      Awkward{"LineBreakInName", "a\n[Default]\nSECID=1", "7"},
                      Awkward{"BlanksAroundValue", "v", "  two blanks  "}, Awkward{"QuotesAroundValue", "q", "\"hi\""},
                      Awkward{"OneQuote", "q1", "\""}, Awkward{"LineBreakInValue", "n", "a\r\n[Default]\r\nSECID=1"},
                      Awkward{"TabsAndControls", "\tt", "\x01\t\x7f"}, Awkward{"EmptyName", "", "empty name"},
                      Awkward{"Utf8", "Größe ≤ 42 €", "naïve 😀"}, Awkward{"EqualsInValue", "e", "=x=y"}),
    [](const auto& p) { return std::string(p.param.what); });

// An empty value is written as "MinP=" with nothing after it, and quotes inside a value stay as
// they are. A name holding '=' is quoted, and a value with a leading blank or a line break is
// quoted with the break escaped as \n.
TEST(IniTextEncoding, OrdinaryNamesAndValuesStayPlain) {
  EXPECT_EQ(Set("", "200637954", "MinP", ""), "[200637954]\nMinP=\n");
  EXPECT_EQ(Set("", "SavedSearches", "red shoes", "200637954"), "[SavedSearches]\nred shoes=200637954\n");
  EXPECT_EQ(EncodeValue("say \"hi\" now"), "say \"hi\" now");
  EXPECT_EQ(EncodeKey("a=b"), "\"a=b\"");
  EXPECT_EQ(EncodeValue(" x\n"), "\" x\\n\"");
}

TEST(IniTextEncoding, AwkwardSectionNamesReadBack) {
  // Each name would otherwise close the bracket early, be trimmed, or start a section of its own;
  // every one must read back and be listed after Default.
  for (const std::string section : {"a]b", " padded ", "\"q\"", "line\n[Default]", "", "[nested]"}) {
    const std::string text = Set("[Default]\nk=1\n", section, "k", "v");
    EXPECT_EQ(ReadKey(text, section, "k"), "v") << section;
    EXPECT_EQ(ListSections(text), (std::vector<std::string>{"Default", section})) << section;
  }
}

TEST(IniTextEncoding, RefusesNul) {
  // A NUL in the section, key or value makes the change unwritable; the third case shows that a
  // section delete, with key and value both empty, is checked as well.
  EXPECT_FALSE(CanWrite({"s", std::string_view("a\0b", 3), "v"}));
  EXPECT_FALSE(CanWrite({"s", "k", std::string_view("a\0b", 3)}));
  EXPECT_FALSE(CanWrite({std::string_view("s\0", 2), std::nullopt, std::nullopt}));
  EXPECT_TRUE(CanWrite({"s", "k", "v"}));
}

TEST(IniTextRules, NamesIgnoreCaseAndFirstDuplicateWins) {
  // The second [SEC] block is another spelling of [Sec] and is ignored for reads and listing, so
  // Late is not found; "key" is dropped from the list as a duplicate of "Key".
  const std::string text = "[Sec]\nKey=first\nkey=second\nOther=o\n[SEC]\nKey=third\nLate=l\n";
  EXPECT_EQ(ReadKey(text, "sec", "KEY"), "first");
  EXPECT_FALSE(ReadKey(text, "sec", "Late").has_value());
  EXPECT_EQ(ListKeys(text, "SEC"), (std::vector<std::string>{"Key", "Other"}));
  EXPECT_EQ(ListSections(text), (std::vector<std::string>{"Sec"}));
  // A write changes the first of duplicates, in place and keeping its spelling.
  EXPECT_EQ(Set(text, "SEC", "kEY", "new"), "[Sec]\nKey=new\nkey=second\nOther=o\n[SEC]\nKey=third\nLate=l\n");
}

TEST(IniTextRules, CommentsAndLinesWithoutEqualsAreNeverValues) {
  // A line starting with ';' after optional blanks is a comment, and a line without '=' holds no
  // key; writing k must leave all of them byte for byte.
  const std::string text = "; top\n[S]\n; k=commented\n  ;also\nplain line\nk=1\n";
  EXPECT_EQ(ListKeys(text, "S"), (std::vector<std::string>{"k"}));
  EXPECT_FALSE(ReadKey(text, "S", "plain line").has_value());
  EXPECT_FALSE(ReadKey(text, "S", "; k").has_value());
  EXPECT_EQ(Set(text, "S", "k", "2"), "; top\n[S]\n; k=commented\n  ;also\nplain line\nk=2\n");
}

TEST(IniTextRules, BlanksAroundPlainNamesAndValuesDoNotCount) {
  // Blanks around the bracketed name, text after the closing bracket, and tabs or spaces around
  // the key and value are all ignored.
  const std::string text = "  [ S ]  trailing\n\tkey  =  some value \t\n";
  EXPECT_EQ(ReadKey(text, "S", "key"), "some value");
  // A hand-written quoted value loses its quotes, as with the platform's own files.
  EXPECT_EQ(ReadKey("[S]\nk=\"a\"b\"\n", "S", "k"), "a\"b");
}

TEST(IniTextRules, NewKeysGoToTheEndOfTheirSectionAndNewSectionsToTheEnd) {
  const std::string text = "[A]\na=1\n\n[B]\nb=1";
  // The key goes right after the section's last key line, ahead of the blank line before [B].
  EXPECT_EQ(Set(text, "A", "a2", "2"), "[A]\na=1\na2=2\n\n[B]\nb=1");
  // [B]'s last line had no line end, so an LF is added before the new line; a new section is
  // appended at the end.
  EXPECT_EQ(Set(text, "B", "b2", "2"), "[A]\na=1\n\n[B]\nb=1\nb2=2\n");
  EXPECT_EQ(Set(text, "C", "c", "3"), "[A]\na=1\n\n[B]\nb=1\n[C]\nc=3\n");
  // A bare header still takes the new key directly after it.
  EXPECT_EQ(Set("[A]\n", "A", "k", "v"), "[A]\nk=v\n");
}

TEST(IniTextRules, UntouchedLinesKeepTheirBytesAndCrlfIsRead) {
  const std::string bom = "\xEF\xBB\xBF";
  // CRLF lines read like LF lines. Only the changed or inserted line is written with LF, and the
  // leading BOM bytes pass through untouched.
  const std::string text = bom + "[A]\r\nx = 1 \r\n;c\r\n[B]\r\ny=2\r\n";
  EXPECT_EQ(ReadKey(text, "A", "x"), "1");
  EXPECT_EQ(ListSections(text), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Set(text, "B", "y", "3"), bom + "[A]\r\nx = 1 \r\n;c\r\n[B]\r\ny=3\n");
  EXPECT_EQ(Set(text, "A", "z", "4"), bom + "[A]\r\nx = 1 \r\n;c\r\nz=4\n[B]\r\ny=2\r\n");
}

// Files from old editors or conversions end their lines in a lone CR. Every
// line end reads alike; what a change writes ends in LF.
struct LineEndCase {
  const char* what;
  // The line end placed after every line of the sample text.
  const char* end;
};

class LineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnds, ReadAlikeAndChangesWriteLf) {
  const std::string e = GetParam().end;
  const std::string text = "[SavedSearches]" + e + "red shoes=200637954" + e + "[200637954]" + e + "SF=red shoes" +
                           e + "RPP=1" + e;
  EXPECT_EQ(ListSections(text), (std::vector<std::string>{"SavedSearches", "200637954"}));
  EXPECT_EQ(ListKeys(text, "200637954"), (std::vector<std::string>{"SF", "RPP"}));
  EXPECT_EQ(ReadKey(text, "SavedSearches", "red shoes"), "200637954");
  EXPECT_EQ(ReadKey(text, "200637954", "RPP"), "1");

  // Adding a key inserts one LF-ended line and keeps every other line end as given.
  const auto added = Apply(text, {"SavedSearches", "blue hat", "2007111000"});
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(*added, "[SavedSearches]" + e + "red shoes=200637954" + e + "blue hat=2007111000\n" + "[200637954]" + e +
                        "SF=red shoes" + e + "RPP=1" + e);
  EXPECT_EQ(ReadKey(*added, "200637954", "SF"), "red shoes");
  // A section delete, with key and value both empty, removes the header and every line up to the
  // next section, here the end of the text.
  EXPECT_EQ(Apply(text, {"200637954", std::nullopt, std::nullopt}), "[SavedSearches]" + e + "red shoes=200637954" + e);
  // A last line without an end gets an LF before anything follows it.
  EXPECT_EQ(Set("[A]" + e + "a=1", "B", "b", "2"), "[A]" + e + "a=1\n[B]\nb=2\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, LineEnds,
                         ::testing::Values(LineEndCase{"Lf", "\n"}, LineEndCase{"CrLf", "\r\n"},
                                           LineEndCase{"LoneCr", "\r"}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST(IniTextRules, ReadSectionGivesEachKeyOnceWithItsValue) {
  // [S] matches "s". A=2 duplicates a and is dropped, the quotes around " x " go but its blanks
  // stay, and the later [s] block with d is ignored.
  const std::string text = "[S]\na=1\nA=2\nb = \" x \"\n[T]\nc=3\n[s]\nd=4\n";
  EXPECT_EQ(ReadSection(text, "s"),
            (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", " x "}}));
  EXPECT_TRUE(ReadSection(text, "missing").empty());
}

TEST(IniTextRules, DeletesRemoveEveryLineOfTheKeyOrSection) {
  const std::string text = "[A]\nk=1\nK=2\nj=3\n[B]\nk=4\n[a]\nm=5\n";
  // Both k and K are removed from the first [A] only; [B] and the later [a] keep their lines.
  EXPECT_EQ(Apply(text, {"a", "k", std::nullopt}), "[A]\nj=3\n[B]\nk=4\n[a]\nm=5\n");
  // Deleting section A also removes the later [a] block, so duplicate blocks of a section are
  // deleted too.
  EXPECT_EQ(Apply(text, {"A", std::nullopt, std::nullopt}), "[B]\nk=4\n");
  // Removing something absent reports no change instead of returning the same text.
  EXPECT_FALSE(Apply(text, {"A", "missing", std::nullopt}).has_value());
  EXPECT_FALSE(Apply(text, {"Missing", std::nullopt, std::nullopt}).has_value());
}

}  // namespace
}  // namespace velora::storage::ini
