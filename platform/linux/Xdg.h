// XDG base folders and small file helpers shared by the Linux services.
#pragma once

#include <string>
#include <vector>

namespace velora::platform::xdg {

std::string Home();        // $HOME, else the password database; "" when neither
std::string ConfigHome();  // $XDG_CONFIG_HOME (absolute), else ~/.config
std::vector<std::string> ConfigDirs();  // $XDG_CONFIG_DIRS, else /etc/xdg
std::string DataHome();    // $XDG_DATA_HOME (absolute), else ~/.local/share
std::vector<std::string> DataDirs();    // $XDG_DATA_DIRS, else /usr/local/share:/usr/share

// Creates path and its missing parents (mode 0755). Returns 0 or an errno.
int MakeFolders(const std::string& path);

// Replaces path by content atomically: a temporary file in the same folder,
// written, given mode, fsynced, renamed over path; the folder fsynced.
// Returns 0 or an errno; on failure path is untouched and no temporary is left.
int WriteAtomically(const std::string& path, const std::string& content, unsigned mode);

// The whole file; false when it cannot be read (errno set; ENOENT when missing).
bool ReadWhole(const std::string& path, std::string& out);

}  // namespace velora::platform::xdg
