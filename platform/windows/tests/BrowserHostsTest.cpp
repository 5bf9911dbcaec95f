// The native host's registration against the Wine prefix's real registry:
// installed (three keys naming two manifests in the data folder), installed
// again, removed (exactly those keys and files), with neighbours untouched.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/BrowserHosts.h"
#include "platform/windows/Win32.h"
#include "platform/windows/tests/TestSupport.h"

namespace velora::platform {
namespace {

namespace fs = std::filesystem;

const wchar_t* const kKeys[] = {
    L"Software\\Google\\Chrome\\NativeMessagingHosts\\io.velora.native_host",
    L"Software\\Microsoft\\Edge\\NativeMessagingHosts\\io.velora.native_host",
    L"Software\\Mozilla\\NativeMessagingHosts\\io.velora.native_host",
};
// Another program's host beside ours, and a value of the parent key.
const wchar_t* const kNeighbour = L"Software\\Google\\Chrome\\NativeMessagingHosts\\com.example.other";
const wchar_t* const kParent = L"Software\\Mozilla\\NativeMessagingHosts";

class WindowsBrowserHostsTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Clean();
    // The data folder as an installation names it: a blank, a character
    // outside the ANSI code page.
    data = dir_ / fs::u8path("J\xC3\xB6rg Data");
    fs::create_directory(data);
    std::ofstream(data / "options.ini") << "[Global]\r\nLocation=15\r\n";
    setup.hostName = "io.velora.native_host";
    setup.hostPath = "C:\\Program Files\\Velora\\velora-native-host.exe";
    setup.chromiumExtensionId = "abcdefghijklmnopabcdefghijklmnop";
    setup.firefoxAddonId = "velora@velora.example";
    setup.extensionVersion = "1.2.3";
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kNeighbour, nullptr, REG_SZ, L"C:\\other.json", 28),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kParent, L"Kept", REG_SZ, L"yes", 8), ERROR_SUCCESS);
  }
  void TearDown() override {
    Clean();
    TempFolderTest::TearDown();
  }
  static void Clean() {
    for (const auto* key : kKeys) ::RegDeleteTreeW(HKEY_CURRENT_USER, key);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kNeighbour);
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kParent, L"Kept");
  }

  // A key's default value; nullopt-like "-" when the key is not there.
  static std::wstring Default(const wchar_t* key) {
    wchar_t text[1024] = {};
    DWORD size = sizeof text;
    if (::RegGetValueW(HKEY_CURRENT_USER, key, nullptr, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
      return L"-";
    return text;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string DataFolder() const {
    const auto text = data.u8string();
    return std::string(text.begin(), text.end()) + "\\";
  }

  fs::path data;
  BrowserHostSetup setup;
};

TEST_F(WindowsBrowserHostsTest, InstallThenRemoveTouchesExactlyItsKeysAndManifests) {
  const auto hosts = MakeWindowsBrowserHosts(DataFolder());
  hosts->Install(setup);
  hosts->Install(setup);  // again: the same, not twice

  const fs::path chrome = data / "io.velora.native_host.chrome.json";
  const fs::path firefox = data / "io.velora.native_host.firefox.json";
  EXPECT_EQ(Default(kKeys[0]), chrome.wstring());
  EXPECT_EQ(Default(kKeys[1]), chrome.wstring());
  EXPECT_EQ(Default(kKeys[2]), firefox.wstring());
  EXPECT_EQ(Read(chrome),
            "{\n"
            "  \"name\": \"io.velora.native_host\",\n"
            "  \"description\": \"Velora fast search\",\n"
            "  \"path\": \"C:\\\\Program Files\\\\Velora\\\\velora-native-host.exe\",\n"
            "  \"type\": \"stdio\",\n"
            "  \"allowed_origins\": [\"chrome-extension://abcdefghijklmnopabcdefghijklmnop/\"]\n"
            "}\n");
  EXPECT_EQ(Read(firefox),
            "{\n"
            "  \"name\": \"io.velora.native_host\",\n"
            "  \"description\": \"Velora fast search\",\n"
            "  \"path\": \"C:\\\\Program Files\\\\Velora\\\\velora-native-host.exe\",\n"
            "  \"type\": \"stdio\",\n"
            "  \"allowed_extensions\": [\"velora@velora.example\"]\n"
            "}\n");

  hosts->Remove(setup);
  for (const auto* key : kKeys) EXPECT_EQ(Default(key), L"-") << win::Utf8(key);
  EXPECT_FALSE(fs::exists(chrome));
  EXPECT_FALSE(fs::exists(firefox));
  // Nothing else went: the options file is all that is left in the folder,
  // and the neighbours' keys and values stay.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(data)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"options.ini"});
  EXPECT_EQ(Default(kNeighbour), L"C:\\other.json");
  wchar_t kept[16] = {};
  DWORD size = sizeof kept;
  EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, kParent, L"Kept", RRF_RT_REG_SZ, nullptr, kept, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(kept), L"yes");

  hosts->Remove(setup);  // nothing there: nothing happens
  EXPECT_EQ(Default(kNeighbour), L"C:\\other.json");
}

TEST_F(WindowsBrowserHostsTest, AMissingDataFolderIsMadeAndAnUnwritableOneWritesNoKey) {
  const fs::path fresh = data / "new";
  const auto text = fresh.u8string();
  MakeWindowsBrowserHosts(std::string(text.begin(), text.end()))->Install(setup);
  EXPECT_TRUE(fs::exists(fresh / "io.velora.native_host.chrome.json"));
  EXPECT_EQ(Default(kKeys[2]), (fresh / "io.velora.native_host.firefox.json").wstring());

  // A folder that cannot be made (below a file): no manifest, so no key
  // names one.
  Clean();
  std::ofstream(data / "file") << "x";
  const auto below = (data / "file" / "sub").u8string();
  MakeWindowsBrowserHosts(std::string(below.begin(), below.end()))->Install(setup);
  for (const auto* key : kKeys) EXPECT_EQ(Default(key), L"-") << win::Utf8(key);
}

}  // namespace
}  // namespace velora::platform
