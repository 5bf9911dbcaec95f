#include "app/WindowsLoader.h"

#include <dlfcn.h>

#include "platform/FileSystem.h"

namespace velora::app {

const WindowsEntry* LoadWindows(std::string& error) {
  // Found by the executable's own folder, never by the library search path,
  // so a copy elsewhere on the system cannot stand in for ours. The folder
  // is that of the resolved /proc/self/exe, so the link on PATH works too.
  const std::string executable = platform::ExecutablePath();
  const auto slash = executable.rfind('/');
  if (slash == std::string::npos) {
    error = "the program's folder is unknown";
    return nullptr;
  }
  const std::string path = executable.substr(0, slash + 1) + kWindowsLibraryName;
  // Kept loaded to the end: Qt's objects live until the process exits.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    error = why != nullptr ? why : path + ": cannot be loaded";
    return nullptr;
  }
  auto entry = reinterpret_cast<WindowsEntryFunction>(::dlsym(handle, kWindowsEntryName));
  const WindowsEntry* table = entry != nullptr ? entry() : nullptr;
  if (table == nullptr || table->version != kWindowsInterfaceVersion) {
    error = path + " belongs to another build of the program";
    return nullptr;
  }
  return table;
}

}  // namespace velora::app
