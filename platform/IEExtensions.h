// Where the options window records the two browser integrations: registry
// values of the browser's extension scheme. An integration counts as
// installed exactly when its probed value ("Icon" for the toolbar button,
// "Flags" for the menu entry) reads as a non-empty text. The options window
// writes them; the browser's native host reads them to know what to offer.
#pragma once

#include <string_view>

namespace velora::platform {

class IShellFactory;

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

// True when the toolbar button's "Icon" value reads as a non-empty text. No
// shell object, no key, no value or no access all read as "not installed".
bool IsIEButtonInstalled(IShellFactory* shells);
// True when the menu entry's "Flags" value reads as a non-empty text.
bool IsIEContextMenuInstalled(IShellFactory* shells);

}  // namespace velora::platform
