/*
 * Keeps registry-style keys and values for each root in a text file in regedit format. File::Parse
 * reads the text into keys in file order, each holding its values in order; lookups ignore ASCII
 * case, and Serialise writes the same form back. Load reads a root's file and gives an empty File
 * when it is absent. Modify makes the folder, takes a folder lock, loads, applies the change, and
 * replaces the file atomically only when the change returns true. ParsePath splits
 * "ROOT\key\value" text into those parts.
 */
#include "platform/linux/Registry.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Text.h"
#include "platform/linux/Files.h"
#include "platform/ShellError.h"
#include "platform/linux/Xdg.h"

namespace velora::platform::registry {
namespace {

// Comparing sizes first skips the lowering for texts that cannot match.
bool SameText(const std::string& a, const std::string& b) { return a.size() == b.size() && AsciiLower(a) == AsciiLower(b); }

const char* RootName(Root root) {
  switch (root) {
    case Root::CurrentUser: return "HKEY_CURRENT_USER";
    case Root::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case Root::ClassesRoot: return "HKEY_CLASSES_ROOT";
  }
  return "";
}

// Backslash-escapes quotes and backslashes, the form that Unquote reads back.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + '"';
}

// Reads a quoted string starting at line[pos] == '"'; pos ends behind the closing quote.
bool Unquote(const std::string& line, std::size_t& pos, std::string& out) {
  out.clear();
  for (++pos; pos < line.size(); ++pos) {
    if (line[pos] == '"') {
      ++pos;
      return true;
    }
    // A backslash takes the next character; a backslash that ends the line is kept as itself, and
    // the missing closing quote then returns false.
    if (line[pos] == '\\' && pos + 1 < line.size()) ++pos;
    out += line[pos];
  }
  return false;
}

// `firstColumn` is the length of the line so far. After a comma past column 76 the list continues
// on a new line indented by two spaces, which is why the column restarts at 2.
std::string HexList(const std::vector<std::uint8_t>& bytes, std::size_t firstColumn) {
  std::string out;
  std::size_t column = firstColumn;
  char pair[3];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    out += pair;
    column += 2;
    if (i + 1 < bytes.size()) {
      out += ',';
      ++column;
      // regedit wraps long lists with a trailing backslash
      if (column > 76) {
        out += "\\\n  ";
        column = 2;
      }
    }
  }
  return out;
}

// Reads two-digit hex pairs with commas or blanks between them: "0a, ff" and "0aff" both give {10,
// 255}. A lone digit or a non-hex character fails, and empty text gives an empty list.
bool ParseHexList(const std::string& text, std::vector<std::uint8_t>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
    if (i == text.size()) break;
    if (i + 1 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
      return false;
    }
    out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return true;
}

