#include "platform/windows/Streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/windows/Process.h"
#include "platform/windows/Win32.h"

namespace velora::platform::win {

namespace {

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

}  // namespace

void UseBinaryStdio() {
  ::_setmode(0, _O_BINARY);
  ::_setmode(1, _O_BINARY);
}

StreamRead ReadWithin(int fd, char* buffer, std::size_t size, std::chrono::milliseconds idle,
                      std::size_t& got) {
  got = 0;
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return StreamRead::Failed;
  const DWORD type = ::GetFileType(handle);
  DWORD mode = 0;
  if (type == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode)) return StreamRead::End;
  DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
  if (type == FILE_TYPE_PIPE) {
    // Short pauses at first, so an answer follows a message at once; longer
    // ones while the browser is quiet, so an idle host costs next to nothing.
    const auto deadline = std::chrono::steady_clock::now() + idle;
    DWORD pause = 0;
    while (true) {
      DWORD available = 0;
      if (!::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) {
        const DWORD error = ::GetLastError();
        return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? StreamRead::End : StreamRead::Failed;
      }
      if (available > 0) {
        want = std::min(want, available);
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) return StreamRead::TimedOut;
      ::Sleep(pause);
      pause = std::min<DWORD>(pause + 1, 20);
    }
  }
  DWORD read = 0;
  if (!::ReadFile(handle, buffer, want, &read, nullptr)) {
    const DWORD error = ::GetLastError();
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? StreamRead::End : StreamRead::Failed;
  }
  if (read == 0) return StreamRead::End;
  got = read;
  return StreamRead::Data;
}

bool WriteAllTo(int fd, const char* data, std::size_t size) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false;
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
    if (!::WriteFile(handle, data, chunk, &written, nullptr)) return false;
    data += written;
    size -= written;
  }
  return true;
}

std::uint32_t StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments) {
  const std::wstring path = Wide(program);
  std::vector<std::wstring> wide;
  wide.reserve(arguments.size());
  for (const auto& a : arguments) wide.push_back(Wide(a));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  // The application name is given: the program is never searched for, and a
  // blank in its path cannot cut it. Handles are not inherited.
  const auto start = [&](DWORD flags) {
    std::wstring line = CommandLine(path, wide);
    return ::CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                            &startup, &process) != 0;
  };
  constexpr DWORD kDetached = DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP;
  bool started = start(kDetached | CREATE_BREAKAWAY_FROM_JOB);
  // A job that allows no breakaway refuses the flag; the program then lives
  // as long as the job does.
  if (!started && ::GetLastError() == ERROR_ACCESS_DENIED) started = start(kDetached);
  if (!started) return ::GetLastError();
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return 0;
}

}  // namespace velora::platform::win
