// The shell object on Windows: the registry API, the known folders and real
// shell links (IShellLinkW + IPersistFile). Errors carry the system's wording
// and the component names the scripting host reports.
#include "platform/Shell.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Text.h"
#include "platform/ShellError.h"
#include "platform/windows/Win32.h"

namespace velora::platform {
namespace {

// A registry path taken apart into a root, a subkey below it and a value name. namesKey marks a
// path that names a key rather than a value.
struct RegPath {
  HKEY root = nullptr;
  std::wstring key;    // below the root; may be empty
  std::wstring value;  // "" names the key's default value
  bool namesKey = false;
};

// "HKCU\Software\X\Name", "HKEY_CURRENT_USER\Software\X\" and friends: short
// and long root names in any case; a trailing "\" names the key.
RegPath ParsePath(const std::string& text, const char* source) {
  const auto sep = text.find('\\');
  const std::string rootName = AsciiLower(text.substr(0, sep));
  RegPath p;
  if (rootName == "hkcu" || rootName == "hkey_current_user") {
    p.root = HKEY_CURRENT_USER;
  } else if (rootName == "hklm" || rootName == "hkey_local_machine") {
    p.root = HKEY_LOCAL_MACHINE;
  } else if (rootName == "hkcr" || rootName == "hkey_classes_root") {
    p.root = HKEY_CLASSES_ROOT;
  } else {
    // Only the three roots are accepted. Anything else, such as "HKU\X" or an empty text, throws
    // before any registry call.
    throw ShellError("Invalid root in registry key \"" + text + "\".", source);
  }
  // Worked: "HKCU\Software\X\Name" gives key Software\X and value Name. "HKCU\Software\X\" names
  // key Software\X. "HKCU" alone names the root with an empty key. "HKCU\Name" gives an empty key
  // and the value Name in the root.
  const std::string rest = sep == std::string::npos ? std::string() : text.substr(sep + 1);
  p.namesKey = sep == std::string::npos || rest.empty() || rest.back() == '\\';
  std::string key = rest;
  std::string value;
  // Every trailing separator is dropped, so "HKCU\A\\" names key A.
  if (p.namesKey) {
    while (!key.empty() && key.back() == '\\') key.pop_back();
  } else {
    const auto last = rest.rfind('\\');
    key = last == std::string::npos ? std::string() : rest.substr(0, last);
    value = last == std::string::npos ? rest : rest.substr(last + 1);
  }
  p.key = win::Wide(key);
  p.value = win::Wide(value);
  return p;
}

// Owns one opened registry key and closes it on destruction. out() hands its slot to the
// RegOpenKeyExW and RegCreateKeyExW calls that fill it.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (h_ != nullptr) ::RegCloseKey(h_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY* out() { return &h_; }
  HKEY get() const { return h_; }

