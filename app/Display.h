// Whether a QApplication can be made here. Qt ends the process when it cannot
// reach a display, so the start-up asks first and answers on the terminal.
// Kept apart from main.cpp: Xlib's macros (None, Bool, Status) break Qt headers.
#pragma once

namespace velora::app {

// Probes on construction: QT_QPA_PLATFORM names a platform, a Wayland socket
// is there, or the X display in $DISPLAY accepts a connection. The X
// connection is kept until destruction: an X server with no other client (a
// bare Xvfb) resets when its last client leaves, and a connection made during
// that reset fails, so Qt must connect while the probe still holds one.
class DisplayCheck {
 public:
  DisplayCheck();
  ~DisplayCheck();
  DisplayCheck(const DisplayCheck&) = delete;
  DisplayCheck& operator=(const DisplayCheck&) = delete;

  bool Available() const { return available_; }

 private:
  void* x11_ = nullptr;  // Display*
  bool available_ = false;
};

}  // namespace velora::app
