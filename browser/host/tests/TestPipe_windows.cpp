#include <fcntl.h>
#include <io.h>

#include "browser/host/tests/TestPipe.h"

namespace velora::host::testing {

bool MakePipe(int fds[2]) {
  // Bigger than any one frame of the tests, as a browser's pipe is.
  return ::_pipe(fds, 1 << 17, _O_BINARY | _O_NOINHERIT) == 0;
}

}  // namespace velora::host::testing