bool NeedsHex(const std::string& text) {
  // Line ends and NUL cannot stand inside a quoted regedit string.
  return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

// Root names are matched without case and may be abbreviated. A trailing backslash names the key
// itself: "HKCR\HTTP\shell\open\command\" gives that key with namesKey set. Otherwise the last
// part is a value name: "HKCU\Software\X\Name" gives the key "Software\X" and the value "Name".
Path ParsePath(const std::string& text, const std::string& source) {
  const std::size_t slash = text.find('\\');
  const std::string root = AsciiLower(text.substr(0, slash));
  Path path;
  if (root == "hkcu" || root == "hkey_current_user") {
    path.root = Root::CurrentUser;
  } else if (root == "hklm" || root == "hkey_local_machine") {
    path.root = Root::LocalMachine;
  } else if (root == "hkcr" || root == "hkey_classes_root") {
    path.root = Root::ClassesRoot;
  } else {
    throw ShellError("Invalid root in registry key \"" + text + "\".", source);
  }
  // A root with nothing after it, such as "HKCU", is rejected even when the root is valid.
  if (slash == std::string::npos) throw ShellError("Invalid root in registry key \"" + text + "\".", source);
  std::string rest = text.substr(slash + 1);
  if (!rest.empty() && rest.back() == '\\') {
    path.namesKey = true;
    rest.pop_back();
    path.key = rest;
  } else {
    const std::size_t last = rest.rfind('\\');
    path.key = last == std::string::npos ? "" : rest.substr(0, last);
    path.value = last == std::string::npos ? rest : rest.substr(last + 1);
  }
  // Rejects empty key segments: a leading or trailing backslash, or two in a row.
  if (!path.key.empty() && (path.key.front() == '\\' || path.key.back() == '\\' ||
                            path.key.find("\\\\") != std::string::npos)) {
    throw ShellError("Invalid registry key \"" + text + "\".", source);
  }
  return path;
}

std::string ValueText(const Value& value) {
  switch (value.kind) {
    case Value::Kind::String: return value.text;
    // Dwords read back as decimal, and binaries as comma-separated hex without line wrapping.
    case Value::Kind::Dword: return std::to_string(value.dword);
    case Value::Kind::Binary: {
      std::string out;
      char pair[3];
      for (std::size_t i = 0; i < value.bytes.size(); ++i) {
        std::snprintf(pair, sizeof pair, "%02x", value.bytes[i]);
        if (i != 0) out += ',';
        out += pair;
      }
      return out;
    }
  }
  return {};
}

File File::Parse(const std::string& rootName, const std::string& text) {
  File file(rootName);
  // Join continuation lines (a hex list wrapped with a trailing backslash) and drop CRs.
  std::vector<std::string> lines;
  std::string current;
  bool continuing = false;
  for (const std::string_view whole : SplitLines(text)) {
    std::string line(whole);
    if (continuing) {
      // Leading blanks of a continuation line are dropped before it is appended.
      line.erase(0, line.find_first_not_of(" \t") == std::string::npos ? line.size() : line.find_first_not_of(" \t"));
      current += line;
    } else {
      current = line;
    }
    // Key headers are never joined, so only value lines continue.
    continuing = !current.empty() && current.back() == '\\' && current.front() != '[';
    if (continuing) {
      current.pop_back();
      continue;
    }
    lines.push_back(current);
  }
  // A file that ends mid-continuation keeps what was joined so far.
  if (continuing) lines.push_back(current);

  Key* key = nullptr;
  const std::string prefix = AsciiLower(rootName);
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      key = nullptr;
      const std::size_t close = line.rfind(']');
      // Deletion headers "[-...]" are skipped, and because key is null their values are ignored
      // too.
      if (close == std::string::npos || line.size() < 2 || line[1] == '-') continue;
      const std::string full = line.substr(1, close - 1);
      const std::string folded = AsciiLower(full);
      std::string path;
      // The root is matched without case, while the path keeps the spelling of the file.
      if (folded == prefix) {
        path = "";
      } else if (folded.rfind(prefix + "\\", 0) == 0) {
        path = full.substr(prefix.size() + 1);
      } else {
        continue;  // another root's key: not ours
      }
      // A repeated header, in any case, adds its values to the first key of that path.
      if (file.FindKey(path) == nullptr) file.keys_.push_back(Key{path, {}});
      key = file.FindKey(path);
      continue;
    }
    if (key == nullptr) continue;
    Value value;
    std::size_t pos = 0;
    // "@" is the default value, whose name stays empty.
    if (line[0] == '@') {
      pos = 1;
    } else if (line[0] == '"') {
      if (!Unquote(line, pos, value.name)) continue;
    } else {
      continue;
    }
    // The "=" must follow the name directly; a line in any other form is skipped.
    if (pos >= line.size() || line[pos] != '=') continue;
    const std::string data = line.substr(pos + 1);
    if (!data.empty() && data[0] == '"') {
      std::size_t p = 0;
      if (!Unquote(data, p, value.text)) continue;
      value.kind = Value::Kind::String;
    } else if (data.rfind("dword:", 0) == 0) {
      value.kind = Value::Kind::Dword;
      value.dword = static_cast<std::uint32_t>(std::strtoul(data.c_str() + 6, nullptr, 16));
    } else if (data.rfind("hex", 0) == 0) {
      const std::size_t colon = data.find(':');
      if (colon == std::string::npos) continue;
      int type = -1;
      // "hex(N):" records type N, and plain "hex:" keeps -1, which Serialise writes back as
      // "hex:".
      if (data[3] == '(') type = std::atoi(data.c_str() + 4);
      std::vector<std::uint8_t> bytes;
      if (!ParseHexList(data.substr(colon + 1), bytes)) continue;
      if (type == 1) {  // REG_SZ spelled out in bytes, NUL-terminated
        value.kind = Value::Kind::String;
        // Only one trailing NUL is removed.
        value.text.assign(bytes.begin(), bytes.end());
        if (!value.text.empty() && value.text.back() == '\0') value.text.pop_back();
      } else {
        value.kind = Value::Kind::Binary;
        value.bytes = std::move(bytes);
        value.hexType = type;
      }
    } else {
      continue;  // "-" (deletion) and anything we cannot read
    }
    // A later line for the same name, in any case, replaces the earlier value.
    file.Set(key->path, std::move(value));
  }
  return file;
}

std::string File::Serialise() const {
  std::string out = "REGEDIT4\n";
  for (const Key& key : keys_) {
    out += "\n[" + rootName_ + (key.path.empty() ? "" : "\\" + key.path) + "]\n";
    for (const Value& value : key.values) {
      std::string line = value.name.empty() ? "@=" : Quote(value.name) + "=";
      switch (value.kind) {
        case Value::Kind::String:
          // Such strings are written as hex(1) bytes with a NUL added, which Parse turns back into
          // the same string.
          if (NeedsHex(value.text)) {
            std::vector<std::uint8_t> bytes(value.text.begin(), value.text.end());
            bytes.push_back(0);
            line += "hex(1):";
            line += HexList(bytes, line.size());
          } else {
            line += Quote(value.text);
          }
          break;
        case Value::Kind::Dword: {
          char digits[9];
          // Eight lowercase hex digits; the ninth byte of the buffer holds the terminating NUL.
          std::snprintf(digits, sizeof digits, "%08x", value.dword);
          line += std::string("dword:") + digits;
          break;
        }
        case Value::Kind::Binary:
          line += value.hexType < 0 ? "hex:" : "hex(" + std::to_string(value.hexType) + "):";
          line += HexList(value.bytes, line.size());
          break;
      }
      out += line + "\n";
    }
  }
  return out;
}

