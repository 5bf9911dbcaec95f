// The program's own private libraries (the windows library), loaded by full
// path from the program folder, never searched for.
#pragma once

#include <string>

namespace velora::platform {

// The file name of the program's library `base` on this system:
// "libBASE.so" on Linux, "BASE.dll" on Windows.
std::string ProgramLibraryFileName(const std::string& base);

// Loads the library at `path` (a full path, never searched for); nullptr with
// `error` saying why. The library stays loaded to the end of the process.
void* LoadProgramLibrary(const std::string& path, std::string& error);
// The address of `name` exported by `library`, or nullptr.
void* ProgramLibrarySymbol(void* library, const char* name);

}  // namespace velora::platform
