// The launcher's system calls on Linux.
//   open request        xdg-open ADDRESS, or a program path started with the
//                       address as its one argument; never through a shell
//   program start       posix_spawn; the task id is the process id
//   desktop window      the X root window (0 without a display)
//   top-level windows   _NET_CLIENT_LIST of the root (the root's children when
//                       no window manager keeps one); visible = viewable,
//                       parent = WM_TRANSIENT_FOR, title = _NET_WM_NAME else
//                       WM_NAME, class = the class part of WM_CLASS
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/HelpChannel.h"
#include "platform/Browser.h"
#include "platform/BrowserPrimitives.h"
#include "platform/Module_IEWindows.h"
#include "platform/ShellError.h"
#include "platform/linux/Spawn.h"

namespace velora::platform {
namespace {

// Result codes in the manner of the call they stand in for.
constexpr std::int32_t kSuccess = 33;
constexpr std::int32_t kFileNotFound = 2;
constexpr std::int32_t kNoAssociation = 31;

// How long an open request waits to learn whether xdg-open failed. xdg-open
// may stay until the browser exits, so running past this counts as success.
constexpr std::chrono::milliseconds kOpenBound(1500);

// A window that vanishes between the listing and a query must not end the
// program (Xlib's default handler exits). Installed around our own queries
// only, so another toolkit's handler is left in place the rest of the time.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class ErrorTrap {
 public:
  explicit ErrorTrap(Display* d) : display_(d), previous_(XSetErrorHandler(IgnoreXError)) {}
  ~ErrorTrap() {
    XSync(display_, False);  // collect the errors of our requests while ours is in place
    XSetErrorHandler(previous_);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

 private:
  Display* display_;
  XErrorHandler previous_;
};

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && path[0] == '/' && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string Latin1ToUtf8(const unsigned char* p, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] < 0x80) {
      out += static_cast<char>(p[i]);
    } else {
      out += static_cast<char>(0xC0 | (p[i] >> 6));
      out += static_cast<char>(0x80 | (p[i] & 0x3F));
    }
  }
  return out;
}

class LinuxBrowserPrimitives final : public IBrowserPrimitives {
 public:
  ~LinuxBrowserPrimitives() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  std::int32_t ShellExecute(WindowHandle, const std::string& operation, const std::string& file,
                            const std::string& parameters, const std::string&, std::int32_t) override {
    if (operation != "open" || file.empty()) return kNoAssociation;
    if (IsExecutableFile(file)) {
      // A program: started with the parameters as its one argument.
      std::vector<std::string> argv{file};
      if (!parameters.empty()) argv.push_back(parameters);
      const pid_t pid = spawn::Start(argv, false, false);
      if (pid <= 0) return kFileNotFound;
      spawn::ReapLater(pid);
      return kSuccess;
    }
    // An address: to the desktop's handler. "--" is not understood by
    // xdg-open, so an address must not look like an option.
    if (file[0] == '-') return kNoAssociation;
    const pid_t pid = spawn::Start({"xdg-open", file}, true, false);
    if (pid <= 0) return kFileNotFound;
    int status = 0;
    if (!spawn::WaitBounded(pid, kOpenBound, status)) return kSuccess;  // still busy: it was accepted
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? kSuccess : kNoAssociation;
  }

  WindowHandle GetDesktopWindow() override {
    Display* d = Connection();
    return d == nullptr ? 0 : static_cast<WindowHandle>(DefaultRootWindow(d));
  }

  std::int64_t StartProgram(const std::string& path, std::int32_t) override {
    const pid_t pid = spawn::Start({path}, false, false);
    if (pid <= 0) throw ShellError("File not found: " + path + " (" + std::strerror(-pid) + ")", "Shell");
    spawn::ReapLater(pid);
    // The caller reads ids below 32 as failure; a process id can be that
    // small in a fresh PID namespace, and the start did succeed.
    return pid < 33 ? 33 : pid;
  }

