// What the profile functions keep of POSIX files: modes, symlinks, FIFOs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "storage/Profile.h"
#include "storage/tests/TempDir.h"

namespace velora::storage {
namespace {

using testing::ProfileWrite;

// With umask 027 a new file comes out 0640, which is 0666 masked. Writing through a symlink
// rewrites its target, keeps the link a link, and keeps the target's 0604 mode.
TEST_F(ProfileWrite, NewFileGetsTheUsualModeAndSymlinkTargetIsReplacedKeepingItsMode) {
  const std::string path = PathOf("plain.ini");
  const mode_t old = ::umask(027);
  ASSERT_NE(WriteProfileString("S", "k", "v", path), 0);
  ::umask(old);
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));

  const std::string target = PathOf("real.ini");
  WriteAll(target, "[S]\nk=1\n");
  ::chmod(target.c_str(), 0604);
  std::filesystem::create_symlink("real.ini", PathOf("link.ini"));
  ASSERT_NE(WriteProfileString("S", "k", "2", PathOf("link.ini")), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf("link.ini")));
  EXPECT_EQ(ReadAll(target), "[S]\nk=2\n");
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0604));
}

// Opening a FIFO for reading could block until a writer appears. Here the read falls back to the
// default "d", giving count 1, and the write is refused with 0.
TEST_F(ProfileWrite, AFifoAtThePathNeverHangs) {
  const std::string path = PathOf("fifo.ini");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::string buffer;
  EXPECT_EQ(ReadProfileString("S", "k", "d", buffer, 10, path), 1);
  EXPECT_EQ(WriteProfileString("S", "k", "v", path), 0);
}

}  // namespace
}  // namespace velora::storage
