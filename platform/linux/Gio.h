// GLib's application launcher, loaded when first asked for.
//
// GLib decides what the desktop itself would: it follows mimeapps.list with
// the desktop-specific lists, uses the portal inside a sandbox, never waits
// for the program it starts, and says when it could not start one. It is
// loaded at run time (it is present wherever Qt is) so that the paths that
// never open a browser (--print-url, --help) do not pay for loading it.
#pragma once

#include <optional>
#include <string>

namespace velora::platform::gio {

// The default application for a content type ("x-scheme-handler/http").
struct Handler {
  std::string desktopFile;  // full path of its desktop entry; empty when GLib cannot say
  std::string commandLine;  // the entry's Exec line as GLib reads it
  std::string executable;   // the program it starts (its first word)
};

// nullopt when there is none, or GLib cannot be loaded.
std::optional<Handler> DefaultHandler(const std::string& contentType);

// Asks the default handler of the address to open it. True when it was
// started; false with `error` set otherwise (GLib missing included).
bool LaunchDefaultForUri(const std::string& address, std::string& error);

}  // namespace velora::platform::gio
