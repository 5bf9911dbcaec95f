// Fakes of the platform services for tests: they record what was asked and
// answer from memory.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Text.h"
#include "platform/Browser.h"
#include "platform/BrowserHosts.h"
#include "platform/BrowserPrimitives.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "platform/ShellError.h"

namespace velora::platform::testing {

// Stands in for the browser launcher: each OpenInBrowser appends its address and flag to calls,
// then answers with result, so a test can make opening fail.
class FakeBrowserLauncher final : public IBrowserLauncher {
 public:
  struct Call {
    std::string address;
    bool newWindow;
  };
  bool OpenInBrowser(const std::string& address, bool newWindow) override {
    calls.push_back({address, newWindow});
    return result;
  }
  std::vector<Call> calls;
  bool result = true;
};

class FakeHelp final : public IHelp {
 public:
  void ShowHelp() override { ++shown; }
  int shown = 0;
};

class FakeFileSystem final : public IFileSystem {
 public:
  // files and folders are separate sets, so a path added by CreateFolder is never reported by
  // FileExists, and the reverse.
  bool FileExists(const std::string& path) override { return files.count(path) != 0; }
  void CreateTextFile(const std::string& path) override {
    // With failCreate set, both create methods throw before recording anything, so the sets keep
    // only successful creations.
    if (failCreate) throw ShellError("Permission denied", "Scripting.FileSystemObject");
    files.insert(path);
  }
  bool FolderExists(const std::string& path) override { return folders.count(path) != 0; }
  void CreateFolder(const std::string& path) override {
    if (failCreate) throw ShellError("Permission denied", "Scripting.FileSystemObject");
    folders.insert(path);
  }
  std::set<std::string> files, folders;
  bool failCreate = false;
};

// Shared state of every shell object a FakeShellFactory hands out.
struct FakeShellState {
  // Keys are stored as Norm gives them, so reads and writes that differ only in letter case or in
  // a short or long root name reach the same entry.
  std::map<std::string, std::string> registry;  // upper-cased full path -> text
  std::vector<std::string> log;                 // "write PATH=DATA (TYPE)", "delete PATH"
  std::vector<std::string> reads;               // every path given to RegRead, as given
  std::set<std::string> readOnlyPrefixes;       // upper-cased; writes below them fail
  std::string desktop = "/home/user/Desktop";
  struct SavedShortcut {
    std::string path, description, targetPath, arguments, workingDirectory;
    int windowStyle = 0;
  };
  std::vector<SavedShortcut> shortcuts;
  bool failSave = false;

  // Upper-cases first, so lower-case short roots also match, then swaps a short root for its long
  // form; each short prefix is five characters, hence substr(5). Example: "hkcu\Software\X"
  // becomes "HKCU\SOFTWARE\X", then "HKEY_CURRENT_USER\SOFTWARE\X".
  static std::string Norm(std::string p) {
    p = AsciiUpper(p);
    for (auto [s, l] : {std::pair{"HKLM\\", "HKEY_LOCAL_MACHINE\\"}, std::pair{"HKCU\\", "HKEY_CURRENT_USER\\"},
                        std::pair{"HKCR\\", "HKEY_CLASSES_ROOT\\"}}) {
      if (p.rfind(s, 0) == 0) p = l + p.substr(5);
    }
    return p;
  }
};

class FakeShell final : public IShell {
 public:
  explicit FakeShell(FakeShellState& state) : s_(state) {}
  std::string RegRead(const std::string& path) override {
    // The path is recorded before the lookup, so reads of missing keys also appear in reads.
    s_.reads.push_back(path);
    auto it = s_.registry.find(FakeShellState::Norm(path));
    if (it == s_.registry.end()) throw ShellError("Invalid root in registry key \"" + path + "\".", kRegReadSource);
    return it->second;
  }
  void RegWrite(const std::string& path, const RegData& data, const std::string& type) override {
    const std::string n = FakeShellState::Norm(path);
    // Prefixes are matched against the normalized path, so they must be given upper-cased and with
    // long root names to match.
    for (const auto& p : s_.readOnlyPrefixes) {
      if (n.rfind(p, 0) == 0) throw ShellError("Permission denied", "WshShell.RegWrite");
    }
    // An integer value is stored as its decimal text, so RegRead returns "7" after writing 7.
    std::string text = std::holds_alternative<std::string>(data) ? std::get<std::string>(data)
                                                                   : std::to_string(std::get<std::int32_t>(data));
    s_.registry[n] = text;
    // The log keeps the path as the caller wrote it, not the normalized key.
    s_.log.push_back("write " + path + "=" + text + " (" + type + ")");
  }
  void RegDelete(const std::string& path) override {
    const std::string n = FakeShellState::Norm(path);
    bool any = false;
    for (auto it = s_.registry.begin(); it != s_.registry.end();) {
      // A path ending in a backslash names a key and removes every entry below it; any other path
      // removes only that exact entry.
      const bool hit = n.back() == '\\' ? it->first.rfind(n, 0) == 0 : it->first == n;
      if (hit) { it = s_.registry.erase(it); any = true; } else { ++it; }
    }
    // Deleting nothing throws, and only a successful delete is logged.
    if (!any) throw ShellError("Unable to remove registry key \"" + path + "\".", "WshShell.RegDelete");
    s_.log.push_back("delete " + path);
  }
  // The folder name is ignored: every special folder is the desktop.
  std::string SpecialFolders(const std::string&) override { return s_.desktop; }
  std::unique_ptr<IShortcut> CreateShortcut(const std::string& path) override;

