// What the program and the native host ask the system for at start-up: their
// arguments (on Windows one UTF-16 command line, not a UTF-8 argv) and, for a
// windowed Windows program, the console of whoever started it.
// linux/Program.cpp, windows/Program.cpp.
#pragma once

#include <string>
#include <vector>

namespace velora::platform {

// The program's arguments in UTF-8, the program itself first: main's on
// Linux; on Windows split from GetCommandLineW by the rules
// CommandLineToArgvW (and the C runtime) use, and main's are not read.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Windows only. Standard output and error lead to the console of the process that started
// this one when they lead nowhere yet (a windowed program started from a
// console), and are left alone when they were handed over (a pipe or a
// file). Both are switched to binary, so a line ends in "\n" as on Linux.
void UseStartingConsole();

}  // namespace velora::platform
