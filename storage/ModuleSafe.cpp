// The program folder: the one place the storage layer asks the platform where
// the executable is.
#include <string>

#include "platform/FileSystem.h"
#include "storage/OptionsFile.h"

namespace Module_Safe {

std::string ProgramFolder() {
  const std::string exe = velora::platform::ExecutablePath();
  const auto slash = exe.rfind('/');
  // Without a known executable the current folder is the best we can say.
  if (slash == std::string::npos) return "./";
  return exe.substr(0, slash + 1);
}

}  // namespace Module_Safe
