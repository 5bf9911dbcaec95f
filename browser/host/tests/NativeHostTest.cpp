// The native host: framing, callers, phrase cleaning, the three actions, and
// how `open` starts the program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "browser/host/NativeHost.h"
#include "platform/IEExtensions.h"
#include "platform/testing/Fakes.h"

namespace velora::host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Frame(std::string_view body, std::uint32_t length) {
  std::string out(4, '\0');
  std::memcpy(out.data(), &length, 4);
  return out + std::string(body);
}
std::string Frame(std::string_view body) {
  return Frame(body, static_cast<std::uint32_t>(body.size()));
}

// A pipe whose write end is written, then closed unless keepOpen.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    ::close(fds[0]);
    if (fds[1] >= 0) ::close(fds[1]);
  }
  void Write(const std::string& bytes, bool keepOpen = false) {
    ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    if (!keepOpen) {
      ::close(fds[1]);
      fds[1] = -1;
    }
  }
  std::string Rest() {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }
  int fds[2] = {-1, -1};
};

struct FrameCase {
  const char* name;
  std::string input;
  bool keepOpen;
  FrameStatus status;
  std::string body;
};

class ReadFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ReadFrameTest, Reads) {
  const FrameCase& c = GetParam();
  Pipe pipe;
  // Bigger than a pipe's buffer: written from a thread.
  std::thread writer([&] { pipe.Write(c.input, c.keepOpen); });
  std::string body;
  EXPECT_EQ(ReadFrame(pipe.fds[0], body, 200ms), c.status);
  writer.join();
  EXPECT_EQ(body, c.body);
}

const std::string kFull(kMaxMessageBytes, 'x');

