// The native host's manifest, the same text on every system.
#include <string_view>

#include "platform/BrowserHosts.h"

namespace velora::platform {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Casting to unsigned char keeps bytes of 0x80 and above (UTF-8 text) from comparing below
    // 0x20 as negative chars, so they pass through unescaped.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string HostManifest(const BrowserHostSetup& setup, BrowserFamily family) {
  const bool chromium = family == BrowserFamily::Chromium;
  const std::string allowedName = chromium ? "allowed_origins" : "allowed_extensions";
  // The Chromium entry is an origin with its trailing slash; the Firefox entry is the bare add-on
  // id.
  const std::string allowed =
      chromium ? "chrome-extension://" + setup.chromiumExtensionId + "/" : setup.firefoxAddonId;
  return "{\n"
         "  \"name\": " +
         JsonString(setup.hostName) +
         ",\n"
         "  \"description\": \"Velora fast search\",\n"
         "  \"path\": " +
         JsonString(setup.hostPath) +
         ",\n"
         "  \"type\": \"stdio\",\n"
         "  \"" +
         allowedName + "\": [" + JsonString(allowed) +
         "]\n"
         "}\n";
}

}  // namespace velora::platform
