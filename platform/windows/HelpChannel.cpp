// The help viewer's channel on Windows: a named pipe per user and session.
//
// The pipe is made as the first instance of its name (a name someone else
// made first is never joined) and the only one, for local clients, with a
// DACL that admits our user alone; each end still asks the system which
// process is at the other end and checks that it runs as our user. The lock
// is a LockFileEx lock on a file in our LocalAppData folder rather than a
// named mutex: no one else can make a file there first, while anyone in the
// session can make a mutex of a known name before us.
#include "platform/HelpChannel.h"

// clang-format off
#include <windows.h>  // before the SDK headers that build on it
#include <sddl.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/windows/Win32.h"

namespace velora::platform::help_channel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(2);
constexpr DWORD kBufferSize = 64;

class Handle {
 public:
  explicit Handle(HANDLE h = nullptr) : h_(h) {}
  ~Handle() {
    if (ok()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  HANDLE release() { return std::exchange(h_, nullptr); }

 private:
  HANDLE h_;
};

// The user a process runs as (its token's user SID); empty when the system
// does not say.
std::vector<BYTE> UserSid(HANDLE process) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  const Handle owned(token);
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<BYTE> buffer(size);
  if (!::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
  const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
  if (!::IsValidSid(sid)) return {};
  std::vector<BYTE> copy(::GetLengthSid(sid));
  if (!::CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid)) return {};
  return copy;
}

std::vector<BYTE> OurSid() {
  return UserSid(::GetCurrentProcess());
}

// True when process `pid` runs as our user. A process we may not even ask
// is someone else's.
bool ProcessIsOurUser(ULONG pid) {
  if (pid == 0) return false;
  const Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process.ok()) return false;
  std::vector<BYTE> theirs = UserSid(process.get());
  std::vector<BYTE> ours = OurSid();
  return !theirs.empty() && !ours.empty() && ::EqualSid(theirs.data(), ours.data());
}

DWORD MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<DWORD>(std::max<long long>(0, left));
}

// One read or write on a pipe opened for overlapped use, given up at
// `deadline` or when `stop` (if any) is set. `done` gets the bytes moved.
bool Transfer(HANDLE pipe, bool writing, void* buffer, DWORD size, DWORD& done, Clock::time_point deadline,
              HANDLE stop = nullptr) {
  done = 0;
  const Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event.ok()) return false;
  OVERLAPPED o{};
  o.hEvent = event.get();
  const BOOL started =
      writing ? ::WriteFile(pipe, buffer, size, nullptr, &o) : ::ReadFile(pipe, buffer, size, nullptr, &o);
  if (!started && ::GetLastError() != ERROR_IO_PENDING) return false;
  const HANDLE waits[2] = {event.get(), stop};
  const DWORD woke =
      ::WaitForMultipleObjects(stop != nullptr ? 2 : 1, waits, FALSE, MillisecondsLeft(deadline));
  if (woke != WAIT_OBJECT_0) {
    ::CancelIoEx(pipe, &o);
    ::GetOverlappedResult(pipe, &o, &done, TRUE);  // the buffer is ours again
    done = 0;
    return false;
  }
  return ::GetOverlappedResult(pipe, &o, &done, FALSE) != 0;
}

// Reads until `want` bytes came, the other end closed, or the deadline.
std::string ReadUpTo(HANDLE pipe, std::size_t want, Clock::time_point deadline, HANDLE stop = nullptr) {
  std::string got;
  char buffer[16];
  while (got.size() < want) {
    DWORD n = 0;
    const DWORD asked = static_cast<DWORD>(std::min(sizeof buffer, want - got.size()));
    if (!Transfer(pipe, false, buffer, asked, n, deadline, stop) || n == 0) break;
    got.append(buffer, n);
  }
  return got;
}

bool WriteAll(HANDLE pipe, const char* text, Clock::time_point deadline, HANDLE stop = nullptr) {
  std::string left = text;
  while (!left.empty()) {
    DWORD n = 0;
    if (!Transfer(pipe, true, left.data(), static_cast<DWORD>(left.size()), n, deadline, stop) || n == 0)
      return false;
    left.erase(0, n);
  }
  return true;
}

// Serves one connected client: true when it runs as our user, asked for the
// contents and was answered.
bool ServeClient(HANDLE pipe, HANDLE stop) {
  ULONG pid = 0;
  if (!::GetNamedPipeClientProcessId(pipe, &pid) || !ProcessIsOurUser(pid)) return false;
  const auto deadline = Clock::now() + kTimeout;
  if (ReadUpTo(pipe, std::strlen(kAskContents), deadline, stop) != kAskContents) return false;
  if (!WriteAll(pipe, kAnswerOk, deadline, stop)) return false;
  // Disconnecting drops what the client has not read yet: wait for it to
  // close its end (it does once it has the answer).
  char rest[16];
  DWORD n = 0;
  while (Transfer(pipe, false, rest, sizeof rest, n, deadline, stop) && n > 0) {
  }
  return true;
}

class FileLock final : public ViewerLock {
 public:
  explicit FileLock(HANDLE file) : file_(file) {}

 private:
  Handle file_;  // closing it gives the lock up
};

// The pipe's one instance, connected to one client after another on a
// thread of its own; closing it removes the pipe.
class PipeListener final : public Listener {
 public:
  PipeListener(HANDLE pipe, HANDLE stop, std::function<void()> onRequest)
      : pipe_(pipe), stop_(stop), thread_([this, onRequest = std::move(onRequest)] { Serve(onRequest); }) {}
  ~PipeListener() override {
    ::SetEvent(stop_.get());
    thread_.join();
  }
  PipeListener(const PipeListener&) = delete;
  PipeListener& operator=(const PipeListener&) = delete;

