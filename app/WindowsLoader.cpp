#include "app/WindowsLoader.h"

#include <cstring>

#include "app/WindowsInterface.h"
#include "platform/Library.h"

namespace velora::app {

const WindowsEntry* LoadWindows(const std::string& folder, std::string& error) {
  // Found by the executable's own folder (the caller's), never by the library
  // search path, so a copy elsewhere on the system cannot stand in for ours.
  // Kept loaded to the end: Qt's objects live until the process exits.
  const std::string path = folder + platform::ProgramLibraryFileName(kWindowsLibraryBase);
  void* library = platform::LoadProgramLibrary(path, error);
  if (library == nullptr) return nullptr;
  // The interface first: a library built with another one (an older version
  // number included) is never asked for its table, let alone called.
  const auto* interface =
      static_cast<const char*>(platform::ProgramLibrarySymbol(library, kWindowsInterfaceName));
  auto entry =
      reinterpret_cast<WindowsEntryFunction>(platform::ProgramLibrarySymbol(library, kWindowsEntryName));
  const WindowsEntry* table = nullptr;
  if (interface != nullptr && std::strcmp(interface, VELORA_WINDOWS_INTERFACE) == 0 && entry != nullptr) {
    table = entry();
  }
  if (table == nullptr) {
    error = path + " belongs to another build of the program";
    return nullptr;
  }
  return table;
}

}  // namespace velora::app
