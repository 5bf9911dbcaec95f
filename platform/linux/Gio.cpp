#include "platform/linux/Gio.h"

#include <dlfcn.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

#include "platform/linux/Spawn.h"

namespace velora::platform::gio {
namespace {

// The few GLib functions used, typed by GLib's own declarations.
struct Api {
  decltype(&::g_app_info_get_default_for_type) getDefaultForType = nullptr;
  decltype(&::g_app_info_get_commandline) getCommandline = nullptr;
  decltype(&::g_app_info_get_executable) getExecutable = nullptr;
  decltype(&::g_desktop_app_info_get_filename) getFilename = nullptr;
  decltype(&::g_desktop_app_info_get_type) desktopAppInfoType = nullptr;
  decltype(&::g_type_check_instance_is_a) isA = nullptr;
  decltype(&::g_app_info_launch_default_for_uri) launchDefaultForUri = nullptr;
  decltype(&::g_app_launch_context_new) newLaunchContext = nullptr;
  decltype(&::g_app_launch_context_unsetenv) unsetenv = nullptr;
  decltype(&::g_object_unref) unref = nullptr;
  decltype(&::g_error_free) errorFree = nullptr;
};

template <typename F>
bool Resolve(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(::dlsym(library, name));
  return function != nullptr;
}

const Api* LoadApi() {
  static const Api* api = []() -> const Api* {
    // Kept loaded to the end: GLib's type system cannot be unloaded.
    void* gio = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (gio == nullptr) return nullptr;
    static Api loaded;
    const bool ok = Resolve(gio, "g_app_info_get_default_for_type", loaded.getDefaultForType) &&
                    Resolve(gio, "g_app_info_get_commandline", loaded.getCommandline) &&
                    Resolve(gio, "g_app_info_get_executable", loaded.getExecutable) &&
                    Resolve(gio, "g_desktop_app_info_get_filename", loaded.getFilename) &&
                    Resolve(gio, "g_desktop_app_info_get_type", loaded.desktopAppInfoType) &&
                    Resolve(gio, "g_type_check_instance_is_a", loaded.isA) &&
                    Resolve(gio, "g_app_info_launch_default_for_uri", loaded.launchDefaultForUri) &&
                    Resolve(gio, "g_app_launch_context_new", loaded.newLaunchContext) &&
                    Resolve(gio, "g_app_launch_context_unsetenv", loaded.unsetenv) &&
                    Resolve(gio, "g_object_unref", loaded.unref) &&
                    Resolve(gio, "g_error_free", loaded.errorFree);
    return ok ? &loaded : nullptr;
  }();
  return api;
}

// GLib announces each launch on the session bus. With no session bus at all
// it would start one of its own (dbus-launch), which outlives this program;
// for the launch it is told there is none. The browser still gets the
// environment as it was.
class NoBusAutolaunch {
 public:
  NoBusAutolaunch() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
      struct stat st {};
      if (::stat((std::string(runtime) + "/bus").c_str(), &st) == 0) return;  // GLib finds that one itself
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    set_ = true;
  }
  ~NoBusAutolaunch() {
    if (set_) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  NoBusAutolaunch(const NoBusAutolaunch&) = delete;
  NoBusAutolaunch& operator=(const NoBusAutolaunch&) = delete;

 private:
  bool set_ = false;
};

// GLib looks programs up on PATH as execvp does, where an empty entry (or
// "." when PATH is unset) means the current folder: a program planted there
// would run as the browser. While GLib reads and launches the handler, PATH
// holds only absolute folders; the launched browser gets that PATH too.
class AbsolutePath {
 public:
  AbsolutePath() {
    const char* path = std::getenv("PATH");
    const std::string safe = spawn::SearchPath();
    if (path != nullptr && safe == path) return;
    if (path != nullptr) saved_ = path;
    ::setenv("PATH", safe.c_str(), 1);
    set_ = true;
  }
  ~AbsolutePath() {
    if (!set_) return;
    if (saved_) {
      ::setenv("PATH", saved_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }
  AbsolutePath(const AbsolutePath&) = delete;
  AbsolutePath& operator=(const AbsolutePath&) = delete;

 private:
  std::optional<std::string> saved_;
  bool set_ = false;
};

}  // namespace

std::optional<Handler> DefaultHandler(const std::string& contentType) {
  const Api* api = LoadApi();
  if (api == nullptr) return std::nullopt;
  const AbsolutePath absolutePath;
  // TRUE: an http handler must take addresses, not only files.
  GAppInfo* info = api->getDefaultForType(contentType.c_str(), TRUE);
  if (info == nullptr) return std::nullopt;
  Handler handler;
  if (const char* line = api->getCommandline(info)) handler.commandLine = line;
  if (const char* program = api->getExecutable(info)) handler.executable = program;
  if (api->isA(reinterpret_cast<GTypeInstance*>(info), api->desktopAppInfoType())) {
    if (const char* file = api->getFilename(reinterpret_cast<GDesktopAppInfo*>(info)))
      handler.desktopFile = file;
  }
  api->unref(info);
  return handler;
}

bool LaunchDefaultForUri(const std::string& address, std::string& error) {
  const Api* api = LoadApi();
  if (api == nullptr) {
    error = "GLib's launcher (libgio-2.0) cannot be loaded";
    return false;
  }
  const AbsolutePath absolutePath;
  GAppLaunchContext* context = api->newLaunchContext();
  // The context takes its copy of the environment now, before the bus
  // address below is touched, and hands that copy to the browser.
  api->unsetenv(context, "VELORA_NO_SUCH_VARIABLE");
  GError* failure = nullptr;
  bool launched = false;
  {
    const NoBusAutolaunch noAutolaunch;
    launched = api->launchDefaultForUri(address.c_str(), context, &failure) != FALSE;
  }
  if (!launched) error = failure != nullptr && failure->message != nullptr ? failure->message : "not started";
  if (failure != nullptr) api->errorFree(failure);
  api->unref(context);
  return launched;
}

}  // namespace velora::platform::gio
