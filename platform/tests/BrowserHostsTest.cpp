// The browser side of the integrations, written into and removed from
// temporary home folders with various browsers' folders and programs
// present.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/BrowserHosts.h"
#include "platform/tests/TestEnv.h"

namespace velora::platform {
namespace {

namespace fs = std::filesystem;

const BrowserHostSetup kSetup{
    "io.velora.native_host", "/opt/velora dir/velora-native-host", "abcdefghijklmnopabcdefghijklmnop",
    "velora@velora.example", "/opt/velora dir/velora.crx",         "1.2.3"};

// Every regular file (or folder) below root, relative to it.
std::set<std::string> FilesBelow(const std::string& root, bool folders = false) {
  std::set<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (folders ? entry.is_directory() : entry.is_regular_file())
      out.insert(fs::relative(entry.path(), root).string());
  return out;
}

// A home with PATH holding only the programs a case puts there.
class BrowserHostsHome : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    bin = root + "/bin";
    fs::create_directories(bin);
    env.Set("PATH", bin);
  }
  void AddProgram(const std::string& name) const {
    Write(bin + "/" + name, "#!/bin/sh\n");
    fs::permissions(bin + "/" + name, fs::perms::owner_all);
  }
  std::string bin;
};

struct Case {
  const char* name;
  std::vector<std::string> folders;   // below home
  std::vector<std::string> programs;  // on PATH
  std::set<std::string> written;      // below home
};

class BrowserHostsTest : public BrowserHostsHome, public ::testing::WithParamInterface<Case> {};

