// The registry stand-in: one regedit-format text file per root.
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/ZivavovUri/HKEY_CURRENT_USER.reg
//   HKEY_LOCAL_MACHINE  <first of $XDG_CONFIG_DIRS>/ZivavovUri/HKEY_LOCAL_MACHINE.reg
// The machine file lies in a system folder, so changing it needs the same
// rights as changing HKLM on Windows. Every change is a read-modify-write
// under flock on the folder, written to a temporary file, fsynced and renamed
// over the old one: a crash leaves the old or the new file, never a cut one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velora::platform::registry {

enum class Root { CurrentUser, LocalMachine, ClassesRoot };

struct Path {
  Root root = Root::CurrentUser;
  std::string key;    // below the root, components joined by '\'; may be empty
  std::string value;  // value name; empty for the key's default value
  bool namesKey = false;  // the path ended in '\'
};

// Parses "HKCU\Software\X\Name" and friends; short and long root names,
// any case. Throws ShellError(source) when the root is unknown or a component
// is empty.
Path ParsePath(const std::string& text, const std::string& source);

struct Value {
  enum class Kind { String, Binary, Dword };
  std::string name;  // "" is the default value ("@")
  Kind kind = Kind::String;
  std::string text;                 // String
  std::vector<std::uint8_t> bytes;  // Binary
  int hexType = -1;                 // Binary: -1 for plain "hex:", else n of "hex(n):"
  std::uint32_t dword = 0;          // Dword
};

struct Key {
  std::string path;  // as first written; compared without regard to case
  std::vector<Value> values;
};

// One root's file in memory.
class File {
 public:
  explicit File(std::string rootName) : rootName_(std::move(rootName)) {}

  static File Parse(const std::string& rootName, const std::string& text);
  std::string Serialise() const;

  Key* FindKey(const std::string& path);
  Value* FindValue(const std::string& keyPath, const std::string& name);
  // True when the key or any key below it exists.
  bool KeyExists(const std::string& path) const;
  void Set(const std::string& keyPath, Value value);
  // Removes the key with its values and every key below it; false when none was there.
  bool DeleteKey(const std::string& path);
  bool DeleteValue(const std::string& keyPath, const std::string& name);

  const std::vector<Key>& Keys() const { return keys_; }

 private:
  std::string rootName_;
  std::vector<Key> keys_;
};

// The value as the shell object's RegRead hands it out: strings as they
// are, a DWORD in decimal, binary data as hex pairs joined by "," ("11").
std::string ValueText(const Value& value);

// The folder and file of a root ("" when the folder cannot be had).
std::string RootFolder(Root root);
std::string RootFileName(Root root);

// Reads one root (a missing file is an empty root). Throws ShellError(source)
// when the file exists but cannot be read.
File Load(Root root, const std::string& source);

// Read-modify-write of one root under the folder's lock. change returns
// false to leave the file untouched. Throws ShellError(source) on failure,
// the old file intact.
void Modify(Root root, const std::string& source, const std::function<bool(File&)>& change);

}  // namespace velora::platform::registry
