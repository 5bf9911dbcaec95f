// How a new window is asked of the default browser, as a table of desktop
// entries.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/linux/NewWindow.h"

namespace velora::platform::new_window {
namespace {

// Host with port, a query with percent escapes and a '+'; every expected argv carries it as one
// unchanged word.
constexpr const char* kAddress = "http://127.0.0.1:8080/eb?v=1.0&encvar=SF%7Cred+shoes";

// name labels the test, entry is the text after the group line, and argv is compared only when way
// is Command.
struct Case {
  const char* name;
  std::string entry;  // the entry's text after "[Desktop Entry]\n"
  Way way;
  std::vector<std::string> argv;  // for Way::Command
};

// gtest uses this overload to print a failing parameter by its name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class NewWindowTable : public ::testing::TestWithParam<Case> {};

TEST_P(NewWindowTable, Plans) {
  const Case& c = GetParam();
  // Every case gets the group header and Type line in front; the path given here is what %k
  // expands to.
  const Entry entry =
      ReadEntry("[Desktop Entry]\nType=Application\n" + c.entry, "/usr/share/applications/b.desktop");
  const Plan plan = PlanNewWindow(entry, kAddress);
  EXPECT_EQ(plan.way, c.way);
  // For ways other than Command, plan.argv is compared with itself, so any argv passes.
  EXPECT_EQ(plan.argv, c.way == Way::Command ? c.argv : plan.argv);
}

// Lists two actions but opens only the new-window group and leaves it without Exec; each case
// appends the Exec line that lands inside that group.
const std::string kNewWindowAction =
    "Actions=new-window;new-private-window;\n[Desktop Action new-window]\nName=New Window\n";

INSTANTIATE_TEST_SUITE_P(
    Entries, NewWindowTable,
    ::testing::Values(
        // The entry's own action, when it takes an address.
        Case{"ActionWithAddress",
             "Name=B\nExec=/opt/b/b %U\n" + kNewWindowAction + "Exec=/opt/b/b --window=%u\n",
             Way::Command,
             {"/opt/b/b", std::string("--window=") + kAddress}},
        Case{"ActionWithAddressOfAFamily",
             "Exec=brave-browser %U\n" + kNewWindowAction + "Exec=brave-browser -w %U\n",
             Way::Command,
             {"brave-browser", "-w", kAddress}},
        // An action without one (Debian's firefox-esr has this) is passed over.
        Case{"ActionWithoutAddress",
             "Exec=/usr/lib/firefox-esr/firefox-esr %u\n" + kNewWindowAction +
                 "Exec=/usr/lib/firefox-esr/firefox-esr --new-window\n",
             Way::Command,
             {"/usr/lib/firefox-esr/firefox-esr", "--new-window", kAddress}},
        // An action the entry does not list does not count.
        Case{"UnlistedAction",
             "Exec=/opt/b/b %u\n[Desktop Action new-window]\nExec=/opt/b/b --w %u\n",
             Way::DefaultHandler,
             {}},
        // The families, with their own arguments kept and field codes filled.
        Case{"Chromium",
             "Exec=/usr/bin/chromium %U\n",
             Way::Command,
             {"/usr/bin/chromium", "--new-window", kAddress}},
        Case{"ChromeWithArguments",
             "Exec=/usr/bin/google-chrome-stable --profile-directory=Work %U\n",
             Way::Command,
             {"/usr/bin/google-chrome-stable", "--profile-directory=Work", "--new-window", kAddress}},
        Case{"FirefoxNoCode",
             "Exec=firefox -P default\n",
             Way::Command,
             {"firefox", "-P", "default", "--new-window", kAddress}},
        Case{"LibrewolfIcon",
             "Icon=librewolf\nName=LibreWolf\nExec=librewolf %i --name %c %u\n",
             Way::Command,
             {"librewolf", "--icon", "librewolf", "--name", "LibreWolf", "--new-window", kAddress}},
        Case{"FirefoxFileCodes", "Exec=firefox %F\n", Way::Command, {"firefox", "--new-window", kAddress}},
        Case{"EdgeDeprecatedCodes",
             "Exec=microsoft-edge-stable %d %U %F\n",
             Way::Command,
             {"microsoft-edge-stable", "--new-window", kAddress}},
        Case{"Vivaldi",
             "Exec=vivaldi-stable --new-window %U\n",
             Way::Command,
             {"vivaldi-stable", "--new-window", kAddress}},  // not added twice
        Case{"Epiphany",
             "Exec=epiphany-browser %U\n",
             Way::Command,
             {"epiphany-browser", "--new-window", kAddress}},
        Case{"Opera", "Exec=opera %U\n", Way::Command, {"opera", "--new-window", kAddress}},
        Case{"Waterfox",
             "Exec=/opt/waterfox/waterfox %u\n",
             Way::Command,
             {"/opt/waterfox/waterfox", "--new-window", kAddress}},
        Case{"IcecatEntryPath",
             "Exec=icecat --class %k %u\n",
             Way::Command,
             {"icecat", "--class", "/usr/share/applications/b.desktop", "--new-window", kAddress}},
        // Quoting: a quoted program path with a blank, an escaped quote, "%%".
        Case{"Quoted",
             "Exec=\"/opt/My Apps/firefox\" \"--title=a \\\\\"b\\\\\"\" 100%% %u\n",
             Way::Command,
             {"/opt/My Apps/firefox", "--title=a \"b\"", "100%", "--new-window", kAddress}},
        Case{"QuotedWrapperAndPath",
             "Exec=\"/usr/bin/nice\" \"/opt/My Browsers/firefox\" %u\n",
             Way::Command,
             {"/usr/bin/nice", "/opt/My Browsers/firefox", "--new-window", kAddress}},
        // Wrappers: the browser behind them is judged, and the option goes
        // right before the address, never in front of the browser.
        Case{"Nice",
             "Exec=nice -n 10 firefox %u\n",
             Way::Command,
             {"nice", "-n", "10", "firefox", "--new-window", kAddress}},
        Case{"Firejail",
             "Exec=firejail --private=/tmp/x chromium %U\n",
             Way::Command,
             {"firejail", "--private=/tmp/x", "chromium", "--new-window", kAddress}},
        Case{"Torsocks",
             "Exec=torsocks -u me /usr/bin/firefox-esr %u\n",
             Way::Command,
             {"torsocks", "-u", "me", "/usr/bin/firefox-esr", "--new-window", kAddress}},
        Case{"EnvNiceNested",
             "Exec=env MOZ_ENABLE_WAYLAND=1 -u X nice firejail --net=none brave-browser %U\n",
             Way::Command,
             {"env", "MOZ_ENABLE_WAYLAND=1", "-u", "X", "nice", "firejail", "--net=none", "brave-browser",
              "--new-window", kAddress}},
        Case{"Flatpak",
             "Exec=/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=firefox --file-forwarding "
             "org.mozilla.firefox @@u %u @@\n",
             Way::Command,
             {"/usr/bin/flatpak", "run", "--branch=stable", "--arch=x86_64", "--command=firefox",
              "--file-forwarding", "org.mozilla.firefox", "--new-window", "@@u", kAddress, "@@"}},
        Case{"FlatpakById",
             "Exec=flatpak run org.chromium.Chromium %U\n",
             Way::Command,
             {"flatpak", "run", "org.chromium.Chromium", "--new-window", kAddress}},
        Case{"SnapRun",
             "Exec=snap run chromium %U\n",
             Way::Command,
             {"snap", "run", "chromium", "--new-window", kAddress}},
        // Everything else goes to the default handler, which runs the entry
        // by its own rules: never "wrapper ADDRESS".
        Case{"WrapperOfAnotherBrowser", "Exec=nice /usr/bin/falkon %u\n", Way::DefaultHandler, {}},
        Case{"WrapperAlone", "Exec=nice %u\n", Way::DefaultHandler, {}},
        Case{"AddressForTheWrapper", "Exec=env URL=%u firefox\n", Way::DefaultHandler, {}},
        Case{"EnvSplitString", "Exec=env -S \"firefox -P x\" %u\n", Way::DefaultHandler, {}},
        Case{"ShellWithAddressArgument",
             "Exec=sh -c \"exec firefox \\\\\"$1\\\\\"\" sh %u\n",
             Way::DefaultHandler,
             {}},
        Case{"ShellWithAddressInside", "Exec=sh -c \"firefox %u\"\n", Way::DefaultHandler, {}},
        Case{"FlatpakWithoutRun", "Exec=flatpak org.mozilla.firefox %u\n", Way::DefaultHandler, {}},
        // Names that only look like a family.
        Case{"NotAFamily", "Exec=firefoxy %u\n", Way::DefaultHandler, {}},
        Case{"Other", "Exec=/usr/bin/falkon %u\n", Way::DefaultHandler, {}},
        // No entry at all: the browser's program is all there is.
        Case{"Empty", "", Way::BrowserWithAddress, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(NewWindowReadEntry, FirstKeyOfTheMainGroupWinsAndEscapesAreDecoded) {
  // CRLF endings, a comment before the group, a localised Name, a second Exec and a later group
  // are all present; only the first unlocalised keys of [Desktop Entry] count, and \s decodes to a
  // blank.
  const Entry e = ReadEntry(
      "# comment\r\n[Desktop Entry]\r\nName=One\r\nName[de]=Eins\r\nExec=a\\sb %u\r\nExec=second\r\n"
      "[Other Group]\nExec=nope\n",
      "/x.desktop");
  EXPECT_EQ(e.name, "One");
  EXPECT_EQ(e.exec, "a b %u");
  // With no Actions key, no new-window command is found.
  EXPECT_EQ(e.newWindowExec, "");
}

}  // namespace
}  // namespace velora::platform::new_window
