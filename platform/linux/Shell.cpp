// The shell object on Linux: the registry store, the XDG desktop folder and
// desktop entries in place of shell links.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/Text.h"
#include "platform/linux/Files.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/Shell.h"
#include "platform/ShellError.h"
#include "platform/linux/DesktopFolder.h"
#include "platform/linux/Gio.h"
#include "platform/linux/Registry.h"
#include "platform/linux/Spawn.h"

namespace velora::platform {
namespace {

using registry::Root;

// The low bytes of an integer, little-endian as the registry holds them,
// without the high zero bytes: 17 is the single byte 0x11.
std::vector<std::uint8_t> LowBytes(std::int32_t n) {
  auto u = static_cast<std::uint32_t>(n);
  std::vector<std::uint8_t> bytes;
  do {
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    u >>= 8;
  } while (u != 0);
  return bytes;
}

class LinuxShortcut final : public IShortcut {
 public:
  explicit LinuxShortcut(std::string path) : path_(std::move(path)) {}
  void Description(const std::string& value) override { description_ = value; }
  void TargetPath(const std::string& value) override { target_ = value; }
  void Arguments(const std::string& value) override { arguments_ = value; }
  // A desktop entry has no window style; the program opens its window as it likes.
  void WindowStyle(int) override {}
  void WorkingDirectory(const std::string& value) override { workingDirectory_ = value; }

  void Save() override {
    const std::string desktop = desktop_folder::Path();
    const std::size_t slash = path_.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path_.substr(0, slash);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    auto fail = [&](const std::string& why) {
      throw ShellError("Unable to save shortcut \"" + path_ + "\": " + why, kShortcutSaveSource);
    };
    // The file belongs in the desktop folder and nowhere else: a name holding
    // "/" must not reach another folder.
    if (folder.empty() || !desktop_folder::SameFolder(folder, desktop)) fail("the file name is not valid");
    if (name.empty() || name == "." || name == ".." || name.size() > 255 || name.find('\0') != std::string::npos ||
        !IsUtf8(name)) {
      fail("the file name is not valid");
    }
    constexpr std::string_view kExt = ".desktop";
    if (name.size() <= kExt.size() || name.compare(name.size() - kExt.size(), kExt.size(), kExt) != 0) {
      fail("a desktop launcher's name must end in \".desktop\"");
    }
    if (target_.empty()) fail("no target path");
    for (const auto* text : {&description_, &target_, &arguments_, &workingDirectory_}) {
      if (text->find('\0') != std::string::npos || !IsUtf8(*text)) fail("a property is not valid text");
    }

    const std::string content = Content(name.substr(0, name.size() - kExt.size()));
    if (int err = desktop_folder::Ensure(desktop); err != 0) fail(std::strerror(err));
    // Launchers must be executable (and, for GNOME, trusted) to start on a double click.
    if (int err = files::ReplaceAtomically(path_, content, 0755); err != 0) fail(std::strerror(err));
    MarkTrusted();
  }

 private:
  std::string Content(const std::string& shownName) const {
    using desktop_entry::EscapeValue;
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < arguments_.size()) {
      const std::size_t end = std::min(arguments_.find(' ', start), arguments_.size());
      if (end > start) words.push_back(arguments_.substr(start, end - start));
      start = end + 1;
    }
    // Name and Comment are one-line texts: a line break becomes a blank.
    auto oneLine = [](std::string s) {
      std::replace_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
      return s;
    };
    std::string icon = target_.substr(target_.find_last_of('/') + 1);
    std::string out = "[Desktop Entry]\n";
    out += "Version=1.0\n";
    out += "Type=Application\n";
    out += "Name=" + EscapeValue(oneLine(shownName)) + "\n";
    if (!description_.empty()) out += "Comment=" + EscapeValue(oneLine(description_)) + "\n";
    out += "Exec=" + EscapeValue(desktop_entry::ExecLine(target_, words)) + "\n";
    if (!workingDirectory_.empty()) out += "Path=" + EscapeValue(workingDirectory_) + "\n";
    // No icon is given: like a shell link, the launcher shows its program's
    // icon, which the installation provides under the program's name.
    if (!icon.empty() && IsUtf8(icon)) out += "Icon=" + EscapeValue(oneLine(icon)) + "\n";
    out += "Terminal=false\n";
    return out;
  }

