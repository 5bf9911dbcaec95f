#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <poll.h>
#include <unistd.h>

#include "platform/Browser.h"
#include "platform/HelpChannel.h"
#include "platform/tests/TestEnv.h"

namespace velora::platform {
namespace {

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
  }
  std::string runtime;
};

TEST_F(HelpChannelTest, ARunningViewerIsAskedAndOnlyOneHoldsTheLock) {
  EXPECT_EQ(help_channel::SocketPath(), runtime + "/velora-help.socket");
  EXPECT_FALSE(help_channel::AskRunningViewer());  // nobody listens

  const int lock = help_channel::TakeViewerLock();
  ASSERT_GE(lock, 0);
  EXPECT_LT(help_channel::TakeViewerLock(), 0);  // a second viewer does not get it
  // A socket file left by a viewer that was killed is taken over.
  Write(help_channel::SocketPath(), "stale");
  const int listening = help_channel::Listen();
  ASSERT_GE(listening, 0);

  bool served = false;
  std::thread viewer([&] {
    pollfd p{listening, POLLIN, 0};
    if (::poll(&p, 1, 5000) == 1) served = help_channel::AcceptRequest(listening);
  });
  EXPECT_TRUE(help_channel::AskRunningViewer());
  viewer.join();
  EXPECT_TRUE(served);
  ::close(listening);
  ::close(lock);
  const int again = help_channel::TakeViewerLock();
  EXPECT_GE(again, 0);
  ::close(again);
}

TEST_F(HelpChannelTest, AFolderOthersCanEnterIsNotUsed) {
  std::filesystem::permissions(runtime, std::filesystem::perms::all);
  EXPECT_NE(help_channel::Folder(), runtime);
  EXPECT_EQ(help_channel::Folder().rfind("/tmp/velora-", 0), 0u);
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
