// The system calls the browser launcher is built on, behind one interface so
// that its decisions can be tested against a fake. They mirror the calls the
// launcher was first written against: an "open" request that answers with a
// result code (> 32 is success), a program start that yields a task id and
// the desktop window; and, for a new window, the default browser's desktop
// entry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velora::platform {

using WindowHandle = std::uint64_t;  // 0 is "no window"

// A desktop entry as found on disk.
struct DesktopEntryFile {
  std::string path;
  std::string text;
};

class IBrowserPrimitives {
 public:
  virtual ~IBrowserPrimitives() = default;

  // Asks the system to carry out operation on file: an address goes to its
  // registered handler; a program path is started with parameters as its
  // argument. Returns a result code; greater than 32 means success.
  virtual std::int32_t ShellExecute(WindowHandle owner, const std::string& operation, const std::string& file,
                                    const std::string& parameters, const std::string& directory,
                                    std::int32_t showCommand) = 0;
  // The owner of requests made without one (0 where the system has none).
  virtual WindowHandle GetDesktopWindow() = 0;

  // Starts a command line (argv[0] a path, or a name looked up on PATH),
  // never through a shell. Returns its task id; raises ShellError when the
  // program cannot be started (a wrapper whose own program cannot be counts
  // too, where the system can tell).
  virtual std::int64_t StartProgram(const std::vector<std::string>& argv, std::int32_t windowStyle) = 0;

  // The desktop entry of the default handler of http addresses; nullopt when
  // there is none or it cannot be read.
  virtual std::optional<DesktopEntryFile> DefaultBrowserEntry() = 0;

  // The full path of the program a command names (looked up on PATH when it
  // holds no "/"); "" when there is none.
  virtual std::string FindProgram(const std::string& name) = 0;
};

// GLib's launcher with xdg-open and $BROWSER behind it, and posix_spawn.
std::unique_ptr<IBrowserPrimitives> MakeLinuxBrowserPrimitives();

}  // namespace velora::platform
