// Starting programs without a shell: posix_spawn with an argument vector,
// in a session of its own (so closing our terminal does not take the
// browser with it), stdin from /dev/null. Every child is waited for, by us
// within a bound or by a small reaper thread after it, so none is left a
// zombie.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace velora::platform::spawn {

// argv[0] is an absolute path, or with searchPath a name looked up on PATH
// by FindOnPath (a relative path is never started). quiet
// sends stdout and stderr to /dev/null. onlyStdio closes every other
// descriptor in the child, for callers that hold pipes the child must not
// keep open. Returns the pid, or -errno when the program cannot be started
// (exec failures included: glibc reports them).
pid_t Start(const std::vector<std::string>& argv, bool searchPath, bool quiet, bool onlyStdio = false);

// Waits up to bound for pid. True with its wait status when it ended; false
// when it still runs, in which case it is reaped later in the background.
bool WaitBounded(pid_t pid, std::chrono::milliseconds bound, int& status);

// Reaps pid in the background whenever it ends.
void ReapLater(pid_t pid);

// $PATH without its empty and relative entries (which name the current
// folder or folders below it); the usual folders when PATH is unset or empty.
std::string SearchPath();

// The full path of an executable name on SearchPath() (a name holding "/"
// is taken as it is when it is an absolute path to an executable file); ""
// when there is none.
std::string FindOnPath(const std::string& name);

}  // namespace velora::platform::spawn
