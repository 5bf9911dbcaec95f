// Whether a window can be shown here. Qt ends the process (status 134) when no
// platform it tries can reach a display, so the program asks first, for real,
// before it loads its windows, and says so on the terminal instead.
//
// Qt's order is followed: the platforms named in $QT_QPA_PLATFORM (a list
// separated by ";", each name perhaps followed by ":options"); without it,
// Wayland first in a Wayland session ($WAYLAND_DISPLAY or
// $XDG_SESSION_TYPE=wayland), then X. Each is probed by connecting to it:
//   xcb        an X connection to $DISPLAY (through libxcb, loaded here only
//              for a window: Qt loads it anyway)
//   wayland*   Qt's Wayland plugin is installed and the compositor's socket
//              ($WAYLAND_DISPLAY, default "wayland-0", in $XDG_RUNTIME_DIR
//              unless absolute) accepts a connection
//   any other  (offscreen, vnc, eglfs...) needs no display server; taken as is
// A display is there when one of them answers.
#pragma once

#include <string>
#include <vector>

namespace velora::app {

// What the choice depends on, as read from the environment.
struct DisplayEnvironment {
  std::string qtPlatform;       // $QT_QPA_PLATFORM
  bool display = false;         // $DISPLAY is set
  bool waylandDisplay = false;  // $WAYLAND_DISPLAY is set
  std::string sessionType;      // $XDG_SESSION_TYPE

  static DisplayEnvironment FromProcess();
};

// The platform names Qt will try, in its order.
std::vector<std::string> QtPlatforms(const DisplayEnvironment& environment);

// Probes on construction. An X connection that answered is kept until
// destruction: an X server with no other client (a bare Xvfb) resets when its
// last client leaves, and a connection made during that reset fails, so Qt
// must connect while the probe still holds one.
class DisplayCheck {
 public:
  DisplayCheck();
  ~DisplayCheck();
  DisplayCheck(const DisplayCheck&) = delete;
  DisplayCheck& operator=(const DisplayCheck&) = delete;

  bool Available() const { return available_; }

 private:
  void* x11_ = nullptr;  // xcb_connection_t*
  bool available_ = false;
};

}  // namespace velora::app
