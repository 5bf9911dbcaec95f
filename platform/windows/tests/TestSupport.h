// What the Windows platform tests share: a fresh folder per test, copies of
// the recording browser, and reading back what it recorded.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace velora::platform::testing {

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
      const auto candidate =
          std::filesystem::temp_directory_path() / ("velora-win-" + std::to_string(random()));
      std::error_code ec;
      if (std::filesystem::create_directory(candidate, ec)) dir_ = candidate;
    }
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

// A copy of the recording browser under `name` in `folder`.
inline std::filesystem::path CopyRecorder(const std::filesystem::path& folder, const std::wstring& name) {
  const auto to = folder / name;
  std::filesystem::copy_file(std::filesystem::u8path(VELORA_RECORDING_BROWSER), to,
                             std::filesystem::copy_options::overwrite_existing);
  return to;
}

// The arguments a recorder was started with; waits for the record at most
// `limit` (a started program runs on its own), and gives nullopt-like empty
// `found` when none came.
struct Record {
  bool found = false;
  std::vector<std::string> args;
};

inline Record WaitForRecord(const std::filesystem::path& recorder,
                            std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto log = std::filesystem::path(recorder.wstring() + L".log");
  const auto until = std::chrono::steady_clock::now() + limit;
  Record r;
  while (std::chrono::steady_clock::now() < until) {
    if (std::filesystem::exists(log)) {
      std::ifstream in(log, std::ios::binary);
      std::string line;
      while (std::getline(in, line)) r.args.push_back(line);
      r.found = true;
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return r;
}

}  // namespace velora::platform::testing