INSTANTIATE_TEST_SUITE_P(
    Framing, ReadFrameTest,
    ::testing::Values(FrameCase{"Message", Frame(R"({"action":"ping"})"), false, FrameStatus::Ok,
                                R"({"action":"ping"})"},
                      FrameCase{"EmptyBody", Frame(""), false, FrameStatus::Ok, ""},
                      FrameCase{"ExactlyTheCap", Frame(kFull), false, FrameStatus::Ok, kFull},
                      FrameCase{"NoInput", "", false, FrameStatus::End, ""},
                      FrameCase{"ShortLength", std::string("\x05\x00", 2), false, FrameStatus::Truncated, ""},
                      FrameCase{"LengthBeyondTheBody", Frame("{}", 10), false, FrameStatus::Truncated, ""},
                      FrameCase{"QuietBrowser", Frame("{", 2), true, FrameStatus::TimedOut, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReadFrame, ALengthOverTheCapIsRefusedBeforeTheBodyIsRead) {
  Pipe pipe;
  pipe.Write(Frame("0123456789", static_cast<std::uint32_t>(kMaxMessageBytes + 1)));
  std::string body;
  EXPECT_EQ(ReadFrame(pipe.fds[0], body, 200ms), FrameStatus::TooLarge);
  EXPECT_EQ(pipe.Rest(), "0123456789");  // untouched
  // Both browsers were seen sending 2 MiB; that is refused the same way.
  Pipe big;
  big.Write(Frame("", 2u << 20));
  EXPECT_EQ(ReadFrame(big.fds[0], body, 200ms), FrameStatus::TooLarge);
}

TEST(WriteFrame, LengthInTheMachinesOrderThenTheBody) {
  Pipe pipe;
  ASSERT_TRUE(WriteFrame(pipe.fds[1], R"({"ok":true})"));
  ::close(pipe.fds[1]);
  pipe.fds[1] = -1;
  EXPECT_EQ(pipe.Rest(), Frame(R"({"ok":true})"));
}

TEST(CallerAllowed, OnlyTheExtensionsOwnCallers) {
  const Callers callers{"abcdefghijklmnopabcdefghijklmnop", "velora@velora.example"};
  struct Case {
    std::vector<std::string> args;
    bool allowed;
  };
  const Case cases[] = {
      {{"host", "chrome-extension://abcdefghijklmnopabcdefghijklmnop/"}, true},
      {{"host", "/home/u/.mozilla/native-messaging-hosts/io.velora.native_host.json",
        "velora@velora.example"},
       true},
      {{"host"}, false},
      {{"host", "chrome-extension://pppppppppppppppppppppppppppppppp/"}, false},
      {{"host", "chrome-extension://abcdefghijklmnopabcdefghijklmnop"}, false},
      {{"host", "manifest.json", "other@velora.example"}, false},
      {{"host", "velora@velora.example"}, false},
      {{"host", "x", "chrome-extension://abcdefghijklmnopabcdefghijklmnop/"}, false},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(CallerAllowed(c.args, callers), c.allowed) << joined;
  }
}

TEST(CleanPhrase, ControlsAndBlankRunsBecomeOneBlankAndTheCutIs100Characters) {
  struct Case {
    std::string in, out;
  };
  const std::string hundredAndOne(101, 'a');
  std::string euros;
  for (int i = 0; i < 150; ++i) euros += "\xE2\x82\xAC";  // three bytes each
  const Case cases[] = {
      {"red shoes", "red shoes"},
      {"  red \t\n shoes \r\n", "red shoes"},
      {"red\x01\x02shoes\x7F", "red shoes"},
      {"red\xC2\x85shoes\xC2\xA0size\xE2\x80\xA8"
       "9\xE3\x80\x80x",
       "red shoes size 9 x"},
      {"-sk9 200637954", "-sk9 200637954"},
      {"\t\n ", ""},
      {"", ""},
      {hundredAndOne, std::string(100, 'a')},
      {std::string(99, 'a') + " b", std::string(99, 'a')},  // the cut leaves no blank at the end
      {euros, euros.substr(0, 300)},
      {"caf\xC3\xA9  \xE2\x80\x9Cquoted\xE2\x80\x9D", "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanPhrase(c.in), c.out) << c.in;
}

// A host whose program starts are recorded, not made.
struct Recorded {
  std::vector<std::string> paths;
  std::vector<std::vector<std::string>> args;
  int result = 0;
};

HostSetup FakeSetup(platform::testing::FakeShellFactory& shells, Recorded& recorded) {
  HostSetup setup;
  setup.programFolder = "/opt/velora/";
  setup.shells = &shells;
  setup.version = "1.2.3";
  setup.search.redirectHost = "";  // the built-in translation
  setup.start = [&recorded](const std::string& path, const std::vector<std::string>& args) {
    recorded.paths.push_back(path);
    recorded.args.push_back(args);
    return recorded.result;
  };
  return setup;
}

TEST(HandleMessage, MessagesOutsideTheSchemaAreRefusedAndNothingStarts) {
  platform::testing::FakeShellFactory shells;
  Recorded recorded;
  const HostSetup setup = FakeSetup(shells, recorded);
  struct Case {
    std::string body, answer;
  };
  const Case cases[] = {
      {"", R"({"ok":false,"error":"bad message: unexpected end"})"},
      {"{\"action\":\"open\",\"phrase\":\"\xC3\x28\"}", R"({"ok":false,"error":"bad message: not UTF-8"})"},
      {"{\"action\":\"open\",\"phrase\":\"\xED\xA0\x80\"}",
       R"({"ok":false,"error":"bad message: not UTF-8"})"},
      {R"({"action":"open","phrase":"\ud800"})", R"({"ok":false,"error":"bad message: lone surrogate"})"},
      {R"({"action":"open")", R"({"ok":false,"error":"bad message: expected , or }"})"},
      {R"({"action":"open"} x)", R"({"ok":false,"error":"bad message: text after the value"})"},
      {R"(["open"])", R"({"ok":false,"error":"bad message: not an object"})"},
      {R"({"action":"run"})", R"({"ok":false,"error":"bad message: unknown action"})"},
      {R"({})", R"({"ok":false,"error":"bad message: unknown action"})"},
      {R"({"action":"open","phrase":7})", R"({"ok":false,"error":"bad message: unexpected \"phrase\""})"},
      {R"({"action":"open","path":"/bin/sh"})", R"({"ok":false,"error":"bad message: unexpected \"path\""})"},
      {R"({"action":"open","action":"ping"})", R"({"ok":false,"error":"bad message: duplicate key"})"},
      {R"({"action":["open"]})", R"({"ok":false,"error":"bad message: unexpected \"action\""})"},
  };
  for (const auto& c : cases) EXPECT_EQ(HandleMessage(c.body, setup), c.answer) << c.body;
  EXPECT_TRUE(recorded.paths.empty());
}

