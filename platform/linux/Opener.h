// Opening an address with the desktop's handler, in the order that finds a
// browser on the most systems:
//   1. GLib's launcher (mimeapps.list with the desktop's own lists, the
//      portal in a sandbox);
//   2. xdg-open ADDRESS, started detached and never through a shell;
//   3. each command of $BROWSER (a ":"-separated list; "%s" stands for the
//      address, else it is added at the end);
// then the caller reports the failure. A step fails when its program cannot
// be started or ends with a non-zero status within about a second; one that
// is still running then has started the browser. Success means a handler was
// started, not that the page loaded.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velora::platform::opener {

class ISteps {
 public:
  virtual ~ISteps() = default;
  virtual bool LaunchDefault(const std::string& address) = 0;
  // Starts argv (argv[0] looked up in the absolute folders of PATH) detached;
  // false when it cannot be started or exits non-zero within the bound.
  virtual bool StartChecked(const std::vector<std::string>& argv) = 0;
  virtual std::optional<std::string> Environment(const char* name) = 0;
};

bool OpenAddress(const std::string& address, ISteps& steps);

// The commands a $BROWSER value names for an address, split into words at
// blanks (no shell), "%s" replaced and "%%" made "%".
std::vector<std::vector<std::string>> BrowserVariableCommands(const std::string& value,
                                                              const std::string& address);

// GLib, posix_spawn with a bound of about a second, the real environment.
std::unique_ptr<ISteps> MakeLinuxSteps();

}  // namespace velora::platform::opener
