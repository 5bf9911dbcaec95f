// Whole-file reads and atomic, locked replacement: the one way every file the
// program keeps (options file, registry store, desktop launchers) is read and
// written, so a crash or a full disk never leaves a cut file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace velora::platform::files {

enum class ReadResult { Ok, Missing, Failed };

// Reads a regular file whole. A pipe or device at the path never blocks and
// counts as Failed, as does a folder; errno tells why (ENOENT when Missing).
// `info`, when given, receives the file's status on Ok.
ReadResult ReadRegularFile(const std::string& path, std::string& out, struct stat* info = nullptr);

// The folder part of a path ("." for a bare name, "/" for the root).
std::string FolderOf(const std::string& path);

// An exclusive advisory lock (flock) on a folder, held until destruction. The
// folder is locked rather than the file: the file's inode changes with every
// replacement, the folder exists for every reader and writer, and no lock file
// is left behind.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // 0 when the lock is held, else the errno of the failure.
  int Error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// Puts `content` in place of `path` atomically: a hidden temporary file in the
// same folder, given `mode` (and, when `previous` is given and we may, the
// previous owner), written, fsynced, renamed over path, then the folder
// fsynced. Returns 0 or an errno; on failure path is untouched and no
// temporary file is left.
int ReplaceAtomically(const std::string& path, std::string_view content, mode_t mode,
                      const struct stat* previous = nullptr);

// Removes the temporary files that ReplaceAtomically leaves for `path` when
// its writer is killed mid-write: regular files of exactly its naming, last
// changed more than `minAgeSeconds` ago. Call it while holding the folder's
// lock, so that no live writer's file is taken. Returns how many went.
int RemoveStaleTemporaries(const std::string& path, long minAgeSeconds);

}  // namespace velora::platform::files
