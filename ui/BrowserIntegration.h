// The browser's toolbar button and right-click menu entry for Velora.
//
// Both live only in registry values of the browser's extension scheme, reached
// through the shell object: installing writes the values, uninstalling deletes
// the whole key. An integration counts as installed exactly when its probed
// value ("Icon" for the button, "Flags" for the menu entry) reads as a
// non-empty text. Nothing here reports a failure: every registry step runs
// under its own trap, a failing step is skipped and the next one runs, and the
// caller learns the outcome only by probing again.
//
// The companion files named in the values (the icon, the menu page inside
// VloIE.dll) are only named here. What makes the integrations work in today's
// browsers is the browser side: while either integration is installed, the
// native-messaging host manifests (and Chromium's external-extension entry)
// are in place; when the last one is removed, they are removed too. That step
// runs under its own trap like every registry step.
#pragma once

#include <string>
#include <string_view>

#include "platform/BrowserHosts.h"
#include "platform/IEExtensions.h"

namespace velora::ui {

// The keys and probes live below the windows, where the browser's native
// host reads them too.
using platform::IsIEButtonInstalled;
using platform::IsIEContextMenuInstalled;
using platform::kIEButtonKey;
using platform::kIEButtonProbe;
using platform::kIEContextMenuKey;
using platform::kIEContextMenuProbe;

// Where the program lives: its folder (ending in the path separator) and the
// executable's file name in it.
struct ProgramLocation {
  std::string folder;
  std::string file;
};

// The browser side, when there is one to set up.
struct BrowserSide {
  platform::IBrowserHosts* hosts = nullptr;
  platform::BrowserHostSetup setup;
};

// The setup of the shipped host and extension in the program folder.
platform::BrowserHostSetup ShippedBrowserSide(const ProgramLocation& program);

// Installs the toolbar button when it is absent (eight values, in a fixed
// order), removes its key when it is present. Then the browser side follows
// what the probes find: set up while either integration is installed,
// removed when neither is.
void ToggleIEButton(platform::IShellFactory* shells, const ProgramLocation& program,
                    const BrowserSide* browser = nullptr);
// Installs the menu entry when it is absent (its default value, "Contexts",
// "Flags"), removes its key when it is present.
void ToggleIEContextMenu(platform::IShellFactory* shells, const ProgramLocation& program,
                         const BrowserSide* browser = nullptr);

}  // namespace velora::ui