 private:
  FakeShellState& s_;
};

class FakeShortcut final : public IShortcut {
 public:
  // Setters only fill v_; nothing reaches the shared state until Save.
  FakeShortcut(FakeShellState& state, std::string path) : s_(state) { v_.path = std::move(path); }
  void Description(const std::string& v) override { v_.description = v; }
  void TargetPath(const std::string& v) override { v_.targetPath = v; }
  void Arguments(const std::string& v) override { v_.arguments = v; }
  void WindowStyle(int v) override { v_.windowStyle = v; }
  void WorkingDirectory(const std::string& v) override { v_.workingDirectory = v; }
  void Save() override {
    // The search starts one past the desktop's length, so a '/' there means a subfolder. With the
    // desktop "/home/user/Desktop" (18 characters), "/home/user/Desktop/V.lnk" has no '/' from
    // index 19 on and is saved, while "/home/user/Desktop/sub/V.lnk" has one at index 22 and
    // throws.
    if (s_.failSave || v_.path.find('/', s_.desktop.size() + 1) != std::string::npos) {
      throw ShellError("Unable to save shortcut \"" + v_.path + "\".", kShortcutSaveSource);
    }
    // Each Save appends a copy, so saving twice records two shortcuts.
    s_.shortcuts.push_back(v_);
  }

 private:
  FakeShellState& s_;
  FakeShellState::SavedShortcut v_;
};

// Defined here because FakeShortcut must be complete before make_unique can build it.
inline std::unique_ptr<IShortcut> FakeShell::CreateShortcut(const std::string& path) {
  return std::make_unique<FakeShortcut>(s_, path);
}

// Records what the browser side was asked to do.
class FakeBrowserHosts final : public IBrowserHosts {
 public:
  void Install(const BrowserHostSetup& setup) override {
    // The request is logged before the failure check, so failed attempts still appear in log.
    log.push_back("install " + setup.hostName);
    if (fail) throw ShellError("Permission denied", "browser hosts");
  }
  void Remove(const BrowserHostSetup& setup) override {
    log.push_back("remove " + setup.hostName);
    if (fail) throw ShellError("Permission denied", "browser hosts");
  }
  std::vector<std::string> log;
  bool fail = false;
};

class FakeShellFactory final : public IShellFactory {
 public:
  std::unique_ptr<IShell> CreateShell() override {
    // created also counts attempts that throw. Every shell shares state, so a later shell sees
    // earlier writes.
    ++created;
    if (unavailable) throw ShellError("ActiveX component can't create object", "WScript.Shell");
    return std::make_unique<FakeShell>(state);
  }
  FakeShellState state;
  bool unavailable = false;
  int created = 0;
};

// The launcher's system calls, recording every request in order.
class FakeBrowserPrimitives final : public IBrowserPrimitives {
 public:
  struct Request {
    WindowHandle owner;
    std::string operation, file, parameters, directory;
    std::int32_t showCommand;
  };
  struct Start {
    std::vector<std::string> argv;
    std::int32_t windowStyle;
  };

  std::int32_t ShellExecute(WindowHandle owner, const std::string& operation, const std::string& file,
                            const std::string& parameters, const std::string& directory,
                            std::int32_t showCommand) override {
    // Each request is recorded and the answer is always shellResult, whatever was asked.
    requests.push_back({owner, operation, file, parameters, directory, showCommand});
    events.push_back("open " + file);
    return shellResult;
  }
  WindowHandle GetDesktopWindow() override { return desktopWindow; }
  std::int64_t StartProgram(const std::vector<std::string>& argv, std::int32_t windowStyle) override {
    // The start is recorded before startFails is checked; an empty argv logs "start " with no
    // program.
    starts.push_back({argv, windowStyle});
    events.push_back("start " + (argv.empty() ? std::string() : argv.front()));
    if (startFails) throw ShellError("File not found", "Shell");
    return taskId;
  }
  std::optional<DesktopEntryFile> DefaultBrowserEntry() override {
    // Counts how often the entry was read, for tests that check it is looked up only when needed.
    ++entryReads;
    return entry;
  }
  std::string FindProgram(const std::string& name) override {
    // An empty name or one holding '/' comes back unchanged without a lookup; an unknown name
    // gives "".
    if (name.empty() || name.find('/') != std::string::npos) return name;
    auto it = programs.find(name);
    return it == programs.end() ? std::string() : it->second;
  }

  std::optional<DesktopEntryFile> entry;        // the default browser's desktop entry
  std::map<std::string, std::string> programs;  // name -> full path; a name holding "/" is its own path
  std::int32_t shellResult = 33;
  std::int64_t taskId = 4242;
  bool startFails = false;
  WindowHandle desktopWindow = 0x1d;
  std::vector<Request> requests;
  std::vector<Start> starts;
  // Both kinds of call share this list, so a test can check the order in which opening and
  // starting happened.
  std::vector<std::string> events;  // "open FILE", "start PROGRAM" in order
  int entryReads = 0;
};

}  // namespace velora::platform::testing
