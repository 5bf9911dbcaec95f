/*
 * Picks the default application for a MIME type from mimeapps.list files. For each config folder
 * and then each applications folder, the desktop-specific lists are tried before the plain list.
 * The defaults.list files are tried only after all of those. In each list the semicolon-separated
 * ids are tried in order, and the first id with an installed, not hidden entry that has an Exec
 * fills the Handler.
 */
#include "platform/linux/MimeApps.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/Text.h"
#include "platform/Files.h"
#include "platform/DesktopEntry.h"
#include "platform/linux/Xdg.h"

namespace velora::platform::mimeapps {
namespace {

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The raw value of key in group of a key file; false when absent.
bool KeyFileValue(const std::string& text, const std::string& group, const std::string& key, std::string& out) {
  bool inGroup = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Lines are trimmed first, so indented headers, comments and keys still count.
    const std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // A header must match exactly, such as "[Default Applications]"; a later repeat of the group
      // is scanned again, and the first matching key wins.
      inGroup = line == "[" + group + "]";
      continue;
    }
    if (!inGroup) continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos || Trim(line.substr(0, eq)) != key) continue;
    out = Trim(line.substr(eq + 1));
    return true;
  }
  return false;
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> ApplicationFolders() {
  std::vector<std::string> out;
  const std::string home = xdg::DataHome();
  // The data home comes first, so the user's own entries shadow the system ones.
  if (!home.empty()) out.push_back(home + "/applications");
  for (const auto& d : xdg::DataDirs()) out.push_back(d + "/applications");
  return out;
}

// A desktop-file id names applications/<id>, or a subfolder for each '-'
// ("kde4-foo.desktop" may be applications/kde4/foo.desktop).
std::string FindInFolder(const std::string& folder, const std::string& id) {
  if (IsFile(folder + "/" + id)) return folder + "/" + id;
  // For "kde4-foo.desktop", folder/kde4-foo.desktop is tried first, then folder/kde4/foo.desktop;
  // each further dash recurses the same way.
  for (std::size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
    std::string found = FindInFolder(folder + "/" + id.substr(0, dash), id.substr(dash + 1));
    if (!found.empty()) return found;
  }
  return {};
}

// The installed, not hidden entry of a desktop-file id, with its Exec.
bool Installed(const std::string& id, Handler& out) {
  // Ids containing a slash or ".." are refused, so the lookup cannot leave the applications
  // folders.
  if (id.empty() || id.find('/') != std::string::npos || id.find("..") != std::string::npos) return false;
  for (const auto& folder : ApplicationFolders()) {
    const std::string path = FindInFolder(folder, id);
    if (path.empty()) continue;
    // The first folder holding the id decides, even when that entry is hidden.
    std::string text, exec, hidden;
    // A failed read ends the search instead of trying a later folder.
    if (files::ReadRegularFile(path, text) != files::ReadResult::Ok) return false;
    if (KeyFileValue(text, "Desktop Entry", "Hidden", hidden) && hidden == "true") return false;
    if (!KeyFileValue(text, "Desktop Entry", "Exec", exec) || exec.empty()) return false;
    out.desktopFile = path;
    out.exec = desktop_entry::UnescapeValue(exec);
    return true;
  }
  return false;
}

bool FromList(const std::string& listPath, const std::string& group, const std::string& mimeType, Handler& out) {
  std::string text, ids;
  if (files::ReadRegularFile(listPath, text) != files::ReadResult::Ok || !KeyFileValue(text, group, mimeType, ids)) return false;
  std::size_t start = 0;
  // The "<=" gives the piece after a trailing ';' a turn; that empty id is rejected by Installed,
  // so "a.desktop;b.desktop;" tries a and then b.
  while (start <= ids.size()) {
    std::size_t end = ids.find(';', start);
    if (end == std::string::npos) end = ids.size();
    if (Installed(Trim(ids.substr(start, end - start)), out)) return true;
    start = end + 1;
  }
  return false;
}

std::vector<std::string> DesktopNames() {
  std::vector<std::string> out;
  const char* v = std::getenv("XDG_CURRENT_DESKTOP");
  std::string text = v != nullptr ? v : "";
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(':', start);
    if (end == std::string::npos) end = text.size();
    // "GNOME:Unity" gives "gnome" and "unity", so gnome-mimeapps.list is read first; names
    // containing '/' are dropped, so they cannot reach outside the folder.
    const std::string name = AsciiLower(text.substr(start, end - start));
    if (!name.empty() && name.find('/') == std::string::npos) out.push_back(name);
    start = end + 1;
  }
  return out;
}

}  // namespace

bool DefaultHandler(const std::string& mimeType, Handler& out) {
  std::vector<std::string> folders;
  const std::string configHome = xdg::ConfigHome();
  if (!configHome.empty()) folders.push_back(configHome);
  for (const auto& d : xdg::ConfigDirs()) folders.push_back(d);
  // The applications folders are also searched for mimeapps.list, after the config folders.
  for (const auto& d : ApplicationFolders()) folders.push_back(d);
  const auto desktops = DesktopNames();
  for (const auto& folder : folders) {
    for (const auto& desktop : desktops) {
      if (FromList(folder + "/" + desktop + "-mimeapps.list", "Default Applications", mimeType, out)) return true;
    }
    if (FromList(folder + "/mimeapps.list", "Default Applications", mimeType, out)) return true;
  }
  for (const auto& folder : ApplicationFolders()) {
    if (FromList(folder + "/defaults.list", "Default Applications", mimeType, out)) return true;
  }
  return false;
}

}  // namespace velora::platform::mimeapps
