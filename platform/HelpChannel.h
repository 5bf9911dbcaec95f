// The one help viewer per user. A running viewer listens on a local socket in
// a folder only its user can enter; a Help button first asks it to show its
// contents and come to the front, and starts a viewer only when none answers.
// A lock held for the viewer's life decides which of two viewers started at
// once keeps running.
//
// The conversation is one line each way: "contents\n" asked, "ok\n" answered.
// The viewer takes nothing else from the socket (no file name, no address).
#pragma once

#include <string>

namespace velora::platform::help_channel {

// The first that is a real folder of ours with mode 0700 (checked with
// lstat, after making it when missing): $XDG_RUNTIME_DIR; $TMPDIR (else
// /tmp) + "/velora-UID"; the cache folder ($XDG_CACHE_HOME, else ~/.cache) +
// "/velora-help". Another user who takes the shared one first only moves us
// to the cache folder. Empty when none holds.
std::string Folder();
std::string SocketPath();  // Folder() + "/velora-help.socket", or ""
std::string LockPath();    // Folder() + "/velora-help.lock", or ""

inline constexpr const char* kAskContents = "contents\n";
inline constexpr const char* kAnswerOk = "ok\n";

// Asks the running viewer to show its contents in front. True when a viewer
// answered; never blocks for more than about two seconds.
bool AskRunningViewer();

// Takes the viewer lock without waiting: a descriptor to keep open for as
// long as the viewer runs, or -1 when another viewer holds it. With no
// folder at all there is no one to share with: a descriptor all the same, so
// that the viewer shows itself without waiting for another.
int TakeViewerLock();

// Listens on SocketPath(), replacing the socket file a viewer that ended left
// behind. Call it only while holding the viewer lock. The listening
// descriptor (non-blocking), or -1.
int Listen();

// Takes one waiting connection: true when it came from our own user and
// asked for the contents, which is then answered. Never waits for more than
// about two seconds for the question.
bool AcceptRequest(int listenFd);

// True when the peer of a connected local socket runs as our own user.
bool PeerIsOurUser(int socketFd);

}  // namespace velora::platform::help_channel
