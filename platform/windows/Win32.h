// The few helpers every Windows service here shares: the one pair of text
// conversions (UTF-8 inside the program, UTF-16 at every Windows call) and a
// system error's own wording. Only platform/windows/ includes this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velora::platform::win {

// UTF-8 to UTF-16 and back. A malformed UTF-8 sequence becomes U+FFFD, as
// does an unpaired surrogate on the way back.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// The system's description of an error code (GetLastError, an HRESULT or a
// registry call's result), without the trailing line end.
std::string ErrorText(std::uint32_t code);

}  // namespace velora::platform::win

namespace velora::platform {
// The user's desktop folder (the known folder Desktop); empty when the system
// cannot name it.
std::string DesktopFolder();
}  // namespace velora::platform
