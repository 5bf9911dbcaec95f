#include "app/Display.h"

#include <dlfcn.h>
#include <glob.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace velora::app {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// libxcb's own entry points, looked up when a window is about to be shown.
struct Xcb {
  void* (*connect)(const char* display, int* screen) = nullptr;
  int (*hasError)(void* connection) = nullptr;
  void (*disconnect)(void* connection) = nullptr;
};

const Xcb* LoadXcb() {
  static const Xcb xcb = [] {
    Xcb loaded;
    // Kept loaded: Qt's X platform uses the same library.
    if (void* library = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL)) {
      loaded.connect = reinterpret_cast<decltype(loaded.connect)>(::dlsym(library, "xcb_connect"));
      loaded.hasError =
          reinterpret_cast<decltype(loaded.hasError)>(::dlsym(library, "xcb_connection_has_error"));
      loaded.disconnect = reinterpret_cast<decltype(loaded.disconnect)>(::dlsym(library, "xcb_disconnect"));
    }
    return loaded;
  }();
  return xcb.connect && xcb.hasError && xcb.disconnect ? &xcb : nullptr;
}

// An answering X connection to $DISPLAY, or nullptr.
void* ConnectX() {
  if (Env("DISPLAY").empty()) return nullptr;
  const Xcb* xcb = LoadXcb();
  if (xcb == nullptr) return nullptr;
  void* connection = xcb->connect(nullptr, nullptr);
  // A failed connection is still an object to be freed.
  if (connection != nullptr && xcb->hasError(connection) != 0) {
    xcb->disconnect(connection);
    connection = nullptr;
  }
  return connection;
}

// Whether Qt has a Wayland platform plugin: in its own plugin folder, or in
// one that $QT_PLUGIN_PATH adds.
bool HaveWaylandPlugin() {
  std::vector<std::string> folders{VELORA_QT_PLUGIN_DIR};
  const std::string extra = Env("QT_PLUGIN_PATH");
  for (std::size_t start = 0; start <= extra.size();) {
    const std::size_t end = std::min(extra.find(':', start), extra.size());
    if (end > start) folders.push_back(extra.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& folder : folders) {
    glob_t found{};
    const std::string pattern = folder + "/platforms/libqwayland*.so";
    const bool any = ::glob(pattern.c_str(), GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
    ::globfree(&found);
    if (any) return true;
  }
  return false;
}

// Whether the compositor's socket accepts a connection. A name that points at
// anything else (a plain file, a socket nobody listens on) does not.
bool WaylandAnswers() {
  if (!Env("WAYLAND_SOCKET").empty()) return true;  // a connection handed down by the compositor
  std::string path = Env("WAYLAND_DISPLAY");
  if (path.empty()) path = "wayland-0";
  if (path.front() != '/') {
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    path = runtime + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

DisplayEnvironment DisplayEnvironment::FromProcess() {
  DisplayEnvironment environment;
  environment.qtPlatform = Env("QT_QPA_PLATFORM");
  environment.display = std::getenv("DISPLAY") != nullptr;
  environment.waylandDisplay = std::getenv("WAYLAND_DISPLAY") != nullptr;
  environment.sessionType = Env("XDG_SESSION_TYPE");
  return environment;
}

std::vector<std::string> QtPlatforms(const DisplayEnvironment& environment) {
  std::vector<std::string> platforms;
  if (!environment.qtPlatform.empty()) {
    const std::string_view list = environment.qtPlatform;
    for (std::size_t start = 0; start <= list.size();) {
      const std::size_t end = std::min(list.find(';', start), list.size());
      const std::string_view entry = list.substr(start, end - start);
      if (const std::string_view name = entry.substr(0, entry.find(':')); !name.empty()) {
        platforms.emplace_back(name);
      }
      start = end + 1;
    }
    return platforms;
  }
  if (environment.waylandDisplay || environment.sessionType == "wayland") platforms.emplace_back("wayland");
  platforms.emplace_back("xcb");
  return platforms;
}

DisplayCheck::DisplayCheck() {
  for (const std::string& platform : QtPlatforms(DisplayEnvironment::FromProcess())) {
    if (platform == "xcb") {
      if (x11_ == nullptr) x11_ = ConnectX();
      available_ = x11_ != nullptr;
    } else if (platform.rfind("wayland", 0) == 0) {
      available_ = HaveWaylandPlugin() && WaylandAnswers();
    } else {
      available_ = true;
    }
    if (available_) return;
  }
}

DisplayCheck::~DisplayCheck() {
  if (x11_ != nullptr) LoadXcb()->disconnect(x11_);
}

}  // namespace velora::app
