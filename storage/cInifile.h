// cInifile: a cursor over a sectioned key=value options file. Set Path, then
// Section, then Key, then read or write Value. Nothing is cached: every read
// and write is one call of the profile functions (storage/Profile.h), so every
// write is on disk when the call returns and every read sees the latest write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velora::storage {

// The window operations SaveFormPosition/LoadFormPosition need. Sizes and
// positions are in twips.
class IFormGeometry {
 public:
  enum class State { Normal, Minimised, Maximised };
  virtual ~IFormGeometry() = default;
  virtual State WindowState() const = 0;
  virtual void SetMaximised() = 0;
  virtual std::int32_t Left() const = 0;
  virtual std::int32_t Top() const = 0;
  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;
  virtual void Move(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) = 0;
  virtual std::int32_t ScreenWidth() const = 0;
  virtual std::int32_t ScreenHeight() const = 0;
  virtual std::int32_t TwipsPerPixelX() const = 0;
  virtual std::int32_t TwipsPerPixelY() const = 0;
};

class cInifile {
 public:
  std::int32_t LastReturnCode() const { return lastReturnCode_; }
  bool success() const { return lastReturnCode_ != 0; }

  void Default(std::string_view sDefault) { default_ = sDefault; }
  const std::string& Default() const { return default_; }
  void Path(std::string_view sPath) { path_ = sPath; }
  const std::string& Path() const { return path_; }
  void Key(std::string_view sKey) { key_ = sKey; }
  const std::string& Key() const { return key_; }
  void Section(std::string_view sSection) { section_ = sSection; }
  const std::string& Section() const { return section_; }

  // Reads the current key (at most 254 characters; the default when missing).
  std::string Value() const;
  // Writes the current key, NUL characters removed; sets LastReturnCode.
  void Value(std::string_view sValue);

  void DeleteKey();
  void DeleteSection();

  // Key names of the current section / section names of the file, each
  // followed by one NUL. Read through a buffer of 8192 characters, as callers
  // of the fixed-size form expect: a list that does not fit ends with its
  // last name cut and no NUL after it. Use the Enumerate members for lists.
  std::string INISection() const;
  std::string Sections() const;
  // Every name, in file order, whatever their total length.
  void EnumerateCurrentSection(std::vector<std::string>& sKey, std::int32_t& iCount) const;
  void EnumerateAllSections(std::vector<std::string>& sSections, std::int32_t& iCount) const;

  // Placement under "Maximised", "Left", "Top", "Width", "Height" of the
  // current section. LoadFormPosition clamps in 64-bit arithmetic, so stored
  // figures up to the 32-bit limits cannot overflow.
  void SaveFormPosition(const IFormGeometry& frmThis);
  void LoadFormPosition(IFormGeometry& frmThis, std::int32_t lMinWidth = 3000, std::int32_t lMinHeight = 3000);

  // sString as a whole number (the program's numeric rule, halves to even),
  // or lDefault when it is not one.
  static std::int32_t CLngDefault(std::string_view sString, std::int32_t lDefault = 0);

 private:
  std::string path_, key_, section_, default_;
  std::int32_t lastReturnCode_ = 0;
};

// One access the way every window makes it: Path, then Section, then Key,
// then read or write Value. An empty path (no options file could be made)
// reads as missing and writes nothing; the profile functions see to that.
std::string ReadSetting(cInifile& ini, std::string_view path, std::string_view section, std::string_view key);
void WriteSetting(cInifile& ini, std::string_view path, std::string_view section, std::string_view key,
                  std::string_view value);

}  // namespace velora::storage
