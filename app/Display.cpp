#include "app/Display.h"

#include <X11/Xlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace velora::app {

DisplayCheck::DisplayCheck() {
  if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform && *platform) {
    available_ = true;
  } else if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
    std::string socket = wayland;
    if (socket.front() != '/') {
      const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      socket = std::string(runtime ? runtime : "") + "/" + socket;
    }
    struct stat info {};
    available_ = ::stat(socket.c_str(), &info) == 0;
  }
  // Qt may still pick X (no Wayland plugin), so hold the X display either way.
  if (const char* x11 = std::getenv("DISPLAY"); x11 && *x11) {
    x11_ = XOpenDisplay(nullptr);
    if (x11_) available_ = true;
  }
}

DisplayCheck::~DisplayCheck() {
  if (x11_) XCloseDisplay(static_cast<Display*>(x11_));
}

}  // namespace velora::app
