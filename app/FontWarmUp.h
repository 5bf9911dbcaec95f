// Readies the system's font configuration on a thread of its own while the
// windows load. The first text a window lays out otherwise waits for
// fontconfig to read its configuration files and font caches, the largest
// single piece of a window's start, and nothing in loading the windows
// library or starting Qt needs it. Qt's own fontconfig calls then find the
// configuration made.
#pragma once

#include <thread>

namespace velora::app {

class FontWarmUp {
 public:
  // Loads fontconfig here (the dynamic loader's lock is not held by the
  // thread, so the windows can load meanwhile) and starts the thread.
  // Without fontconfig nothing is started: Qt then does without it too.
  FontWarmUp();
  ~FontWarmUp() { Wait(); }
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

  // Waits for the thread: called before the first widget is made (the first
  // to lay out text), so fontconfig is not set up by two threads at once.
  void Wait();

 private:
  std::thread thread_;
};

}  // namespace velora::app
