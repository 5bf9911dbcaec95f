#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Browser.h"
#include "platform/tests/TestEnv.h"

namespace velora::platform {
namespace {

class HelpTest : public test::TempHomeTest {};

TEST_F(HelpTest, StartsTheViewerDetachedAndNeverFailsLoudly) {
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
