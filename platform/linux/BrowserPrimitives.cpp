// The launcher's system calls on Linux.
//   open request        an address: GLib's launcher, then xdg-open, then
//                       $BROWSER (Opener.h); a program path: started with the
//                       address as its one argument. Never through a shell
//   program start       posix_spawn by full path; the task id is the process
//                       id; one that ends at once with a failure was not started
//   desktop window      none: requests here carry no owner
//   default browser     GLib's default handler of x-scheme-handler/http
#include "platform/BrowserPrimitives.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/Browser.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/Files.h"
#include "platform/HelpChannel.h"
#include "platform/linux/Module_IEWindows.h"
#include "platform/ShellError.h"
#include "platform/linux/Gio.h"
#include "platform/linux/Opener.h"
#include "platform/linux/Spawn.h"

namespace velora::platform {
namespace {

// How long a started browser is watched for a failure.
constexpr std::chrono::milliseconds kFailureWindow(1000);

// Result codes in the manner of the call they stand in for.
constexpr std::int32_t kSuccess = 33;
constexpr std::int32_t kFileNotFound = 2;
constexpr std::int32_t kNoAssociation = 31;

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && path[0] == '/' && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

class LinuxBrowserPrimitives final : public IBrowserPrimitives {
 public:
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
    const auto steps = opener::MakeLinuxSteps();
    return opener::OpenAddress(file, *steps) ? kSuccess : kNoAssociation;
  }

  WindowHandle GetDesktopWindow() override { return 0; }

  std::int64_t StartProgram(const std::vector<std::string>& argv, std::int32_t) override {
    const std::string name = argv.empty() ? std::string() : argv.front();
    const pid_t pid = spawn::Start(argv, true, false);
    if (pid <= 0) throw ShellError("File not found: " + name + " (" + std::strerror(-pid) + ")", "Shell");
    // A wrapper (nice, env, firejail) starts even when the browser behind it
    // cannot; it then ends at once with a failure, which is watched for as
    // with the openers. A browser that hands the address to its running
    // copy ends at once with success; one that stays has started.
    int status = 0;
    if (spawn::WaitBounded(pid, kFailureWindow, status) && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      throw ShellError("Not started: " + name + " ended with a failure", "Shell");
    }
    // The caller reads ids below 32 as failure; a process id can be that
    // small in a fresh PID namespace, and the start did succeed.
    return pid < 33 ? 33 : pid;
  }

  std::optional<DesktopEntryFile> DefaultBrowserEntry() override {
    const auto handler = gio::DefaultHandler("x-scheme-handler/http");
    if (!handler) return std::nullopt;
    DesktopEntryFile entry{handler->desktopFile, {}};
    if (!entry.path.empty() && files::ReadRegularFile(entry.path, entry.text) == files::ReadResult::Ok)
      return entry;
    // GLib read it a moment ago; its Exec line still tells how the browser
    // runs, which its first word alone does not (a wrapper, a shell).
    if (handler->commandLine.empty()) return std::nullopt;
    entry.text =
        "[Desktop Entry]\nType=Application\nExec=" + desktop_entry::EscapeValue(handler->commandLine) + "\n";
    return entry;
  }

  std::string FindProgram(const std::string& name) override { return spawn::FindOnPath(name); }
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

std::unique_ptr<IBrowserPrimitives> MakeLinuxBrowserPrimitives() {
  return std::make_unique<LinuxBrowserPrimitives>();
}

std::unique_ptr<IBrowserLauncher> MakeLinuxBrowserLauncher(IShellFactory& shells) {
  return std::make_unique<LinuxBrowserLauncher>(shells);
}

std::unique_ptr<IHelp> MakeLinuxHelp(const std::string& executable, const std::string& programFolder) {
  std::string folder = programFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return std::make_unique<LinuxHelp>(executable, folder + "VeloHlp.HLP");
}

}  // namespace velora::platform
