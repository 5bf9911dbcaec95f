// The host on Linux: how `open` starts the program (no shell, a session of
// its own, stdio on /dev/null and none of the host's other descriptors), and
// names in an options file that is not UTF-8.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "browser/host/Json.h"
#include "browser/host/NativeHost.h"
#include "platform/testing/Fakes.h"
#include "browser/host/tests/HostTestSupport.h"
#include "storage/tests/TempDir.h"

namespace velora::host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using StartDetachedTest = testing::TempFolder;
using ListTest = testing::TempFolder;

// A name that is not UTF-8 is shown repaired; an id that is not could not be
// asked for again.
TEST_F(ListTest, RepairsNamesThatAreNotUtf8AndLeavesOutSuchIds) {
  const auto [bad, unreachable] = testing::ListOverAFileThatIsNotUtf8(root);
  EXPECT_EQ(bad, "{\"ok\":true,\"searches\":[{\"name\":\"Bad \xEF\xBF\xBD name\",\"id\":\"12\"}]}");
  EXPECT_EQ(unreachable, R"({"ok":true,"searches":[]})");
}

TEST_F(StartDetachedTest, NoShellOwnSessionStdioOnDevNullNoOtherDescriptors) {
  fs::copy_file(VELORA_RECORD_START, root + "/ZivavovUri");
  fs::permissions(root + "/ZivavovUri", fs::perms::owner_all);
  const std::string record = root + "/record";
  ASSERT_EQ(::setenv("VELORA_RECORD", record.c_str(), 1), 0);
  // A descriptor of ours that the program must not get (as the browser's
  // pipes are ours).
  const int leak = ::dup(2);

  platform::testing::FakeShellFactory shells;
  HostSetup setup;
  setup.programFolder = root + "/";
  setup.shells = &shells;
  const std::string marker = root + "/injected";
  const std::string phrase = "-sk9 1; touch " + marker + " $(touch " + marker + ")|`id`";
  EXPECT_EQ(HandleMessage(R"({"action":"open","phrase":")" + phrase + R"("})", setup), R"({"ok":true})");

  // The host does not wait; the record appears when the program has run.
  for (int i = 0; i < 1000 && !fs::exists(record); ++i) std::this_thread::sleep_for(10ms);
  ::close(leak);
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  ASSERT_TRUE(fs::exists(record));
  EXPECT_EQ(ReadAll(record), "arg=--phrase\narg=" + phrase +
                                 "\n"
                                 "fd=0:/dev/null\nfd=1:/dev/null\nfd=2:/dev/null\n"
                                 "session=1\n");
  EXPECT_FALSE(fs::exists(marker));
  ::unsetenv("VELORA_RECORD");
}

TEST_F(StartDetachedTest, AMissingProgramIsReported) {
  EXPECT_EQ(StartDetached(root + "/ZivavovUri", {}), ENOENT);
}

}  // namespace
}  // namespace velora::host
