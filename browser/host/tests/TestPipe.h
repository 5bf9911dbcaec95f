// An anonymous pipe as two C runtime descriptors (read end first), in binary
// mode, for the host's framing tests on every system.
#pragma once

namespace velora::host::testing {

bool MakePipe(int fds[2]);

}  // namespace velora::host::testing