 private:
  void Serve(const std::function<void()>& onRequest) {
    const Handle connected(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!connected.ok()) return;
    for (;;) {
      OVERLAPPED o{};
      o.hEvent = connected.get();
      ::ResetEvent(connected.get());
      bool ready = ::ConnectNamedPipe(pipe_.get(), &o) != 0;
      if (!ready) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_PIPE_CONNECTED) {
          ready = true;
        } else if (error == ERROR_IO_PENDING) {
          const HANDLE waits[2] = {stop_.get(), connected.get()};
          if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
            DWORD n = 0;
            ::CancelIoEx(pipe_.get(), &o);
            ::GetOverlappedResult(pipe_.get(), &o, &n, TRUE);
            return;
          }
          DWORD n = 0;
          ready = ::GetOverlappedResult(pipe_.get(), &o, &n, FALSE) != 0;
        } else if (error != ERROR_NO_DATA) {  // ERROR_NO_DATA: the client left already
          return;
        }
      }
      if (ready && ServeClient(pipe_.get(), stop_.get()) && onRequest) onRequest();
      ::DisconnectNamedPipe(pipe_.get());
      if (::WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0) return;
    }
  }

  Handle pipe_, stop_;
  std::thread thread_;  // last: it starts once the rest is there
};

}  // namespace

std::string Folder() {
  const std::string base = LocalAppDataFolder();
  if (base.empty()) return {};
  const std::string folder = base + "\\ZivavovUri";
  const std::wstring wide = win::Wide(folder);
  ::CreateDirectoryW(wide.c_str(), nullptr);  // fails harmlessly when it is there
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return {};
  return folder;
}

std::string LockPath() {
  const std::string folder = Folder();
  return folder.empty() ? folder : folder + "\\velora-help.lock";
}

std::string Address() {
  std::vector<BYTE> sid = OurSid();
  DWORD session = 0;
  LPWSTR text = nullptr;
  if (sid.empty() || !::ProcessIdToSessionId(::GetCurrentProcessId(), &session) ||
      !::ConvertSidToStringSidW(sid.data(), &text))
    return {};
  const std::string sidText = win::Utf8(text);
  ::LocalFree(text);
  return "\\\\.\\pipe\\velora-help-" + sidText + "-" + std::to_string(session);
}

bool AskRunningViewer() {
  const std::string name = Address();
  if (name.empty()) return false;
  const std::wstring wide = win::Wide(name);
  const auto deadline = Clock::now() + kTimeout;
  HANDLE opened = INVALID_HANDLE_VALUE;
  for (;;) {
    // Identification only: a server of that name may learn who asks, never
    // act as us.
    opened = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (opened != INVALID_HANDLE_VALUE) break;
    // Nobody listens (no such pipe) answers at once; a viewer busy with
    // another Help press is waited for.
    if (::GetLastError() != ERROR_PIPE_BUSY || MillisecondsLeft(deadline) == 0) return false;
    if (!::WaitNamedPipeW(wide.c_str(), std::max<DWORD>(1, MillisecondsLeft(deadline)))) ::Sleep(10);
  }
  const Handle pipe(opened);
  ULONG pid = 0;
  if (!::GetNamedPipeServerProcessId(pipe.get(), &pid) || !ProcessIsOurUser(pid)) return false;
  if (!WriteAll(pipe.get(), kAskContents, deadline)) return false;
  return ReadUpTo(pipe.get(), std::strlen(kAnswerOk), deadline) == kAnswerOk;
}

std::unique_ptr<ViewerLock> TakeViewerLock() {
  const std::string path = LockPath();
  // No folder to meet in: no other viewer can be found or waited for, so
  // this one runs on its own at once.
  if (path.empty()) return std::make_unique<FileLock>(nullptr);
  Handle file(::CreateFileW(win::Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) return nullptr;
  OVERLAPPED whole{};
  if (!::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                    &whole))
    return nullptr;
  return std::make_unique<FileLock>(file.release());
}

std::unique_ptr<Listener> Listen(std::function<void()> onRequest) {
  const std::string name = Address();
  std::vector<BYTE> sid = OurSid();
  if (name.empty() || sid.empty()) return nullptr;
  // A DACL with one entry: our user, and so no one else, may open the pipe
  // or add an instance to it.
  const DWORD aclSize =
      static_cast<DWORD>(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + sid.size());
  std::vector<BYTE> aclBuffer(aclSize);
  auto* acl = reinterpret_cast<PACL>(aclBuffer.data());
  SECURITY_DESCRIPTOR descriptor{};
  if (!::InitializeAcl(acl, aclSize, ACL_REVISION) ||
      !::AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid.data()) ||
      !::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE))
    return nullptr;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  // The first instance or none: a pipe of this name someone made before us
  // is left alone, and no one can add an instance to ours.
  Handle pipe(::CreateNamedPipeW(win::Wide(name).c_str(),
                                 PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                 1, kBufferSize, kBufferSize, 0, &attributes));
  if (!pipe.ok()) return nullptr;
  // Ours must be the one instance there is. Windows refuses a name taken
  // before us already; Wine (8.0) ignores FILE_FLAG_FIRST_PIPE_INSTANCE and
  // adds our instance to someone else's pipe, which this finds.
  DWORD instances = 0;
  DWORD maxInstances = 0;
  if (!::GetNamedPipeHandleStateW(pipe.get(), nullptr, &instances, nullptr, nullptr, nullptr, 0) ||
      !::GetNamedPipeInfo(pipe.get(), nullptr, nullptr, nullptr, &maxInstances) || instances != 1 ||
      maxInstances != 1)
    return nullptr;
  Handle stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stop.ok()) return nullptr;
  return std::make_unique<PipeListener>(pipe.release(), stop.release(), std::move(onRequest));
}

}  // namespace velora::platform::help_channel