Key* File::FindKey(const std::string& path) {
  for (Key& key : keys_) {
    if (SameText(key.path, path)) return &key;
  }
  return nullptr;
}

Value* File::FindValue(const std::string& keyPath, const std::string& name) {
  Key* key = FindKey(keyPath);
  if (key == nullptr) return nullptr;
  for (Value& value : key->values) {
    if (SameText(value.name, name)) return &value;
  }
  return nullptr;
}

// True for the key or any key below it: with only "A\B" stored, "A" exists. An empty path is true
// whenever any key is stored.
bool File::KeyExists(const std::string& path) const {
  const std::string folded = AsciiLower(path);
  for (const Key& key : keys_) {
    const std::string k = AsciiLower(key.path);
    if (k == folded || folded.empty() || k.rfind(folded + "\\", 0) == 0) return true;
  }
  return false;
}

void File::Set(const std::string& keyPath, Value value) {
  Key* key = FindKey(keyPath);
  if (key == nullptr) {
    keys_.push_back(Key{keyPath, {}});
    // The pointer to the new last key is used before anything else is added to keys_.
    key = &keys_.back();
  }
  for (Value& v : key->values) {
    if (SameText(v.name, value.name)) {
      value.name = v.name;  // keep the spelling it was created with
      v = std::move(value);
      return;
    }
  }
  key->values.push_back(std::move(value));
}

// Removes the key and every key below it; an empty path removes all keys.
bool File::DeleteKey(const std::string& path) {
  const std::string folded = AsciiLower(path);
  const auto before = keys_.size();
  std::erase_if(keys_, [&](const Key& key) {
    const std::string k = AsciiLower(key.path);
    return folded.empty() || k == folded || k.rfind(folded + "\\", 0) == 0;
  });
  return keys_.size() != before;
}

bool File::DeleteValue(const std::string& keyPath, const std::string& name) {
  Key* key = FindKey(keyPath);
  if (key == nullptr) return false;
  const auto before = key->values.size();
  std::erase_if(key->values, [&](const Value& v) { return SameText(v.name, name); });
  return key->values.size() != before;
}

// LocalMachine uses the first config folder and the other roots use the user's config home; ""
// when none is known. The roots sharing a folder keep separate files by name.
std::string RootFolder(Root root) {
  if (root == Root::LocalMachine) {
    const auto dirs = xdg::ConfigDirs();
    return dirs.empty() ? "" : dirs.front() + "/ZivavovUri";
  }
  const std::string home = xdg::ConfigHome();
  return home.empty() ? "" : home + "/ZivavovUri";
}

std::string RootFileName(Root root) { return std::string(RootName(root)) + ".reg"; }

// A missing file, or a path part that is not a folder (ENOTDIR), gives an empty File; any other
// read failure throws with the errno text.
File Load(Root root, const std::string& source) {
  const std::string folder = RootFolder(root);
  std::string text;
  if (folder.empty()) return File(RootName(root));
  const files::ReadResult read = files::ReadRegularFile(folder + "/" + RootFileName(root), text);
  if (read == files::ReadResult::Missing || (read == files::ReadResult::Failed && errno == ENOTDIR)) {
    return File(RootName(root));
  }
  if (read == files::ReadResult::Failed) {
    throw ShellError(std::string("Unable to read the registry: ") + std::strerror(errno), source);
  }
  return File::Parse(RootName(root), text);
}

// The folder is made before the lock, and loading, changing and writing all happen while `lock` is
// held. A change that returns false leaves the file untouched. fail throws, so nothing is written
// after an error.
void Modify(Root root, const std::string& source, const std::function<bool(File&)>& change) {
  const std::string folder = RootFolder(root);
  auto fail = [&](int err) {
    throw ShellError("Unable to save the registry (" + folder + "): " + std::strerror(err), source);
  };
  // With no folder known, the error is reported as ENOENT.
  if (folder.empty()) fail(ENOENT);
  if (int err = xdg::MakeFolders(folder); err != 0) fail(err);
  const files::FolderLock lock(folder);
  if (lock.Error() != 0) fail(lock.Error());
  File file = Load(root, source);
  if (!change(file)) return;
  if (int err = files::ReplaceAtomically(folder + "/" + RootFileName(root), file.Serialise(), 0644); err != 0) {
    fail(err);
  }
}

}  // namespace velora::platform::registry