  void EnumWindows(const std::function<int(WindowHandle)>& visit) override {
    Display* d = Connection();
    if (d == nullptr) return;
    std::vector<Window> windows;
    {
      ErrorTrap trap(d);
      const Window root = DefaultRootWindow(d);
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(d, root, XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 1 << 16, False, XA_WINDOW, &type,
                             &format, &count, &after, &data) == Success &&
          type == XA_WINDOW && format == 32 && data != nullptr) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);  // format 32 arrives as longs
        windows.assign(ids, ids + count);
      } else {
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(d, root, &rootReturn, &parent, &children, &n) != 0 && children != nullptr) {
          windows.assign(children, children + n);
          XFree(children);
        }
      }
      if (data != nullptr) XFree(data);
    }
    for (Window w : windows) {
      if (visit(static_cast<WindowHandle>(w)) == 0) break;
    }
  }

  bool IsWindowVisible(WindowHandle window) override {
    Display* d = Connection();
    if (d == nullptr) return false;
    ErrorTrap trap(d);
    XWindowAttributes attributes{};
    return XGetWindowAttributes(d, static_cast<Window>(window), &attributes) != 0 &&
           attributes.map_state == IsViewable;
  }

  WindowHandle GetParent(WindowHandle window) override {
    Display* d = Connection();
    if (d == nullptr) return 0;
    ErrorTrap trap(d);
    Window owner = 0;
    if (XGetTransientForHint(d, static_cast<Window>(window), &owner) == 0) return 0;
    return static_cast<WindowHandle>(owner);
  }

  std::int32_t GetWindowTextLength(WindowHandle window) override {
    return static_cast<std::int32_t>(Title(window).size());
  }

  std::string GetWindowText(WindowHandle window, std::int32_t size) override {
    if (size <= 0) return {};
    std::string title = Title(window);
    if (title.size() > static_cast<std::size_t>(size - 1)) title.resize(static_cast<std::size_t>(size - 1));
    return title;
  }

  std::string GetClassName(WindowHandle window, std::int32_t size) override {
    Display* d = Connection();
    if (d == nullptr || size <= 0) return {};
    ErrorTrap trap(d);
    XClassHint hint{};
    std::string name;
    if (XGetClassHint(d, static_cast<Window>(window), &hint) != 0) {
      if (hint.res_class != nullptr) name = hint.res_class;
      if (hint.res_name != nullptr) XFree(hint.res_name);
      if (hint.res_class != nullptr) XFree(hint.res_class);
    }
    if (name.size() > static_cast<std::size_t>(size - 1)) name.resize(static_cast<std::size_t>(size - 1));
    return name;
  }

  std::string FindProgram(const std::string& name) override { return spawn::FindOnPath(name); }

 private:
  Display* Connection() {
    if (!triedDisplay_) {
      triedDisplay_ = true;
      const char* name = std::getenv("DISPLAY");
      // No display (a console, or Wayland without XWayland): no windows.
      if (name != nullptr && *name != '\0') display_ = XOpenDisplay(nullptr);
    }
    return display_;
  }

  // The title in UTF-8: _NET_WM_NAME, else WM_NAME (Latin-1 when typed STRING).
  std::string Title(WindowHandle window) {
    Display* d = Connection();
    if (d == nullptr) return {};
    ErrorTrap trap(d);
    const auto w = static_cast<Window>(window);
    std::string title;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1 << 14, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 8 && type != None) {
      title.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) XFree(data);
    if (!title.empty()) return title;
    XTextProperty text{};
    if (XGetWMName(d, w, &text) != 0 && text.value != nullptr) {
      if (text.format == 8) {
        title = text.encoding == XA_STRING ? Latin1ToUtf8(text.value, text.nitems)
                                           : std::string(reinterpret_cast<const char*>(text.value), text.nitems);
      }
      XFree(text.value);
    }
    return title;
  }

  Display* display_ = nullptr;
  bool triedDisplay_ = false;
};

class LinuxBrowserLauncher final : public IBrowserLauncher {
 public:
  explicit LinuxBrowserLauncher(IShellFactory& shells)
      : system_(MakeLinuxBrowserPrimitives()), module_(*system_, shells) {}
  bool OpenInBrowser(const std::string& address, bool newWindow) override {
    return module_.OpenInBrowser(address, newWindow);
  }

 private:
  std::unique_ptr<IBrowserPrimitives> system_;
  Module_IEWindows module_;
};

class LinuxHelp final : public IHelp {
 public:
  LinuxHelp(std::string executable, std::string helpFile)
      : executable_(std::move(executable)), helpFile_(std::move(helpFile)) {}
  void ShowHelp() override {
    // One viewer serves every Help button: a running one shows its contents
    // in front, and only without one is a viewer started.
    if (help_channel::AskRunningViewer()) return;
    const pid_t pid = spawn::Start({executable_, "--help-viewer", helpFile_}, false, false);
    if (pid > 0) spawn::ReapLater(pid);  // never waited on; a failure shows nothing
  }

 private:
  std::string executable_, helpFile_;
};

}  // namespace

std::unique_ptr<IBrowserPrimitives> MakeLinuxBrowserPrimitives() { return std::make_unique<LinuxBrowserPrimitives>(); }

std::unique_ptr<IBrowserLauncher> MakeLinuxBrowserLauncher(IShellFactory& shells) {
  return std::make_unique<LinuxBrowserLauncher>(shells);
}

std::unique_ptr<IHelp> MakeLinuxHelp(const std::string& executable, const std::string& programFolder) {
  std::string folder = programFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return std::make_unique<LinuxHelp>(executable, folder + "VeloHlp.HLP");
}

}  // namespace velora::platform
