// The profile functions: reading and writing sectioned key=value files, with
// the contract the program's INI class relies on. The file rules and the
// quoting of awkward names and values are those of storage/IniText.h.
//
// Characters are Unicode code points of the UTF-8 text: a buffer of N holds N
// characters, counts are in characters, and no character is ever split. A
// "buffer" here is the std::string the function fills: it receives exactly the
// characters the contract puts at the start of the caller's buffer, their NUL
// ends included, and nothing after them.
//
// Reads
//   ReadProfileString(section, key, default, buffer, N, path)
//   1. one key: its text, or `defaultText` when the file, the section or the
//      key is missing, cut to at most N-1 characters, then one NUL. Returns
//      the characters copied without the NUL.
//   2. key absent: every key name of the section, each followed by a NUL, and
//      one more NUL after the last. Returns the characters without that final
//      NUL. An empty or missing section gives two NULs and 0 (the default text
//      is not used by listings). The list fits when the names with their
//      NULs take at most N-2 characters (so with the last NUL it leaves at
//      least one place free). When it does not fit, its first N-2
//      characters are kept (the last name that does not fit is cut), two NULs
//      follow, and the result is N-2.
//   3. section absent: as 2 with the section names of the file.
//   A buffer of 0 receives nothing; one of 1 receives one NUL (the result is 0).
//   A path that cannot be read as a regular file (missing, a folder, a pipe,
//   no rights) reads as an empty file; a read never blocks and never fails.
//
// Writes (non-zero on success, 0 on failure)
//   WriteProfileString(section, key, text, path)
//   4. key and text given: the key is set, the section, the key and the file
//      being created when missing.
//   5. text absent: the key is removed (every line of it in the first section
//      of the name).
//   6. key and text absent: every section of the name is removed with its lines.
//   A write with no section, or with a NUL in a name or the text, is refused
//   (0). Removing what is not there succeeds and leaves the file as it was.
//   An existing file that the user may not write (its mode says so) is not
//   replaced (0).
//
// Safety of a write: the folder of the file is locked (flock, exclusive) for
// the whole read-modify-write, so copies of the program running at once never
// lose each other's keys. The new text goes to a temporary file in the same
// folder, which is flushed, fsynced and renamed over the file; the folder is
// then fsynced. A symlink is followed and its target replaced; the file keeps
// its mode (and, where allowed, its owner). Any failure (no rights, a full
// disk, a file-size limit) returns 0, removes the temporary file and leaves the
// old file as it was. A write also removes, under the lock, temporary files
// of this naming older than a minute (left by a writer that was killed).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velora::storage {

std::int32_t ReadProfileString(std::optional<std::string_view> section, std::optional<std::string_view> key,
                               std::string_view defaultText, std::string& buffer, std::int32_t size,
                               const std::string& path);

std::int32_t WriteProfileString(std::optional<std::string_view> section, std::optional<std::string_view> key,
                                std::optional<std::string_view> text, const std::string& path);

// Listings without a buffer limit: every key name of the first section named
// `section`, and every section name of the file, each once, in file order.
std::vector<std::string> ProfileKeyNames(std::string_view section, const std::string& path);
std::vector<std::string> ProfileSectionNames(const std::string& path);
// Every key of the first section named `section` with its value, in one read.
std::vector<std::pair<std::string, std::string>> ProfileSectionEntries(std::string_view section,
                                                                       const std::string& path);

// The buffer rules of contracts 1 and 2/3 on their own (used by the reads
// above; open to tests and the fuzzer).
std::int32_t CopyToBuffer(std::string_view text, std::int32_t size, std::string& buffer);
std::int32_t CopyListToBuffer(const std::vector<std::string>& names, std::int32_t size, std::string& buffer);

}  // namespace velora::storage
