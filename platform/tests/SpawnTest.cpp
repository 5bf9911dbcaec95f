// Finding programs: only absolute folders of PATH are searched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/Spawn.h"
#include "platform/tests/TestEnv.h"

namespace velora::platform::spawn {
namespace {

class SpawnTest : public test::TempHomeTest {};

// An unset or empty PATH falls back to the three default folders, but a PATH that is set and holds
// no absolute folder, as ":", gives an empty search path; empty and relative entries are dropped.
TEST_F(SpawnTest, SearchPathKeepsOnlyAbsoluteFolders) {
  const struct {
    const char* path;  // nullptr: unset
    const char* kept;
  } cases[] = {
      {nullptr, "/usr/local/bin:/usr/bin:/bin"}, {"", "/usr/local/bin:/usr/bin:/bin"},
      {"/usr/bin:/bin", "/usr/bin:/bin"},        {":/usr/bin::/bin:", "/usr/bin:/bin"},
      {".:bin:./x:~/bin:/opt/b", "/opt/b"},      {":", ""},
  };
  for (const auto& c : cases) {
    if (c.path != nullptr) {
      env.Set("PATH", c.path);
    } else {
      env.Unset("PATH");
    }
    EXPECT_EQ(SearchPath(), c.kept) << (c.path != nullptr ? c.path : "(unset)");
  }
}

TEST_F(SpawnTest, ProgramsAreFoundAndStartedOnlyByAbsolutePaths) {
  const std::string bin = root + "/bin";
  Write(bin + "/tool", "#!/bin/sh\nexit 0\n");
  Write(root + "/tool", "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(bin + "/tool", std::filesystem::perms(0755));
  std::filesystem::permissions(root + "/tool", std::filesystem::perms(0755));
  // With the working folder at root, "." and "bin" would reach both scripts, so a hit can only
  // come from the absolute entry.
  ASSERT_EQ(::chdir(root.c_str()), 0);
  env.Set("PATH", ":.:bin:" + bin);
  EXPECT_EQ(FindOnPath("tool"), bin + "/tool");
  env.Set("PATH", ":.:bin");
  EXPECT_EQ(FindOnPath("tool"), "");
  // Names with a slash that are not absolute are refused, and Start returns -ENOENT for a bare or
  // relative name instead of running it.
  EXPECT_EQ(FindOnPath("./tool"), "");
  EXPECT_EQ(FindOnPath("bin/tool"), "");
  EXPECT_EQ(FindOnPath(root + "/tool"), root + "/tool");
  EXPECT_EQ(Start({"tool"}, true, true), -ENOENT);
  EXPECT_EQ(Start({"./tool"}, false, true), -ENOENT);
  // Leaves root before TearDown deletes it.
  ASSERT_EQ(::chdir("/"), 0);
}

}  // namespace
}  // namespace velora::platform::spawn
