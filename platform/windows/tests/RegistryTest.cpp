// The shell object's registry calls against the Wine prefix's real registry:
// written, read back (also with the registry API itself), removed.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/Shell.h"
#include "platform/ShellError.h"
#include "platform/windows/Win32.h"

namespace velora::platform {
namespace {

// Each test gets a new shell from the Windows factory. TearDown deletes the VeloraTest tree under
// both HKCU and HKLM, so values left by a test that failed midway cannot reach the next one.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { shell_ = MakeWindowsShellFactory()->CreateShell(); }
  // The results are ignored: a tree the test never wrote is simply absent.
  void TearDown() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VeloraTest");
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\VeloraTest");
  }

  // The value as the registry holds it: its type and bytes.
  static bool Raw(HKEY root, const wchar_t* key, const wchar_t* name, DWORD& type, std::vector<BYTE>& data) {
    // The first call passes no buffer and only learns the size. RRF_RT_ANY accepts any type, and
    // RRF_NOEXPAND keeps the stored bytes unexpanded.
    DWORD size = 0;
    if (::RegGetValueW(root, key, name, RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size) != ERROR_SUCCESS) {
      return false;
    }
    data.resize(size);
    // The second call reads type and bytes into the sized buffer.
    return ::RegGetValueW(root, key, name, RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(), &size) ==
           ERROR_SUCCESS;
  }

  std::unique_ptr<IShell> shell_;
};

TEST_F(RegistryTest, TextAndBinaryValuesAreStoredWithTheirTypes) {
  shell_->RegWrite("HKCU\\Software\\VeloraTest\\Ext\\ButtonText", "Velora \xE2\x9C\x93", "REG_SZ");
  // 17 is stored as the single byte 0x11, and 258 below (0x0102) as 02 01: the number goes in low
  // byte first, in as many bytes as it needs. The lowercase "reg_binary" is accepted too.
  shell_->RegWrite("HKCU\\Software\\VeloraTest\\Ext\\Flags", std::int32_t{17}, "REG_BINARY");
  shell_->RegWrite("HKCU\\Software\\VeloraTest\\Ext\\Wide", "258", "reg_binary");

  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(Raw(HKEY_CURRENT_USER, L"Software\\VeloraTest\\Ext", L"ButtonText", type, data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // REG_SZ is held as UTF-16, so the UTF-8 check mark must arrive as U+2713.
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(data.data())), L"Velora \u2713");
  ASSERT_TRUE(Raw(HKEY_CURRENT_USER, L"Software\\VeloraTest\\Ext", L"Flags", type, data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(data, std::vector<BYTE>{0x11});
  ASSERT_TRUE(Raw(HKEY_CURRENT_USER, L"Software\\VeloraTest\\Ext", L"Wide", type, data));
  EXPECT_EQ(data, (std::vector<BYTE>{0x02, 0x01}));

  // RegRead gives binary back as two-digit hex bytes joined by commas: 0x11 reads "11", and 02 01
  // reads "02,01".
  EXPECT_EQ(shell_->RegRead("HKCU\\Software\\VeloraTest\\Ext\\ButtonText"), "Velora \xE2\x9C\x93");
  EXPECT_EQ(shell_->RegRead("HKCU\\Software\\VeloraTest\\Ext\\Flags"), "11");
  EXPECT_EQ(shell_->RegRead("HKCU\\Software\\VeloraTest\\Ext\\Wide"), "02,01");
}

TEST_F(RegistryTest, ATrailingBackslashNamesTheKeysDefaultValue) {
  // A trailing backslash names the key's unnamed default value, which Raw reads with a null value
  // name.
  shell_->RegWrite("HKCU\\Software\\VeloraTest\\Cmd\\", "\"C:\\b\\b.exe\" \"%1\"", "REG_SZ");
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(Raw(HKEY_CURRENT_USER, L"Software\\VeloraTest\\Cmd", nullptr, type, data));
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(data.data())), L"\"C:\\b\\b.exe\" \"%1\"");
  EXPECT_EQ(shell_->RegRead("HKCU\\Software\\VeloraTest\\Cmd\\"), "\"C:\\b\\b.exe\" \"%1\"");
}

