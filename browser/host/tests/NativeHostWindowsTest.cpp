// The host on Windows: `open` starts ZivavovUri.exe with the phrase as one
// argument whatever it holds, an options file of the earlier program is read
// in its code page, and standard input that is no pipe (the NUL device) ends
// the conversation at once instead of hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "browser/host/Json.h"
#include "browser/host/NativeHost.h"
#include "platform/testing/Fakes.h"
#include "browser/host/tests/HostTestSupport.h"
#include "storage/tests/TempDir.h"

namespace velora::host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class StartDetachedTest : public storage::testing::TempDirTest {
 protected:
  // The program folder as an installation may name it: blanks and a
  // character outside the ANSI code page.
  void SetUp() override {
    TempDirTest::SetUp();
    folder = dir_ / fs::u8path("Program Files \xE2\x82\xAC Velora");
    fs::create_directory(folder);
  }
  // The recording browser's lines, once it has written them.
  static std::vector<std::string> Record(const fs::path& recorder) {
    const fs::path log = recorder.wstring() + L".log";
    for (int i = 0; i < 600 && !fs::exists(log); ++i) std::this_thread::sleep_for(100ms);
    std::ifstream in(log, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // UTF-8, as the host gets its paths.
  static std::string Utf8(const fs::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
  }
  fs::path folder;
};

TEST_F(StartDetachedTest, ThePhraseIsOneArgumentWhateverItHolds) {
  const fs::path program = folder / kProgramFile;
  fs::copy_file(fs::u8path(VELORA_RECORDING_BROWSER), program);
  platform::testing::FakeShellFactory shells;
  HostSetup setup;
  setup.programFolder = Utf8(folder) + "\\";
  setup.shells = &shells;
  const std::string phrase = R"(a "quoted" b\ c\\"d" %PATH% & del x | ^ e\)";
  EXPECT_EQ(HandleMessage(R"({"action":"open","phrase":)" + json::Quote(phrase) + "}", setup),
            R"({"ok":true})");
  EXPECT_EQ(Record(program), (std::vector<std::string>{"--phrase", phrase}));
}

TEST_F(StartDetachedTest, AMissingProgramIsReported) {
  EXPECT_EQ(StartDetached(Utf8(folder / kProgramFile), {}), ENOENT);
  platform::testing::FakeShellFactory shells;
  HostSetup setup;
  setup.programFolder = Utf8(folder) + "\\";
  setup.shells = &shells;
  EXPECT_EQ(HandleMessage(R"({"action":"open"})", setup),
            R"({"ok":false,"error":"Velora could not be started: No such file or directory"})");
}

using ListTest = testing::TempFolder;

// A file that is not UTF-8 was written by the earlier program in the ANSI
// code page: its names and ids are read as Windows-1252 and go out as UTF-8.
TEST_F(ListTest, AFileThatIsNotUtf8IsReadAsWindows1252) {
  const auto [bad, unreachable] = testing::ListOverAFileThatIsNotUtf8(root);
  EXPECT_EQ(bad, "{\"ok\":true,\"searches\":[{\"name\":\"Bad \xC3\xBF name\",\"id\":\"12\"}]}");
  EXPECT_EQ(unreachable, "{\"ok\":true,\"searches\":[{\"name\":\"Unreachable\",\"id\":\"\xC3\xBE\"}]}");
}

TEST(ReadFrame, TheNulDeviceIsTheEndOfInputAtOnce) {
  const int nul = ::_open("NUL", _O_RDONLY | _O_BINARY);
  ASSERT_GE(nul, 0);
  std::string body;
  EXPECT_EQ(ReadFrame(nul, body, 60s), FrameStatus::End);  // not TimedOut
  ::_close(nul);
}

}  // namespace
}  // namespace velora::host
