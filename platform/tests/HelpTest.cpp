#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <ostream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/Browser.h"
#include "platform/HelpChannel.h"
#include "platform/tests/TestEnv.h"

namespace velora::platform {
namespace {

int ConnectTo(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Each test gets a runtime folder of its own, so no viewer of the user's
// answers in its place.
class HelpChannelTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    runtime = root + "/run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    env.Set("XDG_RUNTIME_DIR", runtime);
    env.Set("TMPDIR", root + "/tmp");
    std::filesystem::create_directories(root + "/tmp");
  }
  // One viewer takes the lock and listens; a Help press asks it, and the
  // viewer hears of it.
  static void ExpectOneViewerIsAsked() {
    const auto lock = help_channel::TakeViewerLock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(help_channel::TakeViewerLock(), nullptr);
    std::promise<void> asked;
    const auto listener = help_channel::Listen([&asked] { asked.set_value(); });
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(help_channel::AskRunningViewer());
    EXPECT_EQ(asked.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
  }
  std::string runtime;
};

TEST_F(HelpChannelTest, ARunningViewerIsAskedAndOnlyOneHoldsTheLock) {
  EXPECT_EQ(help_channel::Address(), runtime + "/velora-help.socket");
  EXPECT_FALSE(help_channel::AskRunningViewer());  // nobody listens

  auto lock = help_channel::TakeViewerLock();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(help_channel::TakeViewerLock(), nullptr);  // a second viewer does not get it
  // A socket file left by a viewer that was killed is taken over.
  Write(help_channel::Address(), "stale");
  std::atomic<int> served{0};
  auto listener = help_channel::Listen([&served] { ++served; });
  ASSERT_NE(listener, nullptr);
  for (int press = 1; press <= 2; ++press) {
    EXPECT_TRUE(help_channel::AskRunningViewer());
    for (int i = 0; i < 100 && served < press; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(served, press);
  }

  // A peer that asks for anything else is not served, and does not stop the
  // viewer from serving the next one.
  {
    const int fd = ConnectTo(help_channel::Address());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "open /etc/passwd\n", 17), 17);
    char answer[8];
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    EXPECT_LE(::read(fd, answer, sizeof answer), 0);  // closed without an answer
    ::close(fd);
  }
  EXPECT_TRUE(help_channel::AskRunningViewer());

  // The viewer ends: its socket goes, nobody answers, and the lock is free.
  listener.reset();
  EXPECT_FALSE(std::filesystem::exists(help_channel::Address()));
  EXPECT_FALSE(help_channel::AskRunningViewer());
  lock.reset();
  EXPECT_NE(help_channel::TakeViewerLock(), nullptr);
}

TEST_F(HelpChannelTest, ARuntimeFolderOthersCanEnterIsNotUsed) {
  const std::string temporary = root + "/tmp/velora-" + std::to_string(::geteuid());
  for (const auto mode :
       {std::filesystem::perms::all, std::filesystem::perms(0750), std::filesystem::perms(0500)}) {
    std::filesystem::permissions(runtime, mode);
    EXPECT_EQ(help_channel::Folder(), temporary);
  }
  env.Unset("XDG_RUNTIME_DIR");
  EXPECT_EQ(help_channel::Folder(), temporary);
  EXPECT_EQ(std::filesystem::status(temporary).permissions(), std::filesystem::perms::owner_all);
}

// Another user takes our name in the shared temporary folder before us. The
// help then meets in our own cache folder, at once and with one viewer.
enum class Squat { OpenFolder, PrivateFolder, LinkToOurFolder, File };

bool Take(Squat squat, const std::string& path, const std::string& ours) {
  switch (squat) {
    case Squat::OpenFolder:
      return ::mkdir(path.c_str(), 0777) == 0 && ::chmod(path.c_str(), 0777) == 0;
    case Squat::PrivateFolder:
      return ::mkdir(path.c_str(), 0700) == 0;
    case Squat::LinkToOurFolder:
      return ::symlink(ours.c_str(), path.c_str()) == 0;
    case Squat::File:
      return ::close(::creat(path.c_str(), 0600)) == 0;
  }
  return false;
}

std::string SquatName(Squat squat) {
  constexpr const char* kNames[] = {"OpenFolder", "PrivateFolder", "LinkToOurFolder", "File"};
  return kNames[static_cast<int>(squat)];
}

void PrintTo(Squat squat, std::ostream* out) {
  *out << SquatName(squat);
}

class SquattedFolderTest : public HelpChannelTest, public ::testing::WithParamInterface<Squat> {};

TEST_P(SquattedFolderTest, TheCacheFolderIsUsedInstead) {
  if (::geteuid() != 0) GTEST_SKIP() << "taking a path as another user needs root";
  const std::string shared = SharedFolder();
  const std::string squatted = shared + "/velora-" + std::to_string(::geteuid());
  const std::string ours = root + "/ours";  // a private folder of ours, for a link to point at
  std::filesystem::create_directories(ours);
  std::filesystem::permissions(ours, std::filesystem::perms::owner_all);
  env.Unset("XDG_RUNTIME_DIR");
  env.Set("TMPDIR", shared);
  ASSERT_TRUE(AsAnotherUser([&] { return Take(GetParam(), squatted, ours); }));

  const std::string cache = home + "/.cache/velora-help";
  EXPECT_EQ(help_channel::Folder(), cache);
  EXPECT_EQ(std::filesystem::status(cache).permissions(), std::filesystem::perms::owner_all);
  ExpectOneViewerIsAsked();
  EXPECT_TRUE(std::filesystem::is_empty(ours));
}

INSTANTIATE_TEST_SUITE_P(Squats, SquattedFolderTest,
                         ::testing::Values(Squat::OpenFolder, Squat::PrivateFolder, Squat::LinkToOurFolder,
                                           Squat::File),
                         [](const auto& p) { return SquatName(p.param); });

TEST_F(HelpChannelTest, WithoutAnyFolderTheViewerRunsAtOnceOnItsOwn) {
  env.Unset("XDG_RUNTIME_DIR");
  const std::string file = root + "/tmp/velora-" + std::to_string(::geteuid());
  Write(file, "");
  env.Set("XDG_CACHE_HOME", file);  // neither folder can be had
  EXPECT_EQ(help_channel::Folder(), "");
  EXPECT_FALSE(help_channel::AskRunningViewer());
  EXPECT_NE(help_channel::TakeViewerLock(), nullptr);
  EXPECT_EQ(help_channel::Listen([] {}), nullptr);
}

TEST_F(HelpChannelTest, StartsTheViewerDetachedAndNeverFailsLoudly) {
  const std::string log = root + "/help.log";
  const std::string viewer = root + "/my prog/ZivavovUri";
  Write(viewer, "#!/bin/sh\nfor a in \"$@\"; do printf '<%s>' \"$a\" >> '" + log + "'; done\n");
  std::filesystem::permissions(viewer, std::filesystem::perms(0755));

  MakeLinuxHelp(viewer, root + "/my prog/")->ShowHelp();
  std::string calls;
  for (int i = 0; i < 100 && calls.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    calls = Read(log);
  }
  EXPECT_EQ(calls, "<--help-viewer><" + root + "/my prog/VeloHlp.HLP>");

  EXPECT_NO_THROW(MakeLinuxHelp(root + "/missing", root + "/")->ShowHelp());
  EXPECT_NO_THROW(MakeLinuxHelp("", "")->ShowHelp());
}

}  // namespace
}  // namespace velora::platform
