// velora_map_timer [--hold SECONDS] -- COMMAND [ARGUMENTS...]
//
// Starts COMMAND and waits for the first top-level window mapped on the X
// display, prints the milliseconds from the start to that map, keeps the
// window up for SECONDS more (0 by default, so a paint can settle before the
// memory is taken), then ends COMMAND with SIGTERM. Exit 1 when no window is
// mapped within 30 s or COMMAND ends first. Used by the start-up benchmarks;
// run it alone on an otherwise idle display.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  double hold = 0;
  int first = 1;
  for (; first < argc; ++first) {
    if (std::strcmp(argv[first], "--hold") == 0 && first + 1 < argc) {
      hold = std::atof(argv[++first]);
    } else if (std::strcmp(argv[first], "--") == 0) {
      ++first;
      break;
    } else {
      break;
    }
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [--hold SECONDS] -- COMMAND [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "%s: no X display\n", argv[0]);
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  ::fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::execvp(argv[first], argv + first);
    std::perror(argv[first]);
    ::_exit(127);
  }
  if (child < 0) {
    std::perror("fork");
    return 2;
  }

  bool mapped = false;
  while (!mapped) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify) mapped = true;
    }
    if (mapped) break;
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "%s: the command ended without mapping a window\n", argv[0]);
      return 1;
    }
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
      std::fprintf(stderr, "%s: no window within 30 s\n", argv[0]);
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      return 1;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    ::poll(&fd, 1, 5);
  }
  const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  std::printf("map_ms=%.2f\n", elapsed.count());
  std::fflush(stdout);
  if (hold > 0) std::this_thread::sleep_for(std::chrono::duration<double>(hold));
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  return 0;
}