  void MarkTrusted() const {
    // GNOME's desktop refuses to start launchers not marked trusted. Best
    // effort: without gio (or gvfs) this simply does nothing.
    const pid_t pid = spawn::Start({"gio", "set", path_, "metadata::trusted", "true"}, true, true);
    if (pid <= 0) return;
    int status = 0;
    spawn::WaitBounded(pid, std::chrono::milliseconds(2000), status);
  }

  std::string path_, description_, target_, arguments_, workingDirectory_;
};

class LinuxShell final : public IShell {
 public:
  std::string RegRead(const std::string& path) override {
    const registry::Path p = registry::ParsePath(path, kRegReadSource);
    auto missing = [&]() -> ShellError {
      return ShellError("Unable to open registry key \"" + path + "\" for reading.", kRegReadSource);
    };
    if (p.root == Root::ClassesRoot) {
      // The one class key the program reads: the web browser's command,
      // that of the desktop's default handler of http addresses.
      if (AsciiLower(p.key) == "http\\shell\\open\\command" && p.value.empty()) {
        const auto handler = gio::DefaultHandler("x-scheme-handler/http");
        if (handler && !handler->commandLine.empty()) return handler->commandLine;
      }
      throw missing();
    }
    registry::File file = registry::Load(p.root, kRegReadSource);
    const registry::Value* value = file.FindValue(p.key, p.value);
    if (value == nullptr) throw missing();
    return registry::ValueText(*value);
  }

  void RegWrite(const std::string& path, const RegData& data, const std::string& type) override {
    const registry::Path p = registry::ParsePath(path, kRegWriteSource);
    if (p.root == Root::ClassesRoot) {
      throw ShellError("Unable to write registry key \"" + path + "\": class keys are read-only here.", kRegWriteSource);
    }
    registry::Value value;
    value.name = p.value;
    const std::string t = AsciiLower(type);
    const std::int32_t* number = std::get_if<std::int32_t>(&data);
    const std::string* text = std::get_if<std::string>(&data);
    if (t == "reg_sz" || t == "reg_expand_sz") {
      value.kind = registry::Value::Kind::String;
      value.text = number != nullptr ? std::to_string(*number) : *text;
    } else if (t == "reg_binary" || t == "reg_dword") {
      std::int32_t n = 0;
      if (number != nullptr) {
        n = *number;
      } else {
        char* end = nullptr;
        errno = 0;
        const long parsed = std::strtol(text->c_str(), &end, 10);
        if (text->empty() || *end != '\0' || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX) {
          throw ShellError("Type mismatch", kRegWriteSource);
        }
        n = static_cast<std::int32_t>(parsed);
      }
      if (t == "reg_binary") {
        value.kind = registry::Value::Kind::Binary;
        value.bytes = LowBytes(n);
      } else {
        value.kind = registry::Value::Kind::Dword;
        value.dword = static_cast<std::uint32_t>(n);
      }
    } else {
      throw ShellError("Invalid type \"" + type + "\" for registry value \"" + path + "\".", kRegWriteSource);
    }
    registry::Modify(p.root, kRegWriteSource, [&](registry::File& file) {
      file.Set(p.key, value);
      return true;
    });
  }

  void RegDelete(const std::string& path) override {
    const registry::Path p = registry::ParsePath(path, kRegDeleteSource);
    const ShellError missing("Unable to remove registry key \"" + path + "\".", kRegDeleteSource);
    if (p.root == Root::ClassesRoot) throw missing;
    bool found = false;
    registry::Modify(p.root, kRegDeleteSource, [&](registry::File& file) {
      found = p.namesKey ? (!p.key.empty() && file.DeleteKey(p.key)) : file.DeleteValue(p.key, p.value);
      return found;
    });
    if (!found) throw missing;
  }

  std::string SpecialFolders(const std::string& name) override {
    // Only the desktop is asked for; like the scripting host, an unknown
    // name gives the empty text.
    if (AsciiLower(name) != "desktop") return {};
    const std::string desktop = desktop_folder::Path();
    desktop_folder::Ensure(desktop);
    return desktop;
  }

  std::unique_ptr<IShortcut> CreateShortcut(const std::string& path) override {
    return std::make_unique<LinuxShortcut>(path);
  }
};

class LinuxShellFactory final : public IShellFactory {
 public:
  std::unique_ptr<IShell> CreateShell() override { return std::make_unique<LinuxShell>(); }
};

}  // namespace

std::unique_ptr<IShellFactory> MakeLinuxShellFactory() { return std::make_unique<LinuxShellFactory>(); }

std::unique_ptr<IShellFactory> MakeShellFactory() { return MakeLinuxShellFactory(); }

}  // namespace velora::platform
