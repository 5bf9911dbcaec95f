// What the command line asks for, as a table of command lines.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace velora::app {
namespace {

struct Case {
  std::vector<const char*> args;  // after the program's name
  Mode mode;
  std::string sectionID;
  std::string phrase;  // "" when none
  std::string argument = {};
};

// The command line itself, for test names and failure messages.
void PrintTo(const Case& c, std::ostream* out) {
  *out << "ZivavovUri";
  for (const char* a : c.args) *out << " [" << a << "]";
}

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, Reads) {
  const Case& c = GetParam();
  std::vector<const char*> argv{"ZivavovUri"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const Invocation invocation = ParseCommandLine(argv);
  EXPECT_EQ(invocation.mode, c.mode);
  EXPECT_EQ(invocation.request.sectionID, c.sectionID);
  EXPECT_EQ(invocation.request.hasPhrase, !c.phrase.empty());
  EXPECT_EQ(invocation.request.phrase, c.phrase);
  EXPECT_EQ(invocation.argument, c.argument);
  EXPECT_EQ(invocation.error.empty(), c.mode != Mode::Invalid);
}

const std::string kLong(120, 'x');
const std::string kThreeHundred = std::string(150, 'a') + std::string(150, 'b');

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        Case{{}, Mode::Window, "", ""},
        Case{{"   "}, Mode::Window, "", ""},
        Case{{"-sk9", "200637954"}, Mode::QuickSearch, "200637954", ""},
        Case{{" -sk9 200637954"}, Mode::QuickSearch, "200637954", ""},  // a launcher's single argument
        Case{{"-SK9", "200637954"}, Mode::QuickSearch, "200637954", ""},
        Case{{"-sk9200637954"}, Mode::QuickSearch, "200637954", ""},
        Case{{"-sk9"}, Mode::QuickSearch, "", ""},
        Case{{"red", "shoes"}, Mode::Window, "", "red shoes"},
        Case{{kLong.c_str()}, Mode::Window, "", std::string(100, 'x')},
        Case{{"--print-url", "red", "shoes"}, Mode::PrintUrl, "", "red shoes"},
        Case{{"--print-url", "-sk9", "42"}, Mode::PrintUrl, "42", ""},
        Case{{"--print-url"}, Mode::PrintUrl, "", ""},
        Case{{"--print-redirect-url", "-sk9", "42"}, Mode::PrintRedirectUrl, "42", ""},
        Case{{"--help", "ignored"}, Mode::Help, "", ""},
        Case{{"--version"}, Mode::Version, "", ""},
        Case{{"--help-viewer", "/x/VeloHlp.HLP"}, Mode::HelpViewer, "", "", "/x/VeloHlp.HLP"},
        Case{{"--help-viewer"}, Mode::Invalid, "", ""},
        // --phrase: the rest is the phrase, whatever it looks like.
        Case{{"--phrase", "-sk9", "123"}, Mode::Window, "", "-sk9 123"},
        Case{{"--phrase", "-SK9200637954"}, Mode::Window, "", "-SK9200637954"},
        Case{{"--phrase", "--help"}, Mode::Window, "", "--help"},
        Case{{"--phrase", "--print-url", "x"}, Mode::Window, "", "--print-url x"},
        Case{{"--phrase", "--help-viewer", "/etc/passwd"}, Mode::Window, "", "--help-viewer /etc/passwd"},
        Case{{"--phrase", "--phrase"}, Mode::Window, "", "--phrase"},
        Case{{"--phrase", " two  blanks "}, Mode::Window, "", " two  blanks "},
        Case{{"--phrase", kThreeHundred.c_str()}, Mode::Window, "", kThreeHundred.substr(0, 100)},
        Case{{"--phrase"}, Mode::Window, "", ""},
        Case{{"--phrase", "  "}, Mode::Window, "", ""},
        Case{{"--print-url", "--phrase", "-sk9", "42"}, Mode::PrintUrl, "", "-sk9 42"},
        Case{{"red", "--phrase", "x"}, Mode::Window, "", "red --phrase x"},
        // Only the first argument is an option; later ones are search text.
        Case{{"shoes", "--help"}, Mode::Window, "", "shoes --help"}));

TEST(CommandLineAddressTest, AWholeSearchAddressIsReadAsOne) {
  struct AddressCase {
    std::vector<const char*> args;
    std::optional<std::string> address;
  };
  const std::string site = "https://www.ebay.com/sch/i.html?_nkw=red+shoes";
  const AddressCase cases[] = {
      {{site.c_str()}, site},
      {{"  https://www.ebay.com/sch/i.html?_nkw=x  "}, "https://www.ebay.com/sch/i.html?_nkw=x"},
      {{"--print-url", "http://h/eb/eb.asp?v=1.0&encvar=SF%7Cx"}, "http://h/eb/eb.asp?v=1.0&encvar=SF%7Cx"},
      // Anything more than the address is a phrase.
      {{"see", site.c_str()}, std::nullopt},
      {{"https://www.ebay.com/itm/1"}, std::nullopt},
      {{"-sk9", site.c_str()}, std::nullopt},
      // --phrase takes its text as it stands, an address included.
      {{"--phrase", site.c_str()}, std::nullopt},
      {{"--print-url", "--phrase", site.c_str()}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"ZivavovUri"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Invocation invocation = ParseCommandLine(argv);
    EXPECT_EQ(invocation.request.address, c.address) << c.args.back();
  }
}

// Every leading option is one a user can look up: --help and the manual page
// both list it.
TEST(CommandLineUsageTest, HelpAndManualPageListEveryLeadingOption) {
  std::ostringstream usage;
  PrintUsage(usage);
  std::ifstream manFile(VELORA_MAN_PAGE);
  ASSERT_TRUE(manFile) << VELORA_MAN_PAGE;
  const std::string manual{std::istreambuf_iterator<char>(manFile), {}};
  for (const LeadingOption& option : kLeadingOptions) {
    const std::string name(option.name);
    std::string groff;  // the manual writes "--help" as "\-\-help"
    for (const char c : name) groff += c == '-' ? std::string("\\-") : std::string(1, c);
    // An entry of its own in each: a line of the option list, a tagged paragraph.
    EXPECT_NE(usage.str().find("\n  " + name + " "), std::string::npos) << name << " is missing from --help";
    const bool entry = manual.find("\n.TP\n.B " + groff) != std::string::npos ||
                       manual.find("\n.TP\n.BI " + groff) != std::string::npos;
    EXPECT_TRUE(entry) << name << " is missing from the manual page";
  }
}

}  // namespace
}  // namespace velora::app
