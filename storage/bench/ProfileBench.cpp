// Timing of the profile functions on options files of 10 to 10,000 saved
// searches (each a "SavedSearches" key plus its 13-key section): one key read,
// one key write, one listing of "SavedSearches", and a key write against one
// plain read-and-rewrite of the same file (read it whole, write it to a
// temporary file, fsync, rename: the least a durable rewrite costs), and the
// whole saving of a search under a new name (a fresh section id, the name in
// "SavedSearches" and the thirteen keys of its section).
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "storage/OptionsFile.h"
#include "storage/Profile.h"

namespace {

using namespace velora::storage;

const char* const kSearchKeys[] = {"SF", "STD", "AT", "SO", "SI", "SI2", "MaxP",
                                   "MinP", "PP", "NW", "LOI", "GIF", "RPP"};

std::string SectionId(int i) { return std::to_string(2006000000 + i); }
std::string Name(int i) { return "saved search " + std::to_string(i); }

std::string OptionsText(int searches) {
  std::string text = "[Global]\nLocation=1\nLocationIDX=0\n[SavedSearches]\n";
  for (int i = 0; i < searches; ++i) text.append(Name(i)).append("=").append(SectionId(i)).append("\n");
  for (int i = 0; i < searches; ++i) {
    text.append("[").append(SectionId(i)).append("]\n");
    for (const std::string_view key : kSearchKeys) {
      text.append(key).append("=").append(key == "SF" ? "red shoes" : "1").append("\n");
    }
  }
  return text;
}

// One options file per size, made fresh for each benchmark.
class File {
 public:
  explicit File(int searches) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velora-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    path_ = dir_ + "/options.ini";
    std::ofstream(path_, std::ios::binary) << OptionsText(searches);
  }
  ~File() { std::filesystem::remove_all(dir_); }
  const std::string& path() const { return path_; }

 private:
  std::string dir_, path_;
};

void PlainRewrite(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::string temp = path + ".plain";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0) {
    std::abort();
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) std::abort();
}

void BM_ReadKey(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  File file(n);
  const std::string section = SectionId(n / 2);
  std::string buffer;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadProfileString(section, "RPP", "", buffer, 255, file.path()));
  }
}

void BM_WriteKey(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  File file(n);
  const std::string section = SectionId(n / 2);
  int i = 0;
  for (auto _ : state) {
    if (WriteProfileString(section, "MaxP", std::to_string(++i), file.path()) == 0) state.SkipWithError("write failed");
  }
}

void BM_ListSavedSearches(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  File file(n);
  for (auto _ : state) {
    const auto names = ProfileKeyNames("SavedSearches", file.path());
    if (static_cast<int>(names.size()) != n) state.SkipWithError("wrong count");
  }
}

void BM_PlainRewrite(benchmark::State& state) {
  File file(static_cast<int>(state.range(0)));
  for (auto _ : state) PlainRewrite(file.path());
}

// Both operations in one loop, so the ratio compares like with like on the
// same disk at the same moment.
void BM_WriteVsPlainRewrite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  File file(n);
  const std::string section = SectionId(n / 2);
  using Clock = std::chrono::steady_clock;
  Clock::duration write{}, plain{};
  int i = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    WriteProfileString(section, "MaxP", std::to_string(++i), file.path());
    const auto t1 = Clock::now();
    PlainRewrite(file.path());
    plain += Clock::now() - t1;
    write += t1 - t0;
  }
  state.counters["ratio"] = static_cast<double>(write.count()) / static_cast<double>(plain.count());
}

// Saving under a new name, as the main window does it: the ids in use are
// read once, then fourteen writes. The file grows by one search per round.
void BM_SaveNewSearch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  File file(n);
  std::tm now{};
  now.tm_year = 107;
  now.tm_mday = 11;
  int i = 0;
  for (auto _ : state) {
    const std::string id = NewSectionId(file.path(), now);
    WriteProfileString("SavedSearches", "new search " + std::to_string(++i), id, file.path());
    for (const std::string_view key : kSearchKeys) WriteProfileString(id, key, "1", file.path());
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const int n : {10, 100, 1000, 10000}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ReadKey)->Apply(Sizes);
BENCHMARK(BM_WriteKey)->Apply(Sizes);
BENCHMARK(BM_ListSavedSearches)->Apply(Sizes);
BENCHMARK(BM_PlainRewrite)->Apply(Sizes);
BENCHMARK(BM_WriteVsPlainRewrite)->Apply(Sizes);
BENCHMARK(BM_SaveNewSearch)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
