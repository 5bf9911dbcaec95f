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
// VloIE.dll) are only named here; on Linux they are not shipped.
#pragma once

#include <string>
#include <string_view>

namespace velora::platform {
class IShellFactory;
}

namespace velora::ui {

// The toolbar button's key (per machine) and the menu entry's key (per user),
// each with its trailing "\" so that the path names the key itself.
inline constexpr std::string_view kIEButtonKey =
    "HKLM\\Software\\Microsoft\\Internet Explorer\\Extensions\\{b6766192-a57e-9263-38d4-e899ec0c45c5}\\";
inline constexpr std::string_view kIEContextMenuKey =
    "HKCU\\Software\\Microsoft\\Internet Explorer\\MenuExt\\&Velora - eBay\\";

// The values the probes read, in the long root form.
inline constexpr std::string_view kIEButtonProbe =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\"
    "{b6766192-a57e-9263-38d4-e899ec0c45c5}\\Icon";
inline constexpr std::string_view kIEContextMenuProbe =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\MenuExt\\&Velora - eBay\\Flags";

// Where the program lives: its folder (ending in the path separator) and the
// executable's file name in it.
struct ProgramLocation {
  std::string folder;
  std::string file;
};

// True when the toolbar button's "Icon" value reads as a non-empty text. No
// shell object, no key, no value or no access all read as "not installed".
bool IsIEButtonInstalled(platform::IShellFactory* shells);
// True when the menu entry's "Flags" value reads as a non-empty text.
bool IsIEContextMenuInstalled(platform::IShellFactory* shells);

// Installs the toolbar button when it is absent (eight values, in a fixed
// order), removes its key when it is present.
void ToggleIEButton(platform::IShellFactory* shells, const ProgramLocation& program);
// Installs the menu entry when it is absent (its default value, "Contexts",
// "Flags"), removes its key when it is present.
void ToggleIEContextMenu(platform::IShellFactory* shells, const ProgramLocation& program);

}  // namespace velora::ui
