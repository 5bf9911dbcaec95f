#include <gtest/gtest.h>
// clang-format off
#include <windows.h>  // before the SDK headers that build on it
#include <aclapi.h>
// clang-format on

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/HelpChannel.h"
#include "platform/windows/Win32.h"

namespace velora::platform::help_channel {
namespace {

bool WaitUntil(const std::atomic<int>& count, int wanted) {
  for (int i = 0; i < 250 && count < wanted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return count >= wanted;
}

// A client that asks its own question on the viewer's pipe and says what
// came back (empty when nothing did within five seconds).
std::string Ask(const std::string& question) {
  const HANDLE pipe = ::CreateFileW(win::Wide(Address()).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return "(no pipe)";
  const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  OVERLAPPED o{};
  o.hEvent = event;
  DWORD n = 0;
  if (!::WriteFile(pipe, question.data(), static_cast<DWORD>(question.size()), nullptr, &o) &&
      ::GetLastError() == ERROR_IO_PENDING)
    ::GetOverlappedResult(pipe, &o, &n, TRUE);
  std::string answer;
  char buffer[16];
  for (;;) {
    ::ResetEvent(event);
    o = OVERLAPPED{};
    o.hEvent = event;
    if (!::ReadFile(pipe, buffer, sizeof buffer, nullptr, &o) && ::GetLastError() != ERROR_IO_PENDING) break;
    if (::WaitForSingleObject(event, 5000) != WAIT_OBJECT_0) {
      ::CancelIoEx(pipe, &o);
      ::GetOverlappedResult(pipe, &o, &n, TRUE);
      break;
    }
    if (!::GetOverlappedResult(pipe, &o, &n, FALSE) || n == 0) break;
    answer.append(buffer, n);
  }
  ::CloseHandle(event);
  ::CloseHandle(pipe);
  return answer;
}

TEST(HelpChannel, ThePipeIsTheUsersAndTheSessions) {
  const std::string address = Address();
  DWORD session = 0;
  ASSERT_TRUE(::ProcessIdToSessionId(::GetCurrentProcessId(), &session));
  EXPECT_EQ(address.rfind("\\\\.\\pipe\\velora-help-S-1-", 0), 0u) << address;
  EXPECT_EQ(address.substr(address.rfind('-') + 1), std::to_string(session)) << address;
  EXPECT_NE(LockPath().find("\\ZivavovUri\\velora-help.lock"), std::string::npos) << LockPath();
}

TEST(HelpChannel, OneViewerListensAndAnswersEveryHelpPress) {
  EXPECT_FALSE(AskRunningViewer());  // nobody listens

  auto lock = TakeViewerLock();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(TakeViewerLock(), nullptr);  // a second viewer does not get it
  std::atomic<int> served{0};
  auto listener = Listen([&served] { ++served; });
  ASSERT_NE(listener, nullptr);
  EXPECT_EQ(Listen([] {}), nullptr);  // the name is taken: no second instance

  for (int press = 1; press <= 2; ++press) {
    EXPECT_TRUE(AskRunningViewer());
    EXPECT_TRUE(WaitUntil(served, press));
  }
  // Anything but the one question gets no answer and is not reported, and
  // the viewer goes on serving.
  EXPECT_EQ(Ask("open C:\\x.exe\n"), "");
  EXPECT_TRUE(AskRunningViewer());
  EXPECT_TRUE(WaitUntil(served, 3));
  EXPECT_EQ(served, 3);

  // The viewer ends: the pipe goes, and the lock is free again.
  listener.reset();
  EXPECT_FALSE(AskRunningViewer());
  lock.reset();
  EXPECT_NE(TakeViewerLock(), nullptr);
}

// The pipe's DACL names our user and no one else.
TEST(HelpChannel, OnlyOurUserMayOpenThePipe) {
  const auto lock = TakeViewerLock();
  ASSERT_NE(lock, nullptr);
  const auto listener = Listen([] {});
  ASSERT_NE(listener, nullptr);
  const HANDLE pipe = ::CreateFileW(win::Wide(Address()).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(::GetSecurityInfo(pipe, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  ::CloseHandle(pipe);
  ASSERT_NE(dacl, nullptr);  // a null DACL would admit everyone
  ASSERT_EQ(dacl->AceCount, 1);
  void* ace = nullptr;
  ASSERT_TRUE(::GetAce(dacl, 0, &ace));
  auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
  EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);

  HANDLE token = nullptr;
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
  alignas(TOKEN_USER) BYTE user[256];
  DWORD size = 0;
  ASSERT_TRUE(::GetTokenInformation(token, TokenUser, user, sizeof user, &size));
  ::CloseHandle(token);
  EXPECT_TRUE(::EqualSid(&allowed->SidStart, reinterpret_cast<TOKEN_USER*>(user)->User.Sid));
  ::LocalFree(descriptor);
}

// Someone makes the pipe's name first, open to everyone and to any number of
// instances. The viewer does not join it, and a Help press that reaches it
// gets no answer and is not kept waiting long.
TEST(HelpChannel, APipeSomeoneElseMadeFirstIsNeverJoined) {
  const HANDLE squatter =
      ::CreateNamedPipeW(win::Wide(Address()).c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                         PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 64, 64, 0, nullptr);
  ASSERT_NE(squatter, INVALID_HANDLE_VALUE);
  // It takes a connection and never says a word.
  const HANDLE connected = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  OVERLAPPED o{};
  o.hEvent = connected;
  ::ConnectNamedPipe(squatter, &o);

  const auto lock = TakeViewerLock();
  ASSERT_NE(lock, nullptr);
  std::atomic<int> served{0};
  EXPECT_EQ(Listen([&served] { ++served; }), nullptr);

  EXPECT_FALSE(AskRunningViewer());  // gives up on the silent squatter
  EXPECT_EQ(served, 0);

  EXPECT_EQ(::WaitForSingleObject(connected, 0), WAIT_OBJECT_0);  // it was the squatter that was asked

  DWORD n = 0;
  ::CancelIoEx(squatter, &o);
  ::GetOverlappedResult(squatter, &o, &n, TRUE);
  ::CloseHandle(squatter);
  ::CloseHandle(connected);
}

}  // namespace
}  // namespace velora::platform::help_channel