TEST(HandleMessage, PingAnswersWhatTheOptionsWindowInstalled) {
  platform::testing::FakeShellFactory shells;
  Recorded recorded;
  const HostSetup setup = FakeSetup(shells, recorded);
  EXPECT_EQ(HandleMessage(R"({"action":"ping"})", setup),
            R"({"ok":true,"version":"1.2.3","button":false,"menu":false})");
  auto shell = shells.CreateShell();
  shell->RegWrite(std::string(platform::kIEContextMenuKey) + "Flags", std::string("101"), "REG_SZ");
  EXPECT_EQ(HandleMessage(R"({"action":"ping","phrase":"ignored"})", setup),
            R"({"ok":true,"version":"1.2.3","button":false,"menu":true})");
  shell->RegWrite(std::string(platform::kIEButtonKey) + "Icon", std::string("/x.ico"), "REG_SZ");
  EXPECT_EQ(HandleMessage(R"({"action":"ping"})", setup),
            R"({"ok":true,"version":"1.2.3","button":true,"menu":true})");
  shells.unavailable = true;
  EXPECT_EQ(HandleMessage(R"({"action":"ping"})", setup),
            R"({"ok":true,"version":"1.2.3","button":false,"menu":false})");
}

TEST(HandleMessage, OpenStartsTheProgramBesideTheHostWithThePhraseAsOneArgument) {
  platform::testing::FakeShellFactory shells;
  Recorded recorded;
  const HostSetup setup = FakeSetup(shells, recorded);
  struct Case {
    std::string body;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {R"({"action":"open","phrase":"red shoes"})", {"--phrase", "red shoes"}},
      {R"({"action":"open","phrase":"-sk9 200637954"})", {"--phrase", "-sk9 200637954"}},
      {R"({"action":"open","phrase":"--help"})", {"--phrase", "--help"}},
      {R"({"action":"open","phrase":"$(touch /tmp/x); 'q' \"d\" `id` | *"})",
       {"--phrase", "$(touch /tmp/x); 'q' \"d\" `id` | *"}},
      {R"({"action":"open","phrase":" \n\t"})", {}},
      {R"({"action":"open"})", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HandleMessage(c.body, setup), R"({"ok":true})") << c.body;
    ASSERT_FALSE(recorded.paths.empty());
    EXPECT_EQ(recorded.paths.back(), "/opt/velora/ZivavovUri");
    EXPECT_EQ(recorded.args.back(), c.args) << c.body;
  }
  recorded.result = ENOENT;
  EXPECT_EQ(HandleMessage(R"({"action":"open"})", setup),
            R"({"ok":false,"error":"Velora could not be started: No such file or directory"})");
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velora-host-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override { fs::remove_all(root); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string root;
};

using StartDetachedTest = TempFolder;

TEST_F(StartDetachedTest, NoShellOwnSessionStdioOnDevNullNoOtherDescriptors) {
  fs::copy_file(VELORA_RECORD_START, root + "/ZivavovUri");
  fs::permissions(root + "/ZivavovUri", fs::perms::owner_all);
  const std::string record = root + "/record";
  ASSERT_EQ(::setenv("VELORA_RECORD", record.c_str(), 1), 0);
  // A descriptor of ours that the program must not get (as the browser's
  // pipes are ours).
  const int leak = ::dup(2);

  platform::testing::FakeShellFactory shells;
  HostSetup setup;
  setup.programFolder = root + "/";
  setup.shells = &shells;
  const std::string marker = root + "/injected";
  const std::string phrase = "-sk9 1; touch " + marker + " $(touch " + marker + ")|`id`";
  EXPECT_EQ(HandleMessage(R"({"action":"open","phrase":")" + phrase + R"("})", setup), R"({"ok":true})");

  // The host does not wait; the record appears when the program has run.
  for (int i = 0; i < 1000 && !fs::exists(record); ++i) std::this_thread::sleep_for(10ms);
  ::close(leak);
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  ASSERT_TRUE(fs::exists(record));
  EXPECT_EQ(Read(record), "arg=--phrase\narg=" + phrase +
                              "\n"
                              "fd=0:/dev/null\nfd=1:/dev/null\nfd=2:/dev/null\n"
                              "session=1\n");
  EXPECT_FALSE(fs::exists(marker));
  ::unsetenv("VELORA_RECORD");
}

