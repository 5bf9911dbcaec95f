// A throw-away home for tests: every XDG folder points into a fresh
// temporary folder, and the environment is put back afterwards.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace velora::platform::test {

class ScopedEnv {
 public:
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const std::string& value) {
    Save(name);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Save(name);
    ::unsetenv(name.c_str());
  }

 private:
  void Save(const std::string& name) {
    if (saved_.count(name) != 0) return;
    const char* v = std::getenv(name.c_str());
    saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

class TempHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velora-platform-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    home = root + "/home";
    configHome = home + "/.config";
    configDir = root + "/etc-xdg";
    dataHome = home + "/.local/share";
    dataDir = root + "/usr-share";
    for (const auto& d : {home, configHome, configDir, dataHome, dataDir}) std::filesystem::create_directories(d);
    env.Set("HOME", home);
    env.Set("XDG_CONFIG_HOME", configHome);
    env.Set("XDG_CONFIG_DIRS", configDir);
    env.Set("XDG_DATA_HOME", dataHome);
    env.Set("XDG_DATA_DIRS", dataDir);
    env.Set("XDG_CACHE_HOME", home + "/.cache");
    env.Set("XDG_CURRENT_DESKTOP", "");
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root, ec);
  }

  static void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // A folder every user may write in, as /tmp is: root + "/shared", mode
  // 1777. Only root can let another user plant files in it, so the tests
  // that need one skip themselves for anyone else.
  std::string SharedFolder() {
    const std::string shared = root + "/shared";
    std::filesystem::create_directories(shared);
    ::chmod(root.c_str(), 0711);
    ::chmod(shared.c_str(), 01777);
    return shared;
  }
  // Runs body in a child process as the user nobody; true when it returned
  // true there.
  static bool AsAnotherUser(const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      constexpr uid_t kNobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
      ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // Writes an executable file as the user nobody, making its folders.
  static bool PlantAsAnotherUser(const std::string& path, const std::string& text) {
    return AsAnotherUser([&] {
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
      { std::ofstream(path, std::ios::binary) << text; }
      return ::chmod(path.c_str(), 0755) == 0;
    });
  }

  ScopedEnv env;
  std::string root, home, configHome, configDir, dataHome, dataDir;
};

}  // namespace velora::platform::test
