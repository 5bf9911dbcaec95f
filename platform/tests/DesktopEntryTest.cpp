#include "platform/linux/DesktopEntry.h"

#include <gtest/gtest.h>

namespace velora::platform::desktop_entry {
namespace {

// Whatever a program path or argument holds, quoting it and reading the line
// back by the desktop-entry rules gives the same words.
TEST(DesktopEntryTest, ExecLineReadsBackWordForWord) {
  const std::vector<std::vector<std::string>> cases = {
      {"/opt/velora/ZivavovUri", "-sk9", "200637954"},
      {"/opt/my apps/Ziv avov", "-sk9", "1"},
      {"/opt/a\"b`c$d\\e/prog", "100%", "%u", ""},
      {"/opt/semi;colon/x", "a'b", "(x)|y&z<>~*?#"},
      {"/opt/Zürich/ZivavovUri", "tab\there", "new\nline"},
  };
  for (const auto& words : cases) {
    const std::string line = ExecLine(words[0], {words.begin() + 1, words.end()});
    // Through the file's string escaping and back, as a launcher reads it.
    EXPECT_EQ(SplitExecLine(UnescapeValue(EscapeValue(line))), words) << line;
  }
}

TEST(DesktopEntryTest, QuotingFollowsTheRules) {
  EXPECT_EQ(QuoteArgument("-sk9"), "-sk9");
  EXPECT_EQ(QuoteArgument("/opt/my app/x"), "\"/opt/my app/x\"");
  EXPECT_EQ(QuoteArgument("a$b"), "\"a\\$b\"");
  EXPECT_EQ(QuoteArgument("50%"), "50%%");  // never a field code
  EXPECT_EQ(QuoteArgument(""), "\"\"");
  EXPECT_EQ(EscapeValue("  two  lead\\ "), "\\s\\stwo  lead\\\\\\s");
}

TEST(DesktopEntryTest, BrowserCommandsSplitToTheirProgram) {
  struct Case {
    std::string exec, first;
  } cases[] = {
      {"firefox %u", "firefox"},
      {"/usr/lib/firefox/firefox %u", "/usr/lib/firefox/firefox"},
      {"\"/opt/Web Browser/browser\" --new-window %U", "/opt/Web Browser/browser"},
      {"  chromium   %U", "chromium"},
      {"%u", ""},
  };
  for (const auto& c : cases) {
    const auto words = SplitExecLine(c.exec);
    EXPECT_EQ(words.empty() ? "" : words.front(), c.first) << c.exec;
  }
}

}  // namespace
}  // namespace velora::platform::desktop_entry
