// What a Windows program must ask the system for itself at start-up: its
// arguments (one UTF-16 command line, not a UTF-8 argv), the console of
// whoever started it (a windowed program has none of its own). Implemented in windows/Program.cpp.
#pragma once

#include <string>
#include <vector>

namespace velora::platform {

// The program's arguments in UTF-8, the program itself first, split from
// GetCommandLineW by the rules CommandLineToArgvW (and the C runtime) use.
std::vector<std::string> ProgramArguments();

// Standard output and error lead to the console of the process that started
// this one when they lead nowhere yet (a windowed program started from a
// console), and are left alone when they were handed over (a pipe or a
// file). Both are switched to binary, so a line ends in "\n" as on Linux.
void UseStartingConsole();

}  // namespace velora::platform
