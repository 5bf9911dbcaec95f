/*
 * Opens an address through a fixed chain of steps: the desktop's default launcher, then xdg-open,
 * then each $BROWSER command. The first success ends the chain. OpenAddress reaches the system
 * only through ISteps, whose LinuxSteps form uses GLib, spawning with a bounded wait and getenv.
 * BrowserVariableCommands turns a $BROWSER value into argument lists for StartChecked.
 */
#include "platform/linux/Opener.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>

#include "platform/linux/Gio.h"
#include "platform/linux/Spawn.h"

namespace velora::platform::opener {

// How long a started opener is watched for a failure. xdg-open can stay
// until the browser exits, so running past this counts as success.
constexpr std::chrono::milliseconds kFailureWindow(1000);

// Empty parts such as those in "a::b" or after a trailing ":" give no words and are skipped.
// "firefox %s:lynx" gives [firefox, addr] and [lynx, addr].
std::vector<std::vector<std::string>> BrowserVariableCommands(const std::string& value,
                                                              const std::string& address) {
  std::vector<std::vector<std::string>> commands;
  std::size_t from = 0;
  while (from <= value.size()) {
    std::size_t to = value.find(':', from);
    if (to == std::string::npos) to = value.size();
    const std::string command = value.substr(from, to - from);
    from = to + 1;
    std::vector<std::string> words;
    bool placed = false;
    std::size_t i = 0;
    while (i < command.size()) {
      while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) ++i;
      if (i == command.size()) break;
      std::string word;
      for (; i < command.size() && command[i] != ' ' && command[i] != '\t'; ++i) {
        // Every "%s" is replaced, including inside a word such as "--url=%s"; only when none
        // occurs is the address appended.
        if (command[i] == '%' && i + 1 < command.size() && command[i + 1] == 's') {
          word += address;
          placed = true;
          ++i;
        } else if (command[i] == '%' && i + 1 < command.size() && command[i + 1] == '%') {
          word += '%';
          ++i;
        } else {
          word += command[i];
        }
      }
      words.push_back(std::move(word));
    }
    if (words.empty()) continue;
    if (!placed) words.push_back(address);
    commands.push_back(std::move(words));
  }
  return commands;
}

bool OpenAddress(const std::string& address, ISteps& steps) {
  // An empty address is refused before any program is started.
  if (address.empty()) return false;
  if (steps.LaunchDefault(address)) return true;
  // The other openers read their first argument as an option when it
  // starts with "-" (xdg-open knows no "--"): such an address stops here.
  if (address.front() == '-') return false;
  if (steps.StartChecked({"xdg-open", address})) return true;
  if (const auto browser = steps.Environment("BROWSER"); browser && !browser->empty()) {
    for (const auto& command : BrowserVariableCommands(*browser, address)) {
      if (steps.StartChecked(command)) return true;
    }
  }
  return false;
}

namespace {

class LinuxSteps final : public ISteps {
 public:
  bool LaunchDefault(const std::string& address) override {
    std::string error;
    return gio::LaunchDefaultForUri(address, error);
  }
  bool StartChecked(const std::vector<std::string>& argv) override {
    const pid_t pid = spawn::Start(argv, true, false);
    // A pid of zero or less means the program was never started.
    if (pid <= 0) return false;
    int status = 0;
    if (!spawn::WaitBounded(pid, kFailureWindow, status)) return true;  // still busy: it took the address
    // A program killed by a signal counts as a failure, like a non-zero exit.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::optional<std::string> Environment(const char* name) override {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }
};

}  // namespace

std::unique_ptr<ISteps> MakeLinuxSteps() {
  return std::make_unique<LinuxSteps>();
}

}  // namespace velora::platform::opener
