// Shortcuts on the Wine prefix's real desktop, read back with IShellLinkW.
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <filesystem>

#include "platform/Shell.h"
#include "platform/ShellError.h"
#include "platform/windows/Win32.h"
#include "platform/windows/tests/TestSupport.h"

namespace velora::platform {
namespace {

using win::Utf8;
using win::Wide;

// Asks the shell itself for the desktop, to compare with SpecialFolders; the result is empty when
// the lookup fails.
std::wstring KnownDesktop() {
  wchar_t* path = nullptr;
  std::wstring out;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &path))) out = path;
  ::CoTaskMemFree(path);
  return out;
}

// The fields read back from a .lnk file.
struct Link {
  std::wstring target, arguments, directory, description;
  int showCommand = 0;
};

// Loads the file into a new shell link object through its IPersistFile and copies each field that
// reads. The result is false when the object cannot be made or the file cannot be loaded.
// SLGP_RAWPATH gives the target as stored, without expanding environment strings.
bool ReadLink(const std::wstring& file, Link& link) {
  IShellLinkW* shellLink = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink)))) {
    return false;
  }
  IPersistFile* persist = nullptr;
  bool ok = SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
            SUCCEEDED(persist->Load(file.c_str(), STGM_READ));
  // One buffer of 1024 wide characters, reused for each field.
  wchar_t buf[1024];
  if (ok && SUCCEEDED(shellLink->GetPath(buf, 1024, nullptr, SLGP_RAWPATH))) link.target = buf;
  if (ok && SUCCEEDED(shellLink->GetArguments(buf, 1024))) link.arguments = buf;
  if (ok && SUCCEEDED(shellLink->GetWorkingDirectory(buf, 1024))) link.directory = buf;
  if (ok && SUCCEEDED(shellLink->GetDescription(buf, 1024))) link.description = buf;
  if (ok) shellLink->GetShowCmd(&link.showCommand);
  // Both interfaces are released whatever happened.
  if (persist != nullptr) persist->Release();
  shellLink->Release();
  return ok;
}

// COM is started apartment-threaded on the test thread for the shell link objects. Each desktop
// path a test names is kept in made_, and TearDown deletes those files before COM is ended.
class ShortcutTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    shell_ = MakeWindowsShellFactory()->CreateShell();
    desktop_ = shell_->SpecialFolders("Desktop");
  }
  void TearDown() override {
    for (const auto& f : made_) ::DeleteFileW(f.c_str());
    ::CoUninitialize();
    TempFolderTest::TearDown();
  }
  std::wstring OnDesktop(const std::string& name) {
    // The path is recorded before anything is saved, so a file left by a test that fails midway is
    // still deleted.
    made_.push_back(Wide(desktop_ + "\\" + name));
    return made_.back();
  }

  std::unique_ptr<IShell> shell_;
  std::string desktop_;
  std::vector<std::wstring> made_;
};

TEST_F(ShortcutTest, DesktopIsTheKnownFolder) {
  ASSERT_FALSE(desktop_.empty());
  EXPECT_EQ(Wide(desktop_), KnownDesktop());
  EXPECT_TRUE(std::filesystem::is_directory(Wide(desktop_)));
  // An unknown folder name gives an empty string rather than an error.
  EXPECT_EQ(shell_->SpecialFolders("Favorites of nobody"), "");
}

// A saved search's shortcut, with every field as the program sets it, and a
// name beyond ASCII.
TEST_F(ShortcutTest, SavedFieldsReadBack) {
  const std::filesystem::path program = dir_ / L"Tool";
  std::filesystem::create_directory(program);
  testing::CopyRecorder(program, L"ZivavovUri.exe");
  const std::string folder = Utf8(program.wstring()) + "\\";
  // The second name holds ü and the check mark as UTF-8, so it must reach the .lnk file as UTF-16.
  for (const std::string name : {"Cameras", "Kameras f\xC3\xBCr \xE2\x9C\x93"}) {
    const std::wstring file = OnDesktop(name + " - eBay fast search.lnk");
    auto shortcut = shell_->CreateShortcut(Utf8(file));
    shortcut->Description("Velora eBay Fast Search for " + name);
    shortcut->TargetPath(folder + "ZivavovUri.exe");
    shortcut->Arguments(" -sk9 200637954");
    // Style 1 must read back as SW_SHOWNORMAL.
    shortcut->WindowStyle(1);
    shortcut->WorkingDirectory(folder);
    ASSERT_NO_THROW(shortcut->Save()) << name;
    Link link;
    ASSERT_TRUE(ReadLink(file, link)) << name;
    EXPECT_EQ(link.description, Wide("Velora eBay Fast Search for " + name));
    EXPECT_EQ(link.target, Wide(folder + "ZivavovUri.exe"));
    EXPECT_EQ(link.arguments, L" -sk9 200637954");
    EXPECT_EQ(link.directory, Wide(folder));
    EXPECT_EQ(link.showCommand, SW_SHOWNORMAL);
  }
}

// A name that would leave the desktop folder, or that no file can carry,
// raises the error with its source and leaves no file.
TEST_F(ShortcutTest, NamesThatAreNoFileNameFail) {
  // A forward slash, a step up out of the desktop, a "?" no file name may hold, and a name without
  // the .lnk extension.
  for (const std::string name : {"a/b - eBay fast search.lnk", "..\\up - eBay fast search.lnk",
                                 "what? - eBay fast search.lnk", "no extension"}) {
    const std::wstring file = OnDesktop(name);
    auto shortcut = shell_->CreateShortcut(Utf8(file));
    shortcut->TargetPath("C:\\windows\\notepad.exe");
    try {
      shortcut->Save();
      ADD_FAILURE() << name << ": saved";
    } catch (const ShellError& e) {
      EXPECT_EQ(e.Source(), "WshShortcut.Save") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(file)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(Wide(desktop_) + L"\\..\\up - eBay fast search.lnk"));
}

TEST_F(ShortcutTest, SavingTwiceReplacesTheFile) {
  const std::wstring file = OnDesktop("Twice - eBay fast search.lnk");
  // A new shortcut object for the same file each time; the second save must replace the first.
  for (const char* args : {" -sk9 1", " -sk9 2"}) {
    auto shortcut = shell_->CreateShortcut(Utf8(file));
    shortcut->TargetPath("C:\\windows\\notepad.exe");
    shortcut->Arguments(args);
    ASSERT_NO_THROW(shortcut->Save());
  }
  Link link;
  ASSERT_TRUE(ReadLink(file, link));
  EXPECT_EQ(link.arguments, L" -sk9 2");
}

}  // namespace
}  // namespace velora::platform
