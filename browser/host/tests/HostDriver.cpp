// Plays the browser for velora-native-host.exe in the Windows end-to-end
// test and its benchmark: starts the host as Chrome does (its standard input
// and output are pipes, the extension's origin its first argument) and
//   host-driver HOST INPUT OUTPUT ARGS...
//     writes the file INPUT to the host, closes its input, and writes all the
//     host wrote to the file OUTPUT. Status 0 when the output ended (the host
//     and everything it started have let go of the pipe) within 60 s, 3 when
//     it did not, 2 when the host could not be started.
//   host-driver --ping-rounds N HOST ARGS...
//     sends N pings, each after the answer to the one before, and prints the
//     round trips' median, mean, least and most in microseconds.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/windows/Process.h"
#include "platform/windows/Win32.h"

namespace {

using velora::platform::win::CommandLine;
using velora::platform::win::Wide;

struct Host {
  HANDLE process = nullptr;
  HANDLE in = nullptr;   // we write
  HANDLE out = nullptr;  // we read
};

bool Start(const std::string& exe, const std::vector<std::string>& args, Host& host) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE childIn = nullptr, childOut = nullptr;
  if (!::CreatePipe(&childIn, &host.in, &inherit, 0) || !::CreatePipe(&host.out, &childOut, &inherit, 0))
    return false;
  // Our ends stay ours.
  ::SetHandleInformation(host.in, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(host.out, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  std::vector<std::wstring> wide;
  for (const auto& a : args) wide.push_back(Wide(a));
  const std::wstring path = Wide(exe);
  std::wstring line = CommandLine(path, wide);
  PROCESS_INFORMATION info{};
  const bool started = ::CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, nullptr, &startup, &info) != 0;
  ::CloseHandle(childIn);
  ::CloseHandle(childOut);
  if (!started) return false;
  ::CloseHandle(info.hThread);
  host.process = info.hProcess;
  return true;
}

bool WriteAll(HANDLE h, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0;
    if (!::WriteFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n, nullptr))
      return false;
    done += n;
  }
  return true;
}

bool ReadExactly(HANDLE h, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD n = 0;
    if (!::ReadFile(h, buffer + done, static_cast<DWORD>(size - done), &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

struct Drain {
  HANDLE from;
  std::string bytes;
};

DWORD WINAPI DrainAll(void* context) {
  auto* drain = static_cast<Drain*>(context);
  char buffer[4096];
  DWORD n = 0;
  while (::ReadFile(drain->from, buffer, sizeof buffer, &n, nullptr) && n > 0) drain->bytes.append(buffer, n);
  return 0;
}

int Converse(const std::string& exe, const std::string& input, const std::string& output,
             const std::vector<std::string>& args) {
  std::ifstream in(input, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  Host host;
  if (!Start(exe, args, host)) {
    std::fprintf(stderr, "host-driver: %s cannot be started\n", exe.c_str());
    return 2;
  }
  Drain drain{host.out, {}};
  const HANDLE reader = ::CreateThread(nullptr, 0, DrainAll, &drain, 0, nullptr);
  WriteAll(host.in, bytes);
  ::CloseHandle(host.in);
  const bool ended = ::WaitForSingleObject(reader, 60000) == WAIT_OBJECT_0;
  DWORD status = 0;
  ::WaitForSingleObject(host.process, 10000);
  ::GetExitCodeProcess(host.process, &status);
  if (!ended) {
    std::fprintf(stderr, "host-driver: the host's output did not end\n");
    return 3;
  }
  std::ofstream(output, std::ios::binary) << drain.bytes;
  std::printf("host status %lu\n", static_cast<unsigned long>(status));
  return 0;
}

int PingRounds(int rounds, const std::string& exe, const std::vector<std::string>& args) {
  Host host;
  if (!Start(exe, args, host)) return 2;
  const std::string ping = R"({"action":"ping"})";
  std::string frame(4, '\0');
  const auto length = static_cast<std::uint32_t>(ping.size());
  std::memcpy(frame.data(), &length, 4);
  frame += ping;
  LARGE_INTEGER frequency, before, after;
  ::QueryPerformanceFrequency(&frequency);
  std::vector<double> micros;
  for (int i = 0; i < rounds; ++i) {
    ::QueryPerformanceCounter(&before);
    char header[4];
    std::uint32_t size = 0;
    if (!WriteAll(host.in, frame) || !ReadExactly(host.out, header, 4)) return 3;
    std::memcpy(&size, header, 4);
    std::string answer(size, '\0');
    if (!ReadExactly(host.out, answer.data(), size)) return 3;
    ::QueryPerformanceCounter(&after);
    micros.push_back(1e6 * static_cast<double>(after.QuadPart - before.QuadPart) / frequency.QuadPart);
  }
  ::CloseHandle(host.in);
  ::WaitForSingleObject(host.process, 10000);
  std::sort(micros.begin(), micros.end());
  double sum = 0;
  for (const double m : micros) sum += m;
  std::printf("ping round trips: %d, median %.0f us, mean %.0f us, least %.0f us, most %.0f us\n", rounds,
              micros[micros.size() / 2], sum / micros.size(), micros.front(), micros.back());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Arguments of this tool are ASCII paths and words; Wine passes them as they are.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 3 && args[0] == "--ping-rounds") {
    const int rounds = std::max(1, std::atoi(args[1].c_str()));
    return PingRounds(rounds, args[2], std::vector<std::string>(args.begin() + 3, args.end()));
  }
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: host-driver HOST INPUT OUTPUT ARGS... | --ping-rounds N HOST ARGS...\n");
    return 2;
  }
  return Converse(args[0], args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
}
