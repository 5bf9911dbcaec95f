#include "app/WindowsLoader.h"

#include <dlfcn.h>

#include <cstring>

#include "app/WindowsInterface.h"

namespace velora::app {

const WindowsEntry* LoadWindows(const std::string& folder, std::string& error) {
  // Found by the executable's own folder (the caller's), never by the library
  // search path, so a copy elsewhere on the system cannot stand in for ours.
  const std::string path = folder + kWindowsLibraryName;
  // Kept loaded to the end: Qt's objects live until the process exits.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    error = why != nullptr ? why : path + ": cannot be loaded";
    return nullptr;
  }
  // The interface first: a library built with another one (an older version
  // number included) is never asked for its table, let alone called.
  const auto* interface = static_cast<const char*>(::dlsym(handle, kWindowsInterfaceName));
  auto entry = reinterpret_cast<WindowsEntryFunction>(::dlsym(handle, kWindowsEntryName));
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
