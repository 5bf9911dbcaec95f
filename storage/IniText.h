// The text of an options file: how it is parsed and how one change is made to
// it. Pure functions of their inputs, so the parser can be fuzzed and timed
// without touching the disk; storage/Profile.h puts files around them.
//
// File rules
// - The text is UTF-8. A UTF-8 byte-order mark at the start is skipped when
//   reading and kept when rewriting. Lines end in LF, CRLF or a lone CR (the
//   line end is not part of the line). Lines a change writes end in LF;
//   untouched lines are copied byte for byte, their line ends included.
// - Blanks (spaces and tabs) around names and values do not count.
// - "[name]" starts a section; text after the closing "]" is ignored.
// - A line whose first non-blank character is ";" is a comment: never listed,
//   never a value, kept on rewrite.
// - "name=value" is a key; a line without "=" is never a key or a value.
//   Lines before the first section belong to no section.
// - Section and key names compare without regard to ASCII letter case. The
//   first of duplicates wins: reads and key listings see the first section of
//   a name only and, within it, the first key of a name; listings name each
//   section and key once, in file order, spelt as first written.
// - A new key goes after the last non-blank line of its section, a new section
//   at the end of the file. Lines a change does not touch stay as they were.
//
// Quoting (so that whatever is written reads back exactly)
// - Ordinary names and values are written as they are ("red shoes=200637954").
// - A name or value that would not read back plainly is written between double
//   quotes, with "\\", "\"", "\n", "\r", "\t" and "\xHH" (other control
//   characters) escaped inside. That is:
//     values: starting or ending with a blank or a double quote, or holding a
//             control character (CR, LF, tab, ...);
//     keys:   empty, holding "=" or a control character, starting or ending
//             with a blank, starting with "[", ";" or a double quote;
//     sections: holding "]" or a control character, starting or ending with a
//             blank, starting with a double quote.
// - Reading: a value written "between quotes" has its quotes removed and its
//   escapes undone; a backslash before anything else is itself. A value whose
//   quotes do not form one quoted text just loses its outer quotes. A name is
//   read quoted when it starts with a quote that closes before the "=" (keys)
//   or the "]" (sections); otherwise as plain text.
// - A NUL can be neither written nor read back as "\x00"; writers refuse it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velora::storage::ini {

// True when two names are equal without regard to ASCII letter case.
bool NamesEqual(std::string_view a, std::string_view b);

// The stored text of `key` in the first section named `section`, or nullopt
// when the section or the key is missing.
std::optional<std::string> ReadKey(std::string_view text, std::string_view section, std::string_view key);

// The key names of the first section named `section` (empty when missing) and
// the section names of the text, each once, in file order.
std::vector<std::string> ListKeys(std::string_view text, std::string_view section);
std::vector<std::string> ListSections(std::string_view text);

// Every key of the first section named `section` with its value, each key
// once (the first of duplicates, as ReadKey sees it), in file order.
std::vector<std::pair<std::string, std::string>> ReadSection(std::string_view text, std::string_view section);

// One change: set `key` to `value`, creating what is missing (key and value
// given); remove `key` from the first section named `section` (value absent);
// remove every section named `section` with its lines (key and value absent).
struct Change {
  std::string_view section;
  std::optional<std::string_view> key;
  std::optional<std::string_view> value;
};

// The text after `change`, or nullopt when the change leaves it as it is (the
// key already holds the value, or what is to be removed is not there).
std::optional<std::string> Apply(std::string_view text, const Change& change);

// True when a change can be written at all: no name or value holds a NUL.
bool CanWrite(const Change& change);

// How a name or value is written (see the quoting rules above).
std::string EncodeValue(std::string_view value);
std::string EncodeKey(std::string_view key);
std::string EncodeSection(std::string_view section);

}  // namespace velora::storage::ini