 private:
  HKEY h_ = nullptr;
};

// The low bytes of an integer, little-endian as the registry holds them,
// without the high zero bytes: 17 is the single byte 0x11.
std::vector<BYTE> LowBytes(std::int32_t n) {
  auto u = static_cast<std::uint32_t>(n);
  std::vector<BYTE> bytes;
  // The loop runs at least once, so 0 gives the single byte 00. A negative number keeps all four
  // bytes: -1 gives ff ff ff ff.
  do {
    bytes.push_back(static_cast<BYTE>(u & 0xFF));
    u >>= 8;
  } while (u != 0);
  return bytes;
}

// Two lower-case hex digits per byte, joined by commas: the bytes 0x11 and 0xAB read "11,ab". No
// bytes give "".
std::string HexList(const BYTE* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    if (i != 0) out += ',';
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// Text of a REG_SZ-like value: up to its first NUL.
std::wstring StringData(const std::vector<BYTE>& data) {
  // An odd trailing byte is dropped by the division. Data holding no NUL keeps its whole length.
  std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
  const auto nul = text.find(L'\0');
  if (nul != std::wstring::npos) text.resize(nul);
  return text;
}

// Compares without regard to case after turning "/" into "\" and dropping trailing separators. A
// path is never cut below three characters, so "C:\" keeps its separator. Nothing else is
// normalised, so "C:\A\..\B" differs from "C:\B".
bool SameFolder(std::wstring a, std::wstring b) {
  for (auto* s : {&a, &b}) {
    for (auto& c : *s) c = c == L'/' ? L'\\' : c;
    while (s->size() > 3 && s->back() == L'\\') s->pop_back();
  }
  return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The setters only store values; Save writes them all at once. The window style starts as
// SW_SHOWNORMAL and every text as empty.
class WindowsShortcut final : public IShortcut {
 public:
  explicit WindowsShortcut(std::string path) : path_(std::move(path)) {}
  void Description(const std::string& value) override { description_ = value; }
  void TargetPath(const std::string& value) override { target_ = value; }
  void Arguments(const std::string& value) override { arguments_ = value; }
  void WindowStyle(int value) override { windowStyle_ = value; }
  void WorkingDirectory(const std::string& value) override { workingDirectory_ = value; }

  void Save() override {
    auto fail = [&](const std::string& why) -> ShellError {
      return ShellError("Unable to save shortcut \"" + path_ + "\": " + why, kShortcutSaveSource);
    };
    const std::wstring path = win::Wide(path_);
    // Both separators count: the folder is whatever precedes the last "\" or "/".
    const auto sep = path.find_last_of(L"\\/");
    const std::wstring folder = sep == std::wstring::npos ? std::wstring() : path.substr(0, sep);
    const std::wstring name = sep == std::wstring::npos ? path : path.substr(sep + 1);
    // The file belongs in the desktop folder and nowhere else: a name holding
    // "\" or "/" must not reach another folder.
    if (folder.empty() || !SameFolder(folder, win::Wide(DesktopFolder())))
      throw fail("the file name is not valid");
    constexpr std::wstring_view kExt = L".lnk";
    // The name must be longer than the extension, hold none of the characters Windows forbids in
    // file names, and end in ".lnk" in any case. "a.LNK" passes; ".lnk" alone does not.
    if (name.size() <= kExt.size() || name.find_first_of(L"<>:\"|?*") != std::wstring::npos ||
        ::CompareStringOrdinal(name.c_str() + name.size() - kExt.size(), -1, kExt.data(), -1, TRUE) !=
            CSTR_EQUAL) {
      throw fail("the file name is not valid");
    }
    // Control characters below 32 are refused as well.
    for (const wchar_t c : name) {
      if (c < 32) throw fail("the file name is not valid");
    }
    if (target_.empty()) throw fail("no target path");

    // CoUninitialize runs only when this call succeeded, S_FALSE included. When the call fails, as
    // on a thread already in another apartment model, COM is left as it was found.
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    struct ComScope {
      bool owned;
      ~ComScope() {
        if (owned) ::CoUninitialize();
      }
    } scope{SUCCEEDED(init)};
    IShellLinkW* link = nullptr;
    HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&link));
    if (FAILED(hr)) throw fail(win::ErrorText(static_cast<std::uint32_t>(hr)));
    // Each step runs only while all before it succeeded, so the first failing HRESULT is the one
    // reported. Both interfaces are released before that throw.
    IPersistFile* file = nullptr;
    if (SUCCEEDED(hr)) hr = link->SetDescription(win::Wide(description_).c_str());
    if (SUCCEEDED(hr)) hr = link->SetPath(win::Wide(target_).c_str());
    if (SUCCEEDED(hr)) hr = link->SetArguments(win::Wide(arguments_).c_str());
    if (SUCCEEDED(hr)) hr = link->SetShowCmd(windowStyle_);
    if (SUCCEEDED(hr)) hr = link->SetWorkingDirectory(win::Wide(workingDirectory_).c_str());
    if (SUCCEEDED(hr)) hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr)) hr = file->Save(path.c_str(), TRUE);
    if (file != nullptr) file->Release();
    link->Release();
    if (FAILED(hr)) throw fail(win::ErrorText(static_cast<std::uint32_t>(hr)));
  }

 private:
  std::string path_, description_, target_, arguments_, workingDirectory_;
  int windowStyle_ = SW_SHOWNORMAL;
};

class WindowsShell final : public IShell {
 public:
  // A string is returned as it is, and an expandable string with its environment variables filled
  // in. A DWORD becomes unsigned decimal; any other type becomes hex bytes. A key path reads the
  // key's default value.
  std::string RegRead(const std::string& path) override {
    const RegPath p = ParsePath(path, kRegReadSource);
    auto missing = [&]() -> ShellError {
      return ShellError("Unable to open registry key \"" + path + "\" for reading.", kRegReadSource);
    };
    Key key;
    if (::RegOpenKeyExW(p.root, p.key.c_str(), 0, KEY_QUERY_VALUE, key.out()) != ERROR_SUCCESS)
      throw missing();
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExW(key.get(), p.value.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
      throw missing();
    }
    // The extra wchar_t leaves room for a NUL the stored string may lack. If the value grows
    // between the two queries, the buffer doubles until it fits.
    std::vector<BYTE> data(size + sizeof(wchar_t));
    LSTATUS status = ERROR_MORE_DATA;
    while (status == ERROR_MORE_DATA) {
      size = static_cast<DWORD>(data.size());
      status = ::RegQueryValueExW(key.get(), p.value.c_str(), nullptr, &type, data.data(), &size);
      if (status == ERROR_MORE_DATA) data.resize(data.size() * 2);
    }
    if (status != ERROR_SUCCESS) throw missing();
    // `size` now holds the bytes actually returned.
    data.resize(size);
    switch (type) {
      case REG_SZ:
        return win::Utf8(StringData(data));
      case REG_EXPAND_SZ: {
        const std::wstring raw = StringData(data);
        // n counts the terminating NUL, which StringData cuts off again.
        const DWORD n = ::ExpandEnvironmentStringsW(raw.c_str(), nullptr, 0);
        std::wstring expanded(n, L'\0');
        ::ExpandEnvironmentStringsW(raw.c_str(), expanded.data(), n);
        return win::Utf8(StringData(std::vector<BYTE>(reinterpret_cast<const BYTE*>(expanded.data()),
                                                      reinterpret_cast<const BYTE*>(expanded.data() + n))));
      }
      case REG_DWORD: {
        DWORD n = 0;
        // Data shorter than four bytes fills only the low bytes; the rest stay zero.
        std::memcpy(&n, data.data(), std::min<std::size_t>(data.size(), sizeof n));
        return std::to_string(n);
      }
      default:
        return HexList(data.data(), data.size());
    }
  }

