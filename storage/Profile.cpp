/*
 * Implements the profile reads and writes on the whole text of the file. Each call reads the file
 * afresh and hands the text to the ini parser, and the Copy functions then shape the result into
 * the fixed-size, NUL-ended buffer form. A write builds one ini::Change and applies it inside
 * platform::files::UpdateTextFile, and nothing is kept between calls.
 */
#include "storage/Profile.h"

#include "base/Text.h"
#include "platform/TextFile.h"
#include "storage/IniText.h"

namespace velora::storage {

namespace {

std::string ReadText(const std::string& path) {
  std::string text;
  platform::files::ReadTextFile(path, text);
  return text;
}

}  // namespace

std::int32_t CopyToBuffer(std::string_view text, std::int32_t size, std::string& buffer) {
  buffer.clear();
  if (size <= 0) return 0;
  // At most size-1 code points are kept, and none is split. For example, "héllo" with size 4 keeps
  // "hél" (4 bytes), the buffer gets "hél" and a NUL, and 3 is returned.
  const std::string_view kept = Utf8Prefix(text, static_cast<std::size_t>(size - 1));
  buffer.assign(kept);
  buffer += '\0';
  return static_cast<std::int32_t>(Utf8Length(kept));
}

std::int32_t CopyListToBuffer(const std::vector<std::string>& names, std::int32_t size, std::string& buffer) {
  buffer.clear();
  if (size <= 0) return 0;
  if (names.empty()) {
    // Two NULs mark an empty list; a buffer of 1 holds only one.
    buffer.assign(size >= 2 ? 2 : 1, '\0');
    return 0;
  }
  std::string list;
  std::size_t chars = 0;
  for (const auto& name : names) {
    list += name;
    list += '\0';
    // chars counts code points, not bytes, so names with several-byte characters are measured the
    // way the contract measures them.
    chars += Utf8Length(name) + 1;
  }
  // Names and their NULs that fill the buffer exactly leave no room for the
  // closing NUL, so they do not fit either.
  if (chars + 2 <= static_cast<std::size_t>(size)) {
    buffer = std::move(list);
    buffer += '\0';
    return static_cast<std::int32_t>(chars);
  }
  if (size < 2) {
    buffer.assign(1, '\0');
    return 0;
  }
  // Example: {"ab","c"} gives chars 5. With size 7 the branch above is taken (5+2<=7) and 5 is
  // returned. With size 6 the first 4 characters "ab\0c" are kept, two NULs follow, and 4 is
  // returned.
  buffer.assign(Utf8Prefix(list, static_cast<std::size_t>(size - 2)));
  buffer.append(2, '\0');
  return size - 2;
}

std::int32_t ReadProfileString(std::optional<std::string_view> section, std::optional<std::string_view> key,
                               std::string_view defaultText, std::string& buffer, std::int32_t size,
                               const std::string& path) {
  // Which of section and key is absent picks the contract: with no section, the file's sections
  // are listed even when a key is given.
  if (!section) return CopyListToBuffer(ProfileSectionNames(path), size, buffer);
  if (!key) return CopyListToBuffer(ProfileKeyNames(*section, path), size, buffer);
  const std::string text = ReadText(path);
  const auto value = ini::ReadKey(text, *section, *key);
  return CopyToBuffer(value ? std::string_view(*value) : defaultText, size, buffer);
}

std::vector<std::string> ProfileKeyNames(std::string_view section, const std::string& path) {
  return ini::ListKeys(ReadText(path), section);
}

std::vector<std::pair<std::string, std::string>> ProfileSectionEntries(std::string_view section,
                                                                       const std::string& path) {
  return ini::ReadSection(ReadText(path), section);
}

std::vector<std::string> ProfileSectionNames(const std::string& path) { return ini::ListSections(ReadText(path)); }

std::int32_t WriteProfileString(std::optional<std::string_view> section, std::optional<std::string_view> key,
                                std::optional<std::string_view> text, const std::string& path) {
  if (!section || path.empty()) return 0;
  // A value is passed only with a key, so a missing key means removing the section, whatever text
  // was given.
  const ini::Change change{*section, key, key ? text : std::nullopt};
  if (!ini::CanWrite(change)) return 0;

  // The whole read-modify-write runs under the file's lock, so two running
  // copies never lose each other's keys.
  const auto result = platform::files::UpdateTextFile(
      path, [&](const std::string& current) { return ini::Apply(current, change); });
  // Every outcome other than Failed counts as success (1).
  return result == platform::files::Update::Failed ? 0 : 1;
}

}  // namespace velora::storage
