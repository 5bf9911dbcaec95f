// velora_handoff_timer [--runs N] FIFO -- COMMAND [ARGUMENTS...]
//
// Times the handing of an address to the browser: starts COMMAND N times
// (default 20), one after another, and measures each time from just before
// the start until the first byte arrives on FIFO, which the benchmark's
// recording browser writes to when it has been started with the address.
// The command's own exit is waited for between runs but not timed, since an
// opener may stay after the browser has the address. Prints the mean,
// median, minimum and maximum in milliseconds as one line of JSON. Exit 1
// when a run gets nothing within 10 s.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
  int runs = 20;
  int first = 1;
  if (first + 1 < argc && std::strcmp(argv[first], "--runs") == 0) {
    runs = std::max(1, std::atoi(argv[first + 1]));
    first += 2;
  }
  if (first + 2 >= argc || std::strcmp(argv[first + 1], "--") != 0) {
    std::fprintf(stderr, "usage: %s [--runs N] FIFO -- COMMAND [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  const char* fifo = argv[first];
  char** command = argv + first + 2;
  // Read and write: the FIFO never reports end-of-file between writers, and
  // a writer never blocks waiting for a reader.
  const int fd = ::open(fifo, O_RDWR | O_NONBLOCK);
  if (fd < 0) {
    std::perror(fifo);
    return 2;
  }
  std::vector<double> times;
  char buffer[4096];
  for (int i = 0; i < runs; ++i) {
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, command[0], nullptr, nullptr, command, environ) != 0) {
      std::perror(command[0]);
      return 1;
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, 10000);
    const auto end = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (ready <= 0) {
      std::fprintf(stderr, "run %d: the browser got nothing within 10 s\n", i + 1);
      return 1;
    }
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    ::usleep(20000);  // let the recording browser finish before the next run
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const double mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
  const double median = sorted.size() % 2 != 0
                            ? sorted[sorted.size() / 2]
                            : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
  std::printf("{\"runs\": %zu, \"mean_ms\": %.3f, \"median_ms\": %.3f, \"min_ms\": %.3f, \"max_ms\": %.3f}\n",
              times.size(), mean, median, sorted.front(), sorted.back());
  return 0;
}
