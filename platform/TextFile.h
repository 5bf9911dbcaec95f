// Reading a text file whole and rewriting it under a lock, atomically: what
// the profile functions need of the system, the same on every system.
//
// UpdateTextFile holds an exclusive lock for the whole read-modify-write, so
// two running copies of the program never lose each other's changes. The new
// text goes to a temporary file in the same folder, is flushed to the disk
// and then takes the file's place in one step, so a crash or a full disk never
// leaves a cut file. On failure the file is left as it was and no temporary
// file stays behind.
//
// Linux: the folder is locked (flock), a symlink's target is replaced and the
// file keeps its mode. Windows: a lock file beside the file, "NAME.lock", is
// locked (LockFileEx), and the file is replaced with ReplaceFileW (which keeps
// its attributes and security) or MoveFileExW. Files written by the earlier
// Windows program are in the ANSI code page: on Windows a file that is not
// valid UTF-8 is read as Windows-1252, and so rewritten as UTF-8.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velora::platform::files {

// The file's text; false, with `out` empty, when it cannot be read as a
// regular file (missing, a folder, a pipe, no rights). Never blocks.
bool ReadTextFile(const std::string& path, std::string& out);

enum class Update { Written, Unchanged, Failed };

// `change` receives the current text ("" for a missing file) and returns the
// new text, or nullopt to leave the file as it is. A file that exists but
// cannot be read, or that the user may not write, is not touched (Failed).
Update UpdateTextFile(const std::string& path,
                      const std::function<std::optional<std::string>(const std::string& current)>& change);

}  // namespace velora::platform::files
