// Small text rules every layer shares. Texts are UTF-8 byte strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velora {

// Removes spaces at both ends (the blanks of the program's texts).
std::string_view TrimBlanks(std::string_view text);

// ASCII letters only change case: names compared without regard to case
// (options-file sections, registry paths, window titles) are compared the
// same way whatever the process locale, and UTF-8 bytes are never touched.
char AsciiLower(char c);
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);

// The lines of text without their line ends (LF or CR LF). A final line end
// starts no further line: "a\n" is one line, "" none.
std::vector<std::string_view> SplitLines(std::string_view text);

// UTF-8 characters. An invalid byte counts as one character of its own.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);  // bytes of the character at pos
std::size_t Utf8Length(std::string_view text);                       // characters in text
// True when text is well-formed UTF-8 throughout (no overlong forms, no
// surrogates, nothing beyond U+10FFFF, no sequence cut short).
bool IsUtf8(std::string_view text);
// The first `count` characters of text (all of it when shorter); never cuts
// a character in two.
std::string_view Utf8Prefix(std::string_view text, std::size_t count);

}  // namespace velora
