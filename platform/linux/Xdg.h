// XDG base folders shared by the Linux services.
#pragma once

#include <string>
#include <vector>

namespace velora::platform::xdg {

std::string Home();        // $HOME, else the password database; "" when neither
std::string ConfigHome();  // $XDG_CONFIG_HOME (absolute), else ~/.config
std::vector<std::string> ConfigDirs();  // $XDG_CONFIG_DIRS, else /etc/xdg
std::string DataHome();    // $XDG_DATA_HOME (absolute), else ~/.local/share
std::vector<std::string> DataDirs();    // $XDG_DATA_DIRS, else /usr/local/share:/usr/share
std::string CacheHome();   // $XDG_CACHE_HOME (absolute), else ~/.cache

// Creates path and its missing parents with mode (before the umask).
// Returns 0 or an errno.
int MakeFolders(const std::string& path, unsigned mode = 0755);

}  // namespace velora::platform::xdg
