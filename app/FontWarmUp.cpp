#include "app/FontWarmUp.h"

#include <dlfcn.h>

#include <system_error>

namespace velora::app {

FontWarmUp::FontWarmUp() {
  // Kept loaded: Qt's font database uses the same library.
  void* library = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return;
  using Init = int (*)();
  const auto init = reinterpret_cast<Init>(::dlsym(library, "FcInit"));
  if (init == nullptr) return;
  try {
    thread_ = std::thread([init] { init(); });
  } catch (const std::system_error&) {
    // No thread to be had: Qt sets fontconfig up itself, as it would anyway.
  }
}

void FontWarmUp::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace velora::app
