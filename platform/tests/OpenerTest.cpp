// The order in which an address is opened, against fake steps.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>

#include "platform/linux/Opener.h"

namespace velora::platform::opener {
namespace {

constexpr const char* kAddress = "http://127.0.0.1:9/eb?v=1.0&encvar=SF%7Ca+b";

// Records each attempt as one string: LaunchDefault as "glib" plus the address, StartChecked as
// its argv joined by blanks.
class FakeSteps final : public ISteps {
 public:
  bool LaunchDefault(const std::string& address) override {
    calls.push_back("glib " + address);
    return glibWorks;
  }
  bool StartChecked(const std::vector<std::string>& argv) override {
    std::string call;
    for (const auto& word : argv) call += (call.empty() ? "" : " ") + word;
    calls.push_back(call);
    // Success depends only on the program word being in working.
    return working.count(argv.front()) != 0;
  }
  std::optional<std::string> Environment(const char* name) override {
    auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool glibWorks = false;
  std::set<std::string> working;  // programs that start and do not fail
  std::map<std::string, std::string> env;
  std::vector<std::string> calls;
};

struct Case {
  const char* name;
  bool glib;
  std::set<std::string> working;
  std::optional<std::string> browser;
  bool opened;
  std::vector<std::string> calls;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class OpenerTable : public ::testing::TestWithParam<Case> {};

TEST_P(OpenerTable, TriesInOrder) {
  const Case& c = GetParam();
  FakeSteps steps;
  steps.glibWorks = c.glib;
  steps.working = c.working;
  // The variable exists only when the case gives a value.
  if (c.browser) steps.env["BROWSER"] = *c.browser;
  EXPECT_EQ(OpenAddress(kAddress, steps), c.opened);
  EXPECT_EQ(steps.calls, c.calls);
}

const std::string a = kAddress;

INSTANTIATE_TEST_SUITE_P(
    Paths, OpenerTable,
    ::testing::Values(
        Case{"GlibOpens", true, {"xdg-open"}, "b", true, {"glib " + a}},
        Case{"GlibFailsThenXdgOpen", false, {"xdg-open"}, "b", true, {"glib " + a, "xdg-open " + a}},
        Case{"BothFailThenBrowser", false, {"b"}, "b", true, {"glib " + a, "xdg-open " + a, "b " + a}},
        Case{"BrowserListAndPlaceholder",
             false,
             {"c"},
             "b --x:c --url=%s --y",
             true,
             {"glib " + a, "xdg-open " + a, "b --x " + a, "c --url=" + a + " --y"}},
        Case{"AllFail", false, {}, "b", false, {"glib " + a, "xdg-open " + a, "b " + a}},
        Case{"NoBrowserVariable", false, {}, std::nullopt, false, {"glib " + a, "xdg-open " + a}},
        Case{"EmptyBrowserVariable", false, {}, ":: ", false, {"glib " + a, "xdg-open " + a}}),
    [](const auto& p) { return std::string(p.param.name); });

// An address starting with '-' is given only to glib, never as a program argument; an empty
// address counts as not opened.
TEST(Opener, AnAddressLikeAnOptionGoesToGlibOnly) {
  FakeSteps steps;
  steps.working = {"xdg-open", "b"};
  steps.env["BROWSER"] = "b";
  EXPECT_FALSE(OpenAddress("--help", steps));
  EXPECT_EQ(steps.calls, std::vector<std::string>{"glib --help"});
  EXPECT_FALSE(OpenAddress("", steps));
}

TEST(Opener, BrowserVariablePercentRules) {
  // Words split on blanks, %% becomes %, and %s becomes the address.
  EXPECT_EQ(BrowserVariableCommands("w3m -o 100%% %s", "u"),
            (std::vector<std::vector<std::string>>{{"w3m", "-o", "100%", "u"}}));
}

}  // namespace
}  // namespace velora::platform::opener
