/*
 * Windows start-up helpers. The program's arguments come from the wide command line as UTF-8, and
 * standard output and error are bound to the parent's console when they lead nowhere. Libraries
 * are loaded as DLLs by full path and their exports looked up by name. The argc and argv given are
 * not used: CommandLineToArgvW splits the wide command line itself, so no character is lost to the
 * ANSI code page.
 */
#include "platform/Program.h"
#include "platform/Library.h"

// clang-format off
#include <windows.h>  // first: shellapi.h needs its types
// clang-format on

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/windows/Win32.h"

namespace velora::platform {

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(win::Utf8(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

namespace {

// A handle leads somewhere when it is set and the system can name its type: a file, pipe, console
// or character device.
bool Leads(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

// Only a stream that leads nowhere is sent to the parent's console, so output already going to a
// file or pipe stays there. Without a parent console nothing is rebound. Both streams are then put
// in binary mode so the C runtime never turns "\n" into "\r\n".
void UseStartingConsole() {
  const bool out = Leads(STD_OUTPUT_HANDLE);
  const bool err = Leads(STD_ERROR_HANDLE);
  if ((!out || !err) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!out) std::freopen("CONOUT$", "w", stdout);
    if (!err) std::freopen("CONOUT$", "w", stderr);
  }
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

std::string ProgramLibraryFileName(const std::string& base) { return base + ".dll"; }

void* LoadProgramLibrary(const std::string& path, std::string& error) {
  // The full path alone: the library's own dependencies (Qt's DLLs) are
  // looked for in its folder first.
  HMODULE module = ::LoadLibraryExW(win::Wide(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // On failure the message puts the path before the system's reason, and null is returned.
  if (module == nullptr) error = path + ": " + win::ErrorText(::GetLastError());
  return module;
}

// Returns null when the library exports no symbol of that name.
void* ProgramLibrarySymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace velora::platform
