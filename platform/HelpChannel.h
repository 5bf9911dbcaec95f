// The one help viewer per user. A running viewer listens on a channel only
// its user can reach; a Help button first asks it to show its contents and
// come to the front, and starts a viewer only when none answers. A lock held
// for the viewer's life decides which of two viewers started at once keeps
// running.
//
// Linux: a local socket in a folder only its user can enter, the peer's uid
// checked; the lock is a flock on a file beside it.
// Windows: a named pipe whose name carries the user's SID and session, made
// as the first and only instance of that name, for local clients and the
// user alone; each end checks that the other's process runs as the same
// user. The lock is a LockFileEx lock on a file in the user's LocalAppData.
//
// The conversation is one line each way: "contents\n" asked, "ok\n" answered.
// The viewer takes nothing else from the channel (no file name, no address).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace velora::platform::help_channel {

// Where the lock (and on Linux the socket) lives, or empty when none holds.
// Linux: the first that is a real folder of ours with mode 0700 (checked
// with lstat, after making it when missing): $XDG_RUNTIME_DIR; $TMPDIR (else
// /tmp) + "/velora-UID"; the cache folder ($XDG_CACHE_HOME, else ~/.cache) +
// "/velora-help". Another user who takes the shared one first only moves us
// to the cache folder.
// Windows: "ZivavovUri" in the user's LocalAppData (made when missing),
// which only the user may enter.
std::string Folder();
std::string LockPath();  // Folder() + "/velora-help.lock" ("\" on Windows), or ""
// Where a running viewer is asked: Linux, Folder() + "/velora-help.socket"
// or ""; Windows, "\\.\pipe\velora-help-SID-SESSION" or "" when the user's
// SID cannot be had.
std::string Address();

inline constexpr const char* kAskContents = "contents\n";
inline constexpr const char* kAnswerOk = "ok\n";

// Asks the running viewer to show its contents in front. True when a viewer
// of our own user answered; never blocks for more than about two seconds.
bool AskRunningViewer();

// Held for as long as the viewer runs; given up when destroyed (or when the
// process ends, however it ends).
class ViewerLock {
 public:
  virtual ~ViewerLock() = default;
};

// Takes the viewer lock without waiting; null when another viewer holds it.
// With no folder at all there is no one to share with: a lock all the same,
// so that the viewer shows itself without waiting for another.
std::unique_ptr<ViewerLock> TakeViewerLock();

// Serves the requests of later Help presses on a thread of its own until it
// is destroyed, which stops the thread and removes the socket or pipe.
class Listener {
 public:
  virtual ~Listener() = default;
};

// Listens at Address() (on Linux replacing the socket file a viewer that
// ended left behind). Call it only while holding the viewer lock. Each
// request that comes from our own user and asks for the contents is answered
// and then reported to `onRequest`, on the listener's thread. Null when it
// cannot listen (no address, or the name is taken by someone else).
std::unique_ptr<Listener> Listen(std::function<void()> onRequest);

}  // namespace velora::platform::help_channel
