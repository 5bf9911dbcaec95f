// The user's desktop folder: XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs
// ("$HOME/..." or an absolute path), else ~/Desktop.
#pragma once

#include <string>

#include "platform/linux/Xdg.h"

namespace velora::platform::desktop_folder {

// Without a trailing "/"; "" when no home folder is known.
std::string Path();

// Creates the desktop folder when it is missing (as the desktop session
// would on first log-in). Returns 0 or an errno.
int Ensure(const std::string& path);

// True when a and b name the same folder (same text, or the same inode).
bool SameFolder(const std::string& a, const std::string& b);

}  // namespace velora::platform::desktop_folder
