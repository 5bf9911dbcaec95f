// The freedesktop default application of a MIME type (here
// x-scheme-handler/http), found the way the mime-apps rules order it:
//   $XDG_CONFIG_HOME, each of $XDG_CONFIG_DIRS, $XDG_DATA_HOME/applications,
//   each of $XDG_DATA_DIRS/applications
// with "<desktop>-mimeapps.list" (for each name in $XDG_CURRENT_DESKTOP,
// lower-cased) before "mimeapps.list" in each folder, and the older
// defaults.list of the applications folders last. In each file the first
// listed desktop entry that is installed wins.
#pragma once

#include <string>

namespace velora::platform::mimeapps {

struct Handler {
  std::string desktopFile;  // full path of the chosen desktop entry
  std::string exec;         // its Exec value, string escapes decoded
};

// false when no installed handler is registered.
bool DefaultHandler(const std::string& mimeType, Handler& out);

}  // namespace velora::platform::mimeapps