TEST_F(StartDetachedTest, AMissingProgramIsReported) {
  EXPECT_EQ(StartDetached(root + "/ZivavovUri", {}), ENOENT);
}

using AddressTest = TempFolder;

TEST_F(AddressTest, ThePhraseOverTheStoredDefaultsOrTheCheckThatRefusesIt) {
  std::ofstream(root + "/options.ini")
      << "[Default]\nSF=stored phrase\nSECID=3\nSO=2\n[Global]\nLocation=-15\nLocationIDX=4\n";
  platform::testing::FakeShellFactory shells;
  Recorded recorded;
  HostSetup setup = FakeSetup(shells, recorded);
  setup.search.optionsPath = root + "/options.ini";
  setup.search.redirectHost = "redirect.test";
  const std::string stored = HandleMessage(R"({"action":"address"})", setup);
  const std::string given = HandleMessage(R"({"action":"address","phrase":"red\tshoes"})", setup);
  EXPECT_NE(stored.find(R"({"ok":true,"address":"http)"), std::string::npos) << stored;
  EXPECT_NE(stored.find("stored"), std::string::npos) << stored;
  EXPECT_NE(given.find("red"), std::string::npos) << given;
  EXPECT_EQ(given.find("stored"), std::string::npos) << given;

  setup.search.optionsPath = root + "/none.ini";
  EXPECT_EQ(HandleMessage(R"({"action":"address"," phrase":"x"})", setup).rfind(R"({"ok":false)", 0), 0u);
  const std::string refused = HandleMessage(R"({"action":"address","phrase":"  "})", setup);
  EXPECT_EQ(refused.rfind(R"({"ok":false,"error":"Invalid Search Phrase)", 0), 0u) << refused;
}

TEST(Serve, AnswersEachMessageAndEndsAtEndOfInputOrABrokenFrame) {
  platform::testing::FakeShellFactory shells;
  Recorded recorded;
  const HostSetup setup = FakeSetup(shells, recorded);
  struct Case {
    const char* name;
    std::string input;
    std::string output;
    int status;
  };
  const std::string pong = R"({"ok":true,"version":"1.2.3","button":false,"menu":false})";
  const Case cases[] = {
      {"TwoMessages", Frame(R"({"action":"ping"})") + Frame(R"({"action":"open"})"),
       Frame(pong) + Frame(R"({"ok":true})"), 0},
      {"BadJsonIsAnsweredAndTheNextServed", Frame("{") + Frame(R"({"action":"ping"})"),
       Frame(R"({"ok":false,"error":"bad message: expected a key"})") + Frame(pong), 0},
      {"OverTheCap",
       Frame(R"({"action":"ping"})") + Frame("", kMaxMessageBytes + 1) + Frame(R"({"action":"open"})"),
       Frame(pong), 1},
      {"CutBody", Frame(R"({"action":"ping"})", 40), "", 1},
  };
  for (const auto& c : cases) {
    Pipe in;
    Pipe out;
    in.Write(c.input);
    EXPECT_EQ(Serve(in.fds[0], out.fds[1], setup, 1s), c.status) << c.name;
    ::close(out.fds[1]);
    out.fds[1] = -1;
    EXPECT_EQ(out.Rest(), c.output) << c.name;
  }
  EXPECT_EQ(recorded.paths.size(), 1u);  // only the first case's open
}

}  // namespace
}  // namespace velora::host
