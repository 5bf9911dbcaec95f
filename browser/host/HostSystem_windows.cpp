// velora-native-host on Windows: a console program that the browser starts
// with pipes for its standard streams (platform/windows/Streams.h), and
// starts ZivavovUri.exe with CreateProcessW.
#include <cerrno>

#include "browser/host/HostSystem.h"
#include "browser/host/NativeHost.h"
#include "platform/windows/Streams.h"

namespace velora::host {

namespace sys {

ReadResult ReadSome(int fd, char* buffer, std::size_t size, std::chrono::milliseconds idle,
                    std::size_t& got) {
  switch (platform::win::ReadWithin(fd, buffer, size, idle, got)) {
    case platform::win::StreamRead::Data:
      return ReadResult::Data;
    case platform::win::StreamRead::End:
      return ReadResult::End;
    case platform::win::StreamRead::TimedOut:
      return ReadResult::TimedOut;
    case platform::win::StreamRead::Failed:
      break;
  }
  return ReadResult::Failed;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  return platform::win::WriteAllTo(fd, data, size);
}

void ReapEnded() {
  // A started program's handles are closed at once; nothing waits to be reaped.
}

void PrepareStdio() {
  platform::win::UseBinaryStdio();
}

}  // namespace sys

int StartDetached(const std::string& path, const std::vector<std::string>& args) {
  const std::uint32_t error = platform::win::StartDetachedProgram(path, args);
  // The system's codes as the C library's, for the answer's wording.
  switch (error) {
    case 0:
      return 0;
    case 2:    // ERROR_FILE_NOT_FOUND
    case 3:    // ERROR_PATH_NOT_FOUND
    case 123:  // ERROR_INVALID_NAME
      return ENOENT;
    case 5:  // ERROR_ACCESS_DENIED
      return EACCES;
    case 8:   // ERROR_NOT_ENOUGH_MEMORY
    case 14:  // ERROR_OUTOFMEMORY
      return ENOMEM;
    case 193:  // ERROR_BAD_EXE_FORMAT
    case 216:  // ERROR_EXE_MACHINE_TYPE_MISMATCH
      return ENOEXEC;
    default:
      return EIO;
  }
}

}  // namespace velora::host
