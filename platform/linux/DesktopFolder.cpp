/*
 * Finds the user's desktop folder from the XDG_DESKTOP_DIR line of user-dirs.dirs in the XDG
 * config home, falling back to Desktop under the home folder. Ensure creates that folder, and
 * SameFolder compares two paths by their text or by their inode.
 */
#include "platform/linux/DesktopFolder.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/linux/Files.h"

namespace velora::platform::desktop_folder {
namespace {

// The value of XDG_DESKTOP_DIR: a double-quoted shell word.
std::string FromUserDirs(const std::string& home) {
  std::string text;
  // A missing or unreadable file gives "", which sends Path to its ~/Desktop fallback.
  if (files::ReadRegularFile(xdg::ConfigHome() + "/user-dirs.dirs", text) != files::ReadResult::Ok) return {};
  std::size_t start = 0;
  std::string found;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Each later valid line overwrites found, so the last one in the file wins.
    start = end + 1;
    const auto b = line.find_first_not_of(" \t");
    if (b == std::string::npos || line[b] == '#') continue;
    line = line.substr(b);
    constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
    if (line.compare(0, kKey.size(), kKey) != 0) continue;
    std::string value = line.substr(kKey.size());
    std::string word;
    if (!value.empty() && value[0] == '"') {
      std::size_t i = 1;
      for (; i < value.size() && value[i] != '"'; ++i) {
        // A backslash makes the next character literal, so an escaped quote does not end the word.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        word += value[i];
      }
      if (i == value.size()) continue;  // no closing quote: not a value we trust
    } else {
      word = value.substr(0, value.find_first_of(" \t\r"));
    }
    // $HOME counts only as a whole first component: "$HOME/Desktop" with home "/home/u" gives
    // "/home/u/Desktop", while "$HOMEX" falls through and, being relative, is ignored.
    if (word.rfind("$HOME", 0) == 0 && (word.size() == 5 || word[5] == '/')) {
      if (home.empty()) continue;
      found = home + word.substr(5);
    } else if (!word.empty() && word[0] == '/') {
      found = word;
    }
  }
  return found;
}

}  // namespace

std::string Path() {
  const std::string home = xdg::Home();
  std::string desktop = FromUserDirs(home);
  if (desktop.empty()) desktop = home.empty() ? "" : home + "/Desktop";
  while (desktop.size() > 1 && desktop.back() == '/') desktop.pop_back();
  return desktop;
}

int Ensure(const std::string& path) { return xdg::MakeFolders(path); }

bool SameFolder(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa {}, sb {};
  // Both paths must stat; checking only a for a folder is enough, since an equal device and inode
  // make b the same object.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace velora::platform::desktop_folder
