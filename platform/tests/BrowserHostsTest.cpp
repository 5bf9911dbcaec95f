// The browser side of the integrations, written into and removed from
// temporary home folders with various browsers' folders present.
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

// Every regular file below root, relative to it.
std::set<std::string> FilesBelow(const std::string& root) {
  std::set<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) out.insert(fs::relative(entry.path(), root).string());
  return out;
}

struct Case {
  const char* name;
  std::vector<std::string> folders;  // below home
  std::set<std::string> written;     // below home
};

class BrowserHostsTest : public test::TempHomeTest, public ::testing::WithParamInterface<Case> {};

TEST_P(BrowserHostsTest, InstallWritesExactlyTheFilesOfTheFamiliesFoundAndRemoveTakesThemAway) {
  const Case& c = GetParam();
  // Files that are not ours stay whatever happens.
  for (const auto& folder : c.folders) {
    Write(home + "/" + folder + "/NativeMessagingHosts/other.host.json", "{}");
    Write(home + "/" + folder + "/Default/Preferences", "{}");
  }
  const std::set<std::string> before = FilesBelow(home);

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

  hosts->Install(kSetup);  // again: the same files, nothing more
  EXPECT_EQ(FilesBelow(home), expected);

  hosts->Remove(kSetup);
  EXPECT_EQ(FilesBelow(home), before);
}

const std::string kChromiumHost = ".config/chromium/NativeMessagingHosts/io.velora.native_host.json";
const std::string kChromiumExternal =
    ".config/chromium/External Extensions/abcdefghijklmnopabcdefghijklmnop.json";
const std::string kFirefoxHost = ".mozilla/native-messaging-hosts/io.velora.native_host.json";

INSTANTIATE_TEST_SUITE_P(
    Families, BrowserHostsTest,
    ::testing::Values(
        Case{"NoBrowser", {".config/libreoffice"}, {}},
        Case{"ChromiumOnly", {".config/chromium"}, {kChromiumHost, kChromiumExternal}},
        Case{"FirefoxOnly", {".mozilla/firefox"}, {kFirefoxHost}},
        Case{"EveryFamily",
             {".config/chromium", ".config/google-chrome", ".config/BraveSoftware/Brave-Browser",
              ".config/microsoft-edge", ".config/vivaldi", ".mozilla"},
             {kChromiumHost, kChromiumExternal, kFirefoxHost,
              ".config/google-chrome/NativeMessagingHosts/io.velora.native_host.json",
              ".config/BraveSoftware/Brave-Browser/NativeMessagingHosts/io.velora.native_host.json",
              ".config/microsoft-edge/NativeMessagingHosts/io.velora.native_host.json",
              ".config/vivaldi/NativeMessagingHosts/io.velora.native_host.json"}},
        // Brave's vendor folder alone is not the browser's own folder.
        Case{"BraveVendorFolderOnly",
             {".config/BraveSoftware", ".config/google-chrome"},
             {".config/google-chrome/NativeMessagingHosts/io.velora.native_host.json"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(BrowserHostFiles, EachFamilyGetsTheKeyItAcceptsWithQuotedPaths) {
  const auto files = BrowserHostFiles(kSetup, "/h", "/h/.config", [](const std::string&) { return true; });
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
  EXPECT_NE(
      BrowserHostFiles(odd, "/h", "/h/.config", [](const std::string&) { return true; })[0].content.find(
          "\"path\": \"/opt/a\\\"b\\\\c\""),
      std::string::npos);
}

// A folder that cannot be made (a file stands in its place, which stops root
// too) skips only the file that goes into it; the others are written.
class BrowserHostsBlocked : public test::TempHomeTest {};
TEST_F(BrowserHostsBlocked, AFolderThatCannotBeMadeSkipsOnlyItsOwnFile) {
  fs::create_directories(home + "/.mozilla");
  Write(home + "/.config/chromium/NativeMessagingHosts", "not a folder");
  const auto hosts = MakeLinuxBrowserHosts();
  hosts->Install(kSetup);
  EXPECT_EQ(FilesBelow(home),
            (std::set<std::string>{".config/chromium/NativeMessagingHosts", kChromiumExternal, kFirefoxHost}));
  hosts->Remove(kSetup);
  EXPECT_EQ(FilesBelow(home), std::set<std::string>{".config/chromium/NativeMessagingHosts"});
}

}  // namespace
}  // namespace velora::platform
