/*
 * Makes the test pipe with the POSIX pipe call: read end in fds[0], write end in fds[1].
 */
#include <unistd.h>

#include "browser/host/tests/TestPipe.h"

namespace velora::host::testing {

bool MakePipe(int fds[2]) {
  return ::pipe(fds) == 0;
}

}  // namespace velora::host::testing