  // Type names match in any case. For the string types a number is written as its decimal text.
  // For REG_BINARY and REG_DWORD a text must be a whole decimal int32: " 12" passes, since strtoll
  // skips leading blanks, while "12 ", "" and "3000000000" throw "Type mismatch".
  void RegWrite(const std::string& path, const RegData& data, const std::string& type) override {
    const RegPath p = ParsePath(path, kRegWriteSource);
    const std::string t = AsciiLower(type);
    const std::int32_t* number = std::get_if<std::int32_t>(&data);
    const std::string* text = std::get_if<std::string>(&data);
    DWORD kind = REG_SZ;
    std::vector<BYTE> bytes;
    if (t == "reg_sz" || t == "reg_expand_sz") {
      kind = t == "reg_sz" ? REG_SZ : REG_EXPAND_SZ;
      const std::wstring wide = win::Wide(number != nullptr ? std::to_string(*number) : *text);
      const auto* begin = reinterpret_cast<const BYTE*>(wide.c_str());
      // The byte count includes the terminating NUL.
      bytes.assign(begin, begin + (wide.size() + 1) * sizeof(wchar_t));
    } else if (t == "reg_binary" || t == "reg_dword") {
      std::int32_t n = 0;
      if (number != nullptr) {
        n = *number;
      } else {
        char* end = nullptr;
        errno = 0;
        const long long parsed = std::strtoll(text->c_str(), &end, 10);
        if (text->empty() || *end != '\0' || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX) {
          throw ShellError("Type mismatch", kRegWriteSource);
        }
        n = static_cast<std::int32_t>(parsed);
      }
      if (t == "reg_binary") {
        kind = REG_BINARY;
        bytes = LowBytes(n);
      } else {
        kind = REG_DWORD;
        // The two's-complement bits are stored as they are: -1 is written as ff ff ff ff and reads
        // back through RegRead as 4294967295.
        const auto u = static_cast<std::uint32_t>(n);
        const auto* begin = reinterpret_cast<const BYTE*>(&u);
        bytes.assign(begin, begin + sizeof u);
      }
    } else {
      throw ShellError("Invalid type \"" + type + "\" for registry value \"" + path + "\".", kRegWriteSource);
    }
    Key key;
    // Opens the key, creating it and any missing keys above it.
    LSTATUS status =
        ::RegCreateKeyExW(p.root, p.key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.out(), nullptr);
    if (status == ERROR_SUCCESS) {
      status = ::RegSetValueExW(key.get(), p.value.c_str(), 0, kind, bytes.data(),
                                static_cast<DWORD>(bytes.size()));
    }
    if (status != ERROR_SUCCESS) {
      throw ShellError("Unable to write registry key \"" + path + "\": " + win::ErrorText(status), kRegWriteSource);
    }
  }

  // A key path removes that key with all its subkeys and values; a value path removes that one
  // value. Every failure, a missing key or value included, gives the same message without the
  // system's text.
  void RegDelete(const std::string& path) override {
    const RegPath p = ParsePath(path, kRegDeleteSource);
    const ShellError missing("Unable to remove registry key \"" + path + "\".", kRegDeleteSource);
    if (p.namesKey) {
      // Never the whole root.
      if (p.key.empty() || ::RegDeleteTreeW(p.root, p.key.c_str()) != ERROR_SUCCESS) throw missing;
      return;
    }
    Key key;
    if (::RegOpenKeyExW(p.root, p.key.c_str(), 0, KEY_SET_VALUE, key.out()) != ERROR_SUCCESS ||
        ::RegDeleteValueW(key.get(), p.value.c_str()) != ERROR_SUCCESS) {
      throw missing;
    }
  }

  std::string SpecialFolders(const std::string& name) override {
    // Only the desktop is asked for; like the scripting host, an unknown
    // name gives the empty text.
    if (AsciiLower(name) != "desktop") return {};
    return DesktopFolder();
  }

  std::unique_ptr<IShortcut> CreateShortcut(const std::string& path) override {
    return std::make_unique<WindowsShortcut>(path);
  }
};

// Each call gives a new WindowsShell; the shell holds no state of its own, so the shells share
// nothing.
class WindowsShellFactory final : public IShellFactory {
 public:
  std::unique_ptr<IShell> CreateShell() override { return std::make_unique<WindowsShell>(); }
};

}  // namespace

std::unique_ptr<IShellFactory> MakeWindowsShellFactory() {
  return std::make_unique<WindowsShellFactory>();
}

// The factory every platform-neutral caller gets; on Windows it is the registry-backed one.
std::unique_ptr<IShellFactory> MakeShellFactory() {
  return MakeWindowsShellFactory();
}

}  // namespace velora::platform
