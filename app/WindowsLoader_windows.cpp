#include <cstring>

#include "app/WindowsInterface.h"
#include "app/WindowsLoader.h"
#include "platform/Program.h"

namespace velora::app {

namespace {
// The windows library's file name on Windows.
constexpr const char* kWindowsDllName = "velora-windows.dll";
}  // namespace

const WindowsEntry* LoadWindows(const std::string& folder, std::string& error) {
  // Found by the executable's own folder (the caller's), never by the search
  // path, so a copy elsewhere on the system cannot stand in for ours.
  const std::string path = folder + kWindowsDllName;
  void* library = platform::LoadProgramLibrary(path, error);
  if (library == nullptr) return nullptr;
  // The interface first: a library built with another one is never asked
  // for its table, let alone called.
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
