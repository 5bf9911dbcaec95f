// The help viewer's channel on Windows: not shared between viewers yet. No
// viewer is ever asked, and each viewer keeps a lock of its own (a handle to
// the null device), so every Help button starts a viewer that shows itself.
#include "platform/HelpChannel.h"

#include <fcntl.h>
#include <io.h>

namespace velora::platform::help_channel {

std::string Folder() {
  return {};
}

std::string SocketPath() {
  return {};
}

std::string LockPath() {
  return {};
}

bool AskRunningViewer() {
  return false;
}

int TakeViewerLock() {
  return ::_open("NUL", _O_RDONLY);
}

int Listen() {
  return -1;
}

bool AcceptRequest(int) {
  return false;
}

bool PeerIsOurUser(int) {
  return false;
}

}  // namespace velora::platform::help_channel
