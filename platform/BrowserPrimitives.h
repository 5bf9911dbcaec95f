// The system calls the browser launcher is built on, behind one interface so
// that its decisions can be tested against a fake. They mirror the calls the
// launcher was first written against: an "open" request that answers with a
// result code (> 32 is success), a program start that yields a task id, the
// desktop window, and the list of top-level windows with the queries made
// on each.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velora::platform {

using WindowHandle = std::uint64_t;  // 0 is "no window"

class IBrowserPrimitives {
 public:
  virtual ~IBrowserPrimitives() = default;

  // Asks the system to carry out operation on file: an address goes to its
  // registered handler; a program path is started with parameters as its
  // argument. Returns a result code; greater than 32 means success.
  virtual std::int32_t ShellExecute(WindowHandle owner, const std::string& operation, const std::string& file,
                                    const std::string& parameters, const std::string& directory,
                                    std::int32_t showCommand) = 0;
  virtual WindowHandle GetDesktopWindow() = 0;

  // Starts the program at path with no arguments. Returns its task id;
  // raises ShellError when the program cannot be started.
  virtual std::int64_t StartProgram(const std::string& path, std::int32_t windowStyle) = 0;

  // Calls visit once per top-level window until it returns 0.
  virtual void EnumWindows(const std::function<int(WindowHandle)>& visit) = 0;
  virtual bool IsWindowVisible(WindowHandle window) = 0;
  virtual WindowHandle GetParent(WindowHandle window) = 0;
  virtual std::int32_t GetWindowTextLength(WindowHandle window) = 0;
  // At most size - 1 characters of the title.
  virtual std::string GetWindowText(WindowHandle window, std::int32_t size) = 0;
  // At most size - 1 characters of the class name.
  virtual std::string GetClassName(WindowHandle window, std::int32_t size) = 0;

  // The full path of the program a command names (looked up on PATH when it
  // holds no "/"); "" when there is none.
  virtual std::string FindProgram(const std::string& name) = 0;
};

// xdg-open, posix_spawn, and the window list of the X display (none without one).
std::unique_ptr<IBrowserPrimitives> MakeLinuxBrowserPrimitives();

}  // namespace velora::platform
