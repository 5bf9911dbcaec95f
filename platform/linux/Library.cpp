/*
 * Loads program libraries with dlopen, binding every symbol at load time and keeping them out of
 * the global namespace, and names them lib<base>.so.
 */
#include "platform/Library.h"

#include <dlfcn.h>

namespace velora::platform {

std::string ProgramLibraryFileName(const std::string& base) {
  return "lib" + base + ".so";
}

void* LoadProgramLibrary(const std::string& path, std::string& error) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    error = why != nullptr ? why : path + ": cannot be loaded";
  }
  return handle;
}

void* ProgramLibrarySymbol(void* library, const char* name) {
  return ::dlsym(library, name);
}

}  // namespace velora::platform
