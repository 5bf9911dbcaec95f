// A fresh folder per test, removed afterwards, and small file helpers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace velora::storage::testing {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six random letters and digits, as mkdtemp makes them (some tests count
    // on the path's length); create_directory reports whether it made the
    // folder, so a name another process took is never shared.
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
      std::string name = "velora-storage-";
      for (int i = 0; i < 6; ++i) name += kChars[random() % (sizeof kChars - 1)];
      const auto candidate = std::filesystem::temp_directory_path() / name;
      std::error_code ec;
      if (std::filesystem::create_directory(candidate, ec)) dir_ = candidate;
    }
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Files in the folder, so a test can see that no temporary file was left.
  // The lock files that Windows writes keep beside their files do not count.
  std::size_t FileCount() const {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      if (entry.path().extension() != ".lock") ++n;
    }
    return n;
  }

  std::filesystem::path dir_;
};

// The fixture of the write tests, shared by the files that hold them.
class ProfileWrite : public TempDirTest {};

}  // namespace velora::storage::testing
