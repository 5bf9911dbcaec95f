// Stands in for ZivavovUri in the host's tests: writes what it was started
// with to the file named by VELORA_RECORD, one item a line:
//   arg=<each argument after argv[0]>
//   fd=<each open descriptor>:<what it is open on>
//   session=<1 when it leads its own session>
// then renames it into place, so a reader never sees half a record.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* record = std::getenv("VELORA_RECORD");
  if (record == nullptr) return 2;
  std::string text;
  for (int i = 1; i < argc; ++i) text += std::string("arg=") + argv[i] + "\n";
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    const int own = ::dirfd(fds);
    while (const dirent* entry = ::readdir(fds)) {
      if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
      char target[256] = {};
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      if (::readlink(link.c_str(), target, sizeof target - 1) < 0) target[0] = '?';
      text += std::string("fd=") + entry->d_name + ":" + target + "\n";
    }
    ::closedir(fds);
  }
  text += std::string("session=") + (::getsid(0) == ::getpid() ? "1" : "0") + "\n";
  const std::string temporary = std::string(record) + ".tmp";
  FILE* out = std::fopen(temporary.c_str(), "w");
  if (out == nullptr) return 2;
  std::fputs(text.c_str(), out);
  std::fclose(out);
  return std::rename(temporary.c_str(), record) == 0 ? 0 : 2;
}
