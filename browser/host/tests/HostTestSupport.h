// What the native host's tests on every system share: a temporary folder per
// test, and what "list" answers over an options file that is not UTF-8.
#pragma once

#include <fstream>
#include <string>
#include <utility>

#include "browser/host/NativeHost.h"
#include "platform/testing/Fakes.h"
#include "storage/tests/TempDir.h"

namespace velora::host::testing {

class TempFolder : public storage::testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    root = dir_.string();
  }
  std::string root;
};

// An options file in `folder` as an earlier program wrote it: a name and an
// id that are not UTF-8. The answers to "list" with the prefixes "bad" and
// "unreachable"; how such a file is read is the system's own.
inline std::pair<std::string, std::string> ListOverAFileThatIsNotUtf8(const std::string& folder) {
  platform::testing::FakeShellFactory shells;
  HostSetup setup;
  setup.shells = &shells;
  setup.search.optionsPath = folder + "/options.ini";
  std::ofstream(setup.search.optionsPath, std::ios::binary)
      << "[SavedSearches]\nBad \xFF name=12\nUnreachable=\xFE\nTeapots=1\n";
  const auto list = [&](const std::string& prefix) {
    return HandleMessage(R"({"action":"list","prefix":")" + prefix + R"("})", setup);
  };
  return {list("bad"), list("unreachable")};
}

}  // namespace velora::host::testing