TEST_F(RegistryTest, ShortAndLongRootsAndAnyCaseNameTheSameValue) {
  // Written under the long root name, then read under the short one in other letter case.
  shell_->RegWrite("HKEY_LOCAL_MACHINE\\Software\\VeloraTest\\Ext\\Icon", "a.ico", "REG_SZ");
  EXPECT_EQ(shell_->RegRead("hklm\\SOFTWARE\\veloratest\\EXT\\icon"), "a.ico");
  shell_->RegWrite("HKCU\\Software\\VeloraTest\\Menu\\", "x", "REG_SZ");
  EXPECT_EQ(shell_->RegRead("HKEY_CURRENT_USER\\software\\VeloraTest\\menu\\"), "x");
  shell_->RegDelete("HKLM\\Software\\VeloraTest\\Ext\\Icon");
  // Once deleted, reading the value must throw.
  EXPECT_THROW(shell_->RegRead("HKLM\\Software\\VeloraTest\\Ext\\Icon"), ShellError);
}

TEST_F(RegistryTest, DeletingAKeyRemovesItsValuesAndSubkeys) {
  shell_->RegWrite("HKCU\\Software\\VeloraTest\\Ext\\Icon", "a.ico", "REG_SZ");
  // Writing under Sub\Deeper creates both keys.
  shell_->RegWrite("HKCU\\Software\\VeloraTest\\Ext\\Sub\\Deeper\\", "x", "REG_SZ");
  // The trailing backslash names the key itself, so Icon and the Sub\Deeper subkeys go with it.
  shell_->RegDelete("HKCU\\Software\\VeloraTest\\Ext\\");
  HKEY key = nullptr;
  EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\VeloraTest\\Ext", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  // Only Ext went; its parent is still there.
  EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\VeloraTest", 0, KEY_READ, &key), ERROR_SUCCESS);
  ::RegCloseKey(key);
}

// Every failure raises the shell error with its source, as callers trap it.
TEST_F(RegistryTest, FailuresRaiseWithTheirSource) {
  // Written before the failures and checked after them, so no failing call may touch it.
  shell_->RegWrite("HKCU\\Software\\VeloraTest\\Ext\\Icon", "a.ico", "REG_SZ");
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* source;
  };
  // Each source names the method the failure came from. "x1" is not a number, so it cannot be
  // binary, and "HKCU\" with nothing after it names a whole root.
  const Case cases[] = {
      {"missing value", [&] { shell_->RegRead("HKCU\\Software\\VeloraTest\\Ext\\Nope"); },
       "WshShell.RegRead"},
      {"missing key", [&] { shell_->RegRead("HKCU\\Software\\VeloraTest\\Nope\\"); }, "WshShell.RegRead"},
      {"unknown root", [&] { shell_->RegRead("HKXX\\Software\\VeloraTest\\Ext\\Icon"); }, "WshShell.RegRead"},
      {"unknown type", [&] { shell_->RegWrite("HKCU\\Software\\VeloraTest\\Ext\\T", "1", "REG_NONSENSE"); },
       "WshShell.RegWrite"},
      {"text as binary", [&] { shell_->RegWrite("HKCU\\Software\\VeloraTest\\Ext\\T", "x1", "REG_BINARY"); },
       "WshShell.RegWrite"},
      {"missing value to delete", [&] { shell_->RegDelete("HKCU\\Software\\VeloraTest\\Ext\\Nope"); },
       "WshShell.RegDelete"},
      {"missing key to delete", [&] { shell_->RegDelete("HKCU\\Software\\VeloraTest\\Nope\\"); },
       "WshShell.RegDelete"},
      {"a whole root", [&] { shell_->RegDelete("HKCU\\"); }, "WshShell.RegDelete"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // Reached only when the call returned without throwing.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ShellError& e) {
      EXPECT_EQ(e.Source(), c.source) << c.what;
      EXPECT_FALSE(e.Description().empty()) << c.what;
    }
  }
  EXPECT_EQ(shell_->RegRead("HKCU\\Software\\VeloraTest\\Ext\\Icon"), "a.ico");
}

}  // namespace
}  // namespace velora::platform
