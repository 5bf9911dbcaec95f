#include "platform/linux/Spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace velora::platform::spawn {

pid_t Start(const std::vector<std::string>& argv, bool searchPath, bool quiet, bool onlyStdio) {
  if (argv.empty() || argv[0].empty()) return -ENOENT;
  // The program is found here, once, and started by its full path:
  // posix_spawnp would take an empty PATH entry for the current folder.
  const std::string program = searchPath ? FindOnPath(argv[0]) : argv[0];
  if (program.empty() || program[0] != '/') return -ENOENT;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (onlyStdio) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // Our own signal mask and dispositions are not the child's business.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  const int err = ::posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return err == 0 ? pid : -err;
}

bool WaitBounded(pid_t pid, std::chrono::milliseconds bound, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) {
      status = 0;
      return true;  // not ours to wait for (someone reaped it): nothing is left running that we know of
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ReapLater(pid);
  return false;
}

void ReapLater(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (...) {
    // No thread to spare: the child stays a zombie until we exit, which is soon.
  }
}

std::string SearchPath() {
  const char* env = std::getenv("PATH");
  const std::string path = (env != nullptr && *env != '\0') ? env : "/usr/local/bin:/usr/bin:/bin";
  std::string kept;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(start, end - start);
    start = end + 1;
    // An empty entry would mean the current folder, a relative one a folder
    // below it: never.
    if (dir.empty() || dir[0] != '/') continue;
    kept += (kept.empty() ? "" : ":") + dir;
  }
  return kept;
}

std::string FindOnPath(const std::string& name) {
  auto executable = [](const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (name.empty()) return {};
  // A path is taken as it is only when it is absolute: a relative one would
  // be found in whatever folder we happen to run in.
  if (name.find('/') != std::string::npos) return name[0] == '/' && executable(name) ? name : std::string();
  const std::string path = SearchPath();
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string candidate = path.substr(start, end - start) + "/" + name;
    start = end + 1;
    if (executable(candidate)) return candidate;
  }
  return {};
}

}  // namespace velora::platform::spawn
