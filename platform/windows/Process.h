// Starting a program on Windows with CreateProcessW. A Windows program gets
// one command line and splits it itself (CommandLineToArgvW and the C
// runtime share the rules), so each argument is quoted so that the split gives
// it back exactly: blanks, quotes and backslashes included. No shell is ever
// involved. UTF-8 in, UTF-16 at the call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velora::platform::win {

// One argument, quoted only when it must be: empty, or holding a blank, a
// tab, a line end or a double quote. Inside quotes a run of backslashes is
// doubled before a quote (which is escaped) and at the end; elsewhere
// backslashes stand as they are.
std::wstring QuoteArgument(const std::wstring& argument);

// The command line of `program` with `arguments`: the program in quotes (a
// path holds no quote), then each argument quoted, joined by single blanks.
std::wstring CommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments);

// Starts `program` (a full path) with `arguments`, its window shown as
// `showCommand` (SW_SHOWNORMAL is 1). Returns the new process's id, or 0 when
// it cannot be started (`error` then gets the system's reason).
std::uint32_t StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                           int showCommand, std::string& error);

}  // namespace velora::platform::win
