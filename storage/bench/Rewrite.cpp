// One write of one key into an existing options file, and nothing else: run
// under `/usr/bin/time -v` by rewrite_memory.sh to see the peak memory of a
// rewrite. With "--none" it only starts and ends (the baseline).
#include <cstdio>
#include <cstring>

#include "storage/Profile.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--none") == 0) return 0;
  if (argc != 2) {
    std::fputs("usage: storage_rewrite FILE | --none\n", stderr);
    return 2;
  }
  return velora::storage::WriteProfileString("Global", "Location", "1", argv[1]) != 0 ? 0 : 1;
}
