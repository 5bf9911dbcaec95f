/*
 * Connects cInifile's cursor (path, section, key, default) to the profile functions. Reads go
 * through fixed buffers of 255 or 8192 characters and are cut back to the returned count; writes
 * and deletes store the returned code in lastReturnCode_. The form-placement methods reuse Value
 * by pointing key_ at each figure in turn, then restore the cursor. ReadSetting and WriteSetting
 * overwrite the shared cursor before each access.
 */
#include "storage/cInifile.h"

#include <algorithm>
#include <exception>

#include "base/Numeric.h"
#include "base/Text.h"
#include "storage/IniText.h"
#include "storage/Profile.h"

namespace velora::storage {

namespace {

// This leaves room for 254 characters of a value plus its NUL.
constexpr std::int32_t kValueBuffer = 255;
constexpr std::int32_t kListBuffer = 8192;

// The first n characters of what a profile read put in its buffer.
std::string Head(const std::string& buffer, std::int32_t n) {
  // The count leaves out the closing NUL of a value and the final NUL of a list. A listing of
  // {"ab","c"} (n 5) comes back as "ab\0c\0". A count of 0 or less gives an empty string.
  return std::string(Utf8Prefix(buffer, n > 0 ? static_cast<std::size_t>(n) : 0));
}

}  // namespace

std::string cInifile::Value() const {
  std::string buffer;
  // section_ and key_ are always passed as present, so this is the single-key read even when the
  // key is empty.
  const std::int32_t n = ReadProfileString(section_, key_, default_, buffer, kValueBuffer, path_);
  return Head(buffer, n);
}

void cInifile::Value(std::string_view sValue) {
  std::string clean(sValue);
  // NULs are dropped because the profile write refuses text that contains one; the rest of the
  // value is then stored.
  std::erase(clean, '\0');
  lastReturnCode_ = WriteProfileString(section_, key_, clean, path_);
}

// Passing no text removes the key; in DeleteSection, passing no key removes every section of the
// name.
void cInifile::DeleteKey() { lastReturnCode_ = WriteProfileString(section_, key_, std::nullopt, path_); }

void cInifile::DeleteSection() {
  lastReturnCode_ = WriteProfileString(section_, std::nullopt, std::nullopt, path_);
}

std::string cInifile::INISection() const {
  std::string buffer;
  const std::int32_t n = ReadProfileString(section_, std::nullopt, default_, buffer, kListBuffer, path_);
  return Head(buffer, n);
}

std::string cInifile::Sections() const {
  std::string buffer;
  const std::int32_t n = ReadProfileString(std::nullopt, std::nullopt, default_, buffer, kListBuffer, path_);
  return Head(buffer, n);
}

// Listed straight from the file rather than through the 8192-character buffer
// of INISection/Sections, so that no saved search drops out of the list once
// the names grow long or many.
void cInifile::EnumerateCurrentSection(std::vector<std::string>& sKey, std::int32_t& iCount) const {
  sKey = ProfileKeyNames(section_, path_);
  iCount = static_cast<std::int32_t>(sKey.size());
}

void cInifile::EnumerateAllSections(std::vector<std::string>& sSections, std::int32_t& iCount) const {
  sSections = ProfileSectionNames(path_);
  iCount = static_cast<std::int32_t>(sSections.size());
}

void cInifile::SaveFormPosition(const IFormGeometry& frmThis) {
  // key_ is borrowed for each figure and given back at the end, so the caller keeps its cursor.
  const std::string savedKey = key_;
  const auto write = [this](std::string_view key, const std::string& text) {
    key_ = key;
    Value(text);
    return success();
  };
  try {
    const auto state = frmThis.WindowState();
    // A minimised window is not saved, and lastReturnCode_ stays as it was. A maximised one writes
    // only "Maximised", which leaves the last normal placement in the file.
    if (state != IFormGeometry::State::Minimised) {
      const bool maximised = state == IFormGeometry::State::Maximised;
      bool ok = write("Maximised", maximised ? "1" : "0");
      if (ok && !maximised) {
        ok = write("Left", std::to_string(frmThis.Left())) && write("Top", std::to_string(frmThis.Top())) &&
             write("Width", std::to_string(frmThis.Width())) && write("Height", std::to_string(frmThis.Height()));
      }
      if (!ok) lastReturnCode_ = 0;
    }
  } catch (const std::exception&) {
    lastReturnCode_ = 0;
  }
  key_ = savedKey;
}

void cInifile::LoadFormPosition(IFormGeometry& frmThis, std::int32_t lMinWidth, std::int32_t lMinHeight) {
  const std::string savedKey = key_;
  const std::string savedDefault = default_;
  // A missing key then reaches CLngDefault as "FAIL" rather than the caller's default, so the
  // form's current figure is used as the fallback.
  default_ = "FAIL";
  const auto read = [this](std::string_view key, std::int32_t fallback) {
    key_ = key;
    return CLngDefault(Value(), fallback);
  };
  try {
    // 64-bit arithmetic: stored numbers may be anything up to the 32-bit
    // limits, and their sums must not overflow.
    std::int64_t left = read("Left", frmThis.Left());
    std::int64_t top = read("Top", frmThis.Top());
    std::int64_t width = std::max<std::int64_t>(read("Width", frmThis.Width()), lMinWidth);
    std::int64_t height = std::max<std::int64_t>(read("Height", frmThis.Height()), lMinHeight);
    // The margin is four pixels in twips: at 15 twips per pixel, 60.
    const std::int64_t mx = 4 * static_cast<std::int64_t>(frmThis.TwipsPerPixelX());
    const std::int64_t my = 4 * static_cast<std::int64_t>(frmThis.TwipsPerPixelY());
    const std::int64_t sw = frmThis.ScreenWidth();
    const std::int64_t sh = frmThis.ScreenHeight();

    if (left < mx) left = mx;
    if (top < my) top = my;
    // Example: screen 19200, margin 60, width 20000, left 100. left becomes 19200-60-20000 = -860
    // and is raised to 60, then width is cut to 19200-60-60 = 19080.
    if (left + width > sw - mx) {
      left = sw - mx - width;
      if (left < mx) left = mx;
      if (left + width > sw - mx) width = sw - left - mx;
    }
    if (top + height > sh - my) {
      top = sh - my - height;
      if (top < my) top = my;
      if (top + height > sh - my) height = sh - top - my;
    }
    // On a screen too small for the minimum size plus margins, width or height ends below the
    // minimum, and the window is not moved.
    if (width >= lMinWidth && height >= lMinHeight) {
      // Every figure is now between a margin and a screen size, so it fits.
      frmThis.Move(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(width),
                   static_cast<std::int32_t>(height));
    }
    // The maximised flag is applied after Move, so the normal placement is set first; it is
    // applied even when the move was skipped.
    if (read("Maximised", 0) != 0) frmThis.SetMaximised();
  } catch (const std::exception&) {
    lastReturnCode_ = 0;
  }
  key_ = savedKey;
  default_ = savedDefault;
}

std::int32_t cInifile::CLngDefault(std::string_view sString, std::int32_t lDefault) {
  return ToWholeNumber(sString).value_or(lDefault);
}

std::string ReadSetting(cInifile& ini, std::string_view path, std::string_view section, std::string_view key) {
  // The shared ini keeps this path, section and key afterwards.
  ini.Path(path);
  ini.Section(section);
  ini.Key(key);
  return ini.Value();
}

void WriteSetting(cInifile& ini, std::string_view path, std::string_view section, std::string_view key,
                  std::string_view value) {
  ini.Path(path);
  ini.Section(section);
  ini.Key(key);
  ini.Value(value);
}

}  // namespace velora::storage