TEST_P(BrowserHostsTest, InstallWritesExactlyTheFilesOfTheFamiliesFoundAndRemoveTakesThemAway) {
  const Case& c = GetParam();
  // Files that are not ours stay whatever happens.
  for (const auto& folder : c.folders) {
    Write(home + "/" + folder + "/NativeMessagingHosts/other.host.json", "{}");
    Write(home + "/" + folder + "/Default/Preferences", "{}");
  }
  for (const auto& program : c.programs) AddProgram(program);
  // A file of that name that cannot be run is no browser.
  Write(bin + "/vivaldi", "not a program");
  const std::set<std::string> before = FilesBelow(home);
  const std::set<std::string> foldersBefore = FilesBelow(home, true);

  const auto hosts = MakeLinuxBrowserHosts();
  hosts->Install(kSetup);
  std::set<std::string> expected = before;
  expected.insert(c.written.begin(), c.written.end());
  EXPECT_EQ(FilesBelow(home), expected);
  for (const auto& file : c.written) {
    struct stat info {};
    ASSERT_EQ(::stat((home + "/" + file).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u) << file;
  }
  // Folders made for a browser not yet started are private, as the browser
  // makes them.
  for (const auto& folder : FilesBelow(home, true)) {
    if (foldersBefore.count(folder) != 0) continue;
    struct stat info {};
    ASSERT_EQ(::stat((home + "/" + folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
  }

  hosts->Install(kSetup);  // again: the same files, nothing more
  EXPECT_EQ(FilesBelow(home), expected);

  hosts->Remove(kSetup);
  EXPECT_EQ(FilesBelow(home), before);
}

const std::string kChromiumHost = ".config/chromium/NativeMessagingHosts/io.velora.native_host.json";
const std::string kChromiumExternal =
    ".config/chromium/External Extensions/abcdefghijklmnopabcdefghijklmnop.json";
const std::string kFirefoxHost = ".mozilla/native-messaging-hosts/io.velora.native_host.json";
const std::string kChromeHost = ".config/google-chrome/NativeMessagingHosts/io.velora.native_host.json";
const std::string kBraveHost =
    ".config/BraveSoftware/Brave-Browser/NativeMessagingHosts/io.velora.native_host.json";
const std::string kEdgeHost = ".config/microsoft-edge/NativeMessagingHosts/io.velora.native_host.json";
const std::string kVivaldiHost = ".config/vivaldi/NativeMessagingHosts/io.velora.native_host.json";

INSTANTIATE_TEST_SUITE_P(
    Families, BrowserHostsTest,
    ::testing::Values(
        Case{"NoBrowser", {".config/libreoffice"}, {"xdg-open"}, {}},
        Case{"ChromiumFolder", {".config/chromium"}, {}, {kChromiumHost, kChromiumExternal}},
        Case{"FirefoxLegacyFolder", {".mozilla/firefox"}, {}, {kFirefoxHost}},
        // A new Firefox keeps its profiles below the configuration home and
        // makes no ~/.mozilla, but looks for hosts only there.
        Case{"FirefoxProfilesBelowConfig", {".config/mozilla/firefox"}, {}, {kFirefoxHost}},
        // Installed but never started: no folder of its own yet.
        Case{"FirefoxEsrProgramOnly", {}, {"firefox-esr"}, {kFirefoxHost}},
        Case{"FirefoxProgramOnly", {}, {"firefox"}, {kFirefoxHost}},
        Case{"ChromiumProgramOnly", {}, {"chromium"}, {kChromiumHost, kChromiumExternal}},
        Case{"EveryFamilyByProgram",
             {},
             {"chromium-browser", "google-chrome-stable", "brave-browser", "microsoft-edge", "vivaldi-stable",
              "firefox"},
             {kChromiumHost, kChromiumExternal, kFirefoxHost, kChromeHost, kBraveHost, kEdgeHost,
              kVivaldiHost}},
        Case{"EveryFamilyByFolder",
             {".config/chromium", ".config/google-chrome", ".config/BraveSoftware/Brave-Browser",
              ".config/microsoft-edge", ".config/vivaldi", ".mozilla"},
             {},
             {kChromiumHost, kChromiumExternal, kFirefoxHost, kChromeHost, kBraveHost, kEdgeHost,
              kVivaldiHost}},
        // Brave's vendor folder alone is not the browser's own folder.
        Case{"BraveVendorFolderOnly", {".config/BraveSoftware", ".config/google-chrome"}, {}, {kChromeHost}}),
    [](const auto& p) { return std::string(p.param.name); });

const BrowserPresence kEverything{[](const std::string&) { return true; },
                                  [](const std::string&) { return true; }};

TEST(BrowserHostFiles, EachFamilyGetsTheKeyItAcceptsWithQuotedPaths) {
  const auto files = BrowserHostFiles(kSetup, "/h", "/h/.config", kEverything);
  ASSERT_EQ(files.size(), 7u);
  EXPECT_EQ(files[0].path, "/h/.config/chromium/NativeMessagingHosts/io.velora.native_host.json");
  EXPECT_EQ(files[0].content,
            "{\n"
            "  \"name\": \"io.velora.native_host\",\n"
            "  \"description\": \"Velora fast search\",\n"
            "  \"path\": \"/opt/velora dir/velora-native-host\",\n"
            "  \"type\": \"stdio\",\n"
            "  \"allowed_origins\": [\"chrome-extension://abcdefghijklmnopabcdefghijklmnop/\"]\n"
            "}\n");
  EXPECT_EQ(files[1].content,
            "{\n  \"external_crx\": \"/opt/velora dir/velora.crx\",\n  \"external_version\": \"1.2.3\"\n}\n");
  EXPECT_EQ(files.back().path, "/h/.mozilla/native-messaging-hosts/io.velora.native_host.json");
  EXPECT_NE(files.back().content.find("\"allowed_extensions\": [\"velora@velora.example\"]"),
            std::string::npos);
  EXPECT_EQ(files.back().content.find("allowed_origins"), std::string::npos);

  BrowserHostSetup odd = kSetup;
  odd.hostPath = "/opt/a\"b\\c";
  EXPECT_NE(BrowserHostFiles(odd, "/h", "/h/.config", kEverything)[0].content.find(
                "\"path\": \"/opt/a\\\"b\\\\c\""),
            std::string::npos);
}

// A folder that cannot be made (a file stands in its place, which stops root
// too) skips only the file that goes into it; the others are written.
class BrowserHostsBlocked : public BrowserHostsHome {};
TEST_F(BrowserHostsBlocked, AFolderThatCannotBeMadeSkipsOnlyItsOwnFile) {
  fs::create_directories(home + "/.mozilla");
  Write(home + "/.config/chromium/NativeMessagingHosts", "not a folder");
  const auto hosts = MakeLinuxBrowserHosts();
  hosts->Install(kSetup);
  EXPECT_EQ(FilesBelow(home), (std::set<std::string>{".config/chromium/NativeMessagingHosts",
                                                     kChromiumExternal, kFirefoxHost}));
  hosts->Remove(kSetup);
  EXPECT_EQ(FilesBelow(home), std::set<std::string>{".config/chromium/NativeMessagingHosts"});
}

}  // namespace
}  // namespace velora::platform
