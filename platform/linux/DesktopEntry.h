// The text rules of freedesktop desktop entries that this program both
// writes (desktop launchers) and reads (the default browser's Exec line).
// Pure functions; no file access.
#pragma once

#include <string>
#include <vector>

namespace velora::platform::desktop_entry {

// A string value as it is written after "Key=": backslash, newline, tab and
// carriage return escaped, and blanks at either end written as "\s" so that
// readers, which trim around the value, keep them.
std::string EscapeValue(const std::string& value);

// The inverse of EscapeValue: "\s", "\n", "\t", "\r" and "\\" decoded; any
// other backslash pair is kept as it is (the Exec quoting rules use them).
std::string UnescapeValue(const std::string& value);

// One argument of an Exec line: double-quoted when it holds a reserved
// character (or is empty), with '"', '`', '$' and '\' backslash-escaped
// inside the quotes, and every '%' doubled so that no field code arises.
std::string QuoteArgument(const std::string& argument);

// program and arguments joined into an Exec value (before EscapeValue).
std::string ExecLine(const std::string& program, const std::vector<std::string>& arguments);

// Splits an Exec value (after UnescapeValue) into its words by the quoting
// rules. Field codes ("%u", "%F", ...) standing as a word are dropped and
// "%%" becomes "%".
std::vector<std::string> SplitExecLine(const std::string& exec);

}  // namespace velora::platform::desktop_entry
