// What a write must survive: no rights, a full disk, a second copy of the
// program writing at the same time, and being killed half-way.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>

#include <gtest/gtest.h>

#include "storage/IniText.h"
#include "storage/Profile.h"
#include "storage/tests/TempDir.h"

namespace velora::storage {
namespace {

using testing::TempDirTest;

class FileSafety : public TempDirTest {
 protected:
  // Runs `body` in a child process and returns its exit status (-1 when it
  // did not exit normally).
  template <typename Body>
  static int InChild(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string Key(int writer, int i) { return "w" + std::to_string(writer) + "k" + std::to_string(i); }
};

TEST_F(FileSafety, AFolderThatCannotBeWrittenFailsAndKeepsTheFile) {
  const std::string path = PathOf("o.ini");
  WriteAll(path, "[S]\nk=old\n");
  // A path below a regular file fails for everyone, root included.
  EXPECT_EQ(WriteProfileString("S", "k", "v", path + "/x.ini"), 0);

  if (::geteuid() == 0) GTEST_SKIP() << "folder modes do not stop root; the path below a file stood in for them";
  ::chmod(dir_.c_str(), 0555);
  EXPECT_EQ(WriteProfileString("S", "k", "new", path), 0);
  EXPECT_EQ(WriteProfileString("S", "other", "new", PathOf("fresh.ini")), 0);
  ::chmod(dir_.c_str(), 0755);
  EXPECT_EQ(ReadAll(path), "[S]\nk=old\n");
  // A file the user made read-only is not replaced either.
  ::chmod(path.c_str(), 0444);
  EXPECT_EQ(WriteProfileString("S", "k", "new", path), 0);
  EXPECT_EQ(ReadAll(path), "[S]\nk=old\n");
}

TEST_F(FileSafety, AFullDiskFailsAndLeavesTheOldFileWhole) {
  const std::string path = PathOf("o.ini");
  const std::string old = "[S]\nk=" + std::string(2000, 'o') + "\n";
  WriteAll(path, old);
  const int status = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};  // any file past 1 KiB is "disk full"
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return WriteProfileString("S", "k2", "new", path) == 0 ? 0 : 1;
  });
  EXPECT_EQ(status, 0) << "the write should have reported failure";
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(FileCount(), 1u) << "temporary file left behind";
}

TEST_F(FileSafety, TwoWritersAtOnceLoseNothing) {
  constexpr int kKeys = 500;
  const std::string path = PathOf("o.ini");
  pid_t pids[2];
  for (int w = 0; w < 2; ++w) {
    pids[w] = ::fork();
    if (pids[w] == 0) {
      int failures = 0;
      for (int i = 0; i < kKeys; ++i) failures += WriteProfileString("S", Key(w, i), std::to_string(i), path) == 0;
      ::_exit(failures == 0 ? 0 : 1);
    }
  }
  for (const pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string text = ReadAll(path);
  EXPECT_EQ(ini::ListKeys(text, "S").size(), 2u * kKeys);
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < kKeys; ++i) EXPECT_EQ(ini::ReadKey(text, "S", Key(w, i)), std::to_string(i)) << Key(w, i);
  }
}

TEST_F(FileSafety, KilledMidWriteLeavesAWholeFileWithEveryFinishedKey) {
  const std::string path = PathOf("o.ini");
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    for (int i = 0;; ++i) {
      // A long value makes each rewrite long enough to be caught in the middle.
      if (WriteProfileString("S", Key(0, i), std::string(200, 'v'), path) == 0) ::_exit(1);
      if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(1);
    }
  }
  ::close(pipeFds[1]);
  int last = -1;
  int done = 0;
  while (done < 300 && ::read(pipeFds[0], &done, sizeof done) == sizeof done) last = done;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  while (::read(pipeFds[0], &done, sizeof done) == sizeof done) last = done;
  ::close(pipeFds[0]);

  ASSERT_GE(last, 299);
  const std::string text = ReadAll(path);
  const auto keys = ini::ListKeys(text, "S");
  ASSERT_GE(keys.size(), static_cast<std::size_t>(last + 1));
  for (int i = 0; i <= last; ++i) EXPECT_EQ(ini::ReadKey(text, "S", Key(0, i)), std::string(200, 'v')) << i;
  // The file ends where a whole line ends: nothing was cut.
  EXPECT_EQ(text.back(), '\n');
  // Further writes go on as usual.
  EXPECT_NE(WriteProfileString("S", "after", "1", path), 0);
}

// A writer killed mid-write leaves its temporary file. The next write removes
// those of its own naming that are older than a minute, and nothing else.
TEST_F(FileSafety, AWriteRemovesLeftoverTemporaryFilesOlderThanAMinute) {
  const std::string path = PathOf("options.ini");
  WriteAll(path, "[Global]\nLocation=1\n");
  struct Entry {
    const char* name;
    enum { File, Folder, Link } kind;
    int ageSeconds;
    bool removed;
  };
  const Entry entries[] = {
      {".options.ini.tmp-aB3xYz", Entry::File, 3600, true},    // empty leftover
      {".options.ini.tmp-Q1w2E3", Entry::File, 61 + 60, true}, // full copy
      {".options.ini.tmp-fresh1", Entry::File, 5, false},      // a live writer's, maybe
      {".options.ini.tmp-toolong", Entry::File, 3600, false},  // not the naming
      {".other.ini.tmp-aB3xYz", Entry::File, 3600, false},     // another file's
      {"options.ini.tmp-aB3xYz", Entry::File, 3600, false},    // not hidden
      {".options.ini.tmp-dir123", Entry::Folder, 3600, false},
      {".options.ini.tmp-link12", Entry::Link, 3600, false},
  };
  const std::string outside = PathOf("outside.txt");
  WriteAll(outside, "keep");
  for (const Entry& e : entries) {
    const std::string p = PathOf(e.name);
    if (e.kind == Entry::File) WriteAll(p, e.ageSeconds > 100 ? "[Global]\nLocation=1\n" : "");
    if (e.kind == Entry::Folder) {
      ASSERT_EQ(::mkdir(p.c_str(), 0700), 0);
    }
    if (e.kind == Entry::Link) {
      ASSERT_EQ(::symlink(outside.c_str(), p.c_str()), 0);
    }
    const struct timespec times[2] = {{::time(nullptr) - e.ageSeconds, 0}, {::time(nullptr) - e.ageSeconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << e.name;
  }

  ASSERT_NE(WriteProfileString("Global", "LocationIDX", "0", path), 0);
  for (const Entry& e : entries) {
    struct stat st {};
    EXPECT_EQ(::lstat(PathOf(e.name).c_str(), &st) != 0, e.removed) << e.name;
  }
  EXPECT_EQ(ReadAll(outside), "keep");
  EXPECT_EQ(ReadAll(path), "[Global]\nLocation=1\nLocationIDX=0\n");
}

}  // namespace
}  // namespace velora::storage
