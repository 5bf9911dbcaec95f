// The native host: framing, callers, phrase cleaning, the actions, and
// how `open` starts the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "browser/host/Json.h"
#include "browser/host/NativeHost.h"
#include "browser/host/tests/TestPipe.h"
#include "platform/IEExtensions.h"
#include "platform/testing/Fakes.h"
#include "browser/host/tests/HostTestSupport.h"
#include "storage/tests/TempDir.h"

namespace velora::host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Builds a native-messaging frame: a four-byte length copied in the machine's own byte order, then
// the body. A length that differs from body.size() makes the broken frames the tests need. For
// example, Frame("{}", 10) claims ten bytes but carries two.
std::string Frame(std::string_view body, std::uint32_t length) {
  std::string out(4, '\0');
  std::memcpy(out.data(), &length, 4);
  return out + std::string(body);
}
// The well-formed case: the length is the body's own size, so Frame("{}") is four length bytes
// followed by the two body bytes.
std::string Frame(std::string_view body) {
  return Frame(body, static_cast<std::uint32_t>(body.size()));
}

// A pipe whose write end is written, then closed unless keepOpen.
struct Pipe {
  // A pipe that cannot be made is reported as a failure without ending the test.
  Pipe() { EXPECT_TRUE(testing::MakePipe(fds)); }
  // The read end is always closed here. The write end is closed only while it is still open,
  // because Write and the WriteFrame and Serve tests close it themselves and set fds[1] to -1.
  ~Pipe() {
    ::close(fds[0]);
    if (fds[1] >= 0) ::close(fds[1]);
  }
  // Writes every byte in one call and checks that the full count came back. Closing the write end
  // afterwards is what lets a reader see end of input. keepOpen leaves it open so a reader has to
  // wait instead, as the timeout case needs.
  void Write(const std::string& bytes, bool keepOpen = false) {
    ASSERT_EQ(static_cast<std::size_t>(::write(fds[1], bytes.data(), static_cast<unsigned>(bytes.size()))),
              bytes.size());
    if (!keepOpen) {
      ::close(fds[1]);
      fds[1] = -1;
    }
  }
  // Reads until read returns 0 or an error, so it returns only once the write end is closed; while
  // the write end is open it blocks.
  std::string Rest() {
    std::string out;
    char buffer[4096];
    int n;
    while ((n = static_cast<int>(::read(fds[0], buffer, sizeof buffer))) > 0)
      out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }
  // -1 marks an end that is not open, and the destructor relies on this for fds[1].
  int fds[2] = {-1, -1};
};

// One framing case: the bytes written, whether the write end stays open afterwards, and the status
// and body that ReadFrame must give.
struct FrameCase {
  const char* name;
  std::string input;
  bool keepOpen;
  FrameStatus status;
  std::string body;
};

class ReadFrameTest : public ::testing::TestWithParam<FrameCase> {};

// ReadFrame runs on this thread with a 200 ms limit while the writer fills the pipe. The join
// comes before the body check so the writer's own assertion has finished.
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

// A body exactly kMaxMessageBytes long, the largest that ReadFrame must still accept; the next
// test uses one byte more.
const std::string kFull(kMaxMessageBytes, 'x');

INSTANTIATE_TEST_SUITE_P(
    Framing, ReadFrameTest,
    ::testing::Values(FrameCase{"Message", Frame(R"({"action":"ping"})"), false, FrameStatus::Ok,
                                R"({"action":"ping"})"},
                      FrameCase{"EmptyBody", Frame(""), false, FrameStatus::Ok, ""},
                      // Line ends and ^Z are bytes like any other (no text mode).
                      FrameCase{"BytesAsTheyAre", Frame(std::string("\n\x1A\r\n\0\xFF", 6)), false,
                                FrameStatus::Ok, std::string("\n\x1A\r\n\0\xFF", 6)},
                      FrameCase{"ExactlyTheCap", Frame(kFull), false, FrameStatus::Ok, kFull},
                      FrameCase{"NoInput", "", false, FrameStatus::End, ""},
                      FrameCase{"ShortLength", std::string("\x05\x00", 2), false, FrameStatus::Truncated, ""},
                      FrameCase{"LengthBeyondTheBody", Frame("{}", 10), false, FrameStatus::Truncated, ""},
                      FrameCase{"QuietBrowser", Frame("{", 2), true, FrameStatus::TimedOut, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReadFrame, ALengthOverTheCapIsRefusedBeforeTheBodyIsRead) {
  Pipe pipe;
  // The header claims kMaxMessageBytes + 1 bytes while only ten follow. TooLarge must be decided
  // from the header alone, and the ten bytes left on the pipe show this.
  pipe.Write(Frame("0123456789", static_cast<std::uint32_t>(kMaxMessageBytes + 1)));
  std::string body;
  EXPECT_EQ(ReadFrame(pipe.fds[0], body, 200ms), FrameStatus::TooLarge);
  EXPECT_EQ(pipe.Rest(), "0123456789");  // untouched
  // Both browsers were seen sending 2 MiB; that is refused the same way.
  Pipe big;
  // 2u << 20 is 2,097,152 bytes and no body follows, so only the header can be judged.
  big.Write(Frame("", 2u << 20));
  EXPECT_EQ(ReadFrame(big.fds[0], body, 200ms), FrameStatus::TooLarge);
}

// Standard input may be a file (a test, or a user's redirection): read at
// once to its end, never waited on.
TEST(ReadFrame, AFileIsReadAtOnceToItsEnd) {
  // The process id keeps the file name distinct between test binaries running at the same time.
  const auto path = fs::temp_directory_path() / ("velora-host-frames-" + std::to_string(::getpid()));
  // Two frames back to back: the ping, then a one-byte body holding a line end that must come back
  // unchanged.
  std::ofstream(path, std::ios::binary) << Frame(R"({"action":"ping"})") + Frame("\n", 1);
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::string body;
  // The 60-second limit is far longer than the test should take, so a ReadFrame that waited on the
  // file instead of reading it would show as a stall.
  EXPECT_EQ(ReadFrame(fileno(file), body, 60s), FrameStatus::Ok);
  EXPECT_EQ(body, R"({"action":"ping"})");
  EXPECT_EQ(ReadFrame(fileno(file), body, 60s), FrameStatus::Ok);
  EXPECT_EQ(body, "\n");
  // After both frames the file is at its end, and that must read as End, not Truncated or
  // TimedOut.
  EXPECT_EQ(ReadFrame(fileno(file), body, 60s), FrameStatus::End);
  std::fclose(file);
  fs::remove(path);
}

TEST(WriteFrame, LengthInTheMachinesOrderThenTheBody) {
  Pipe pipe;
  // Closing the write end next lets Rest read to the end, and setting -1 stops the destructor
  // closing it a second time.
  ASSERT_TRUE(WriteFrame(pipe.fds[1], R"({"ok":true})"));
  ::close(pipe.fds[1]);
  pipe.fds[1] = -1;
  // Comparing with Frame shows that the length goes out in the same byte order Frame uses.
  EXPECT_EQ(pipe.Rest(), Frame(R"({"ok":true})"));
}

TEST(CallerAllowed, OnlyTheExtensionsOwnCallers) {
  // The first value is matched against the extension origin. The second is matched against an
  // argument that follows a manifest path.
  const Callers callers{"abcdefghijklmnopabcdefghijklmnop", "velora@velora.example"};
  struct Case {
    std::vector<std::string> args;
    bool allowed;
  };
  // Two shapes are accepted. One has the origin, with its trailing slash, as the first argument,
  // and anything may follow it. The other has a manifest path first and exactly the second
  // identifier after it. An origin that is not first, lacks the slash or carries another id is
  // refused, and so is an empty argument list.
  const Case cases[] = {
      {{"host", "chrome-extension://abcdefghijklmnopabcdefghijklmnop/"}, true},
      // Chrome on Windows, with the window it was asked from.
      {{"host", "chrome-extension://abcdefghijklmnopabcdefghijklmnop/", "--parent-window=0"}, true},
      {{"host", "chrome-extension://abcdefghijklmnopabcdefghijklmnop/", "--parent-window=65782"}, true},
      // Firefox on Windows: the manifest the registry named.
      {{"host", "C:\\Users\\J\xC3\xB6rg\\AppData\\Local\\ZivavovUri\\io.velora.native_host.firefox.json",
        "velora@velora.example"},
       true},
      {{"host", "--parent-window=0", "chrome-extension://abcdefghijklmnopabcdefghijklmnop/"}, false},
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
    // The arguments are joined only to name the failing case in the message.
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(CallerAllowed(c.args, callers), c.allowed) << joined;
  }
}

// Controls, tabs, line ends and runs of blanks each become one blank, and blanks at both ends are
// dropped. The multi-byte sequences in the fourth case are treated the same way.
TEST(CleanPhrase, ControlsAndBlankRunsBecomeOneBlankAndTheCutIs100Characters) {
  struct Case {
    std::string in, out;
  };
  // 101 characters, one past the cut.
  const std::string hundredAndOne(101, 'a');
  std::string euros;
  // 150 three-byte characters make 450 bytes. The cut counts characters, so 100 of them remain,
  // 300 bytes, with no character split.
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
  // Each input is streamed with its failure so the case can be found.
  for (const auto& c : cases) EXPECT_EQ(CleanPhrase(c.in), c.out) << c.in;
}

// A host whose program starts are recorded, not made.
struct Recorded {
  // One entry per start, in call order; paths and args always grow together.
  std::vector<std::string> paths;
  std::vector<std::vector<std::string>> args;
  // Returned by every recorded start. 0 means success, and a value such as ENOENT makes open
  // report an error.
  int result = 0;
};

// The returned setup captures recorded by reference and holds shells by pointer, so both must
// outlive it.
HostSetup FakeSetup(platform::testing::FakeShellFactory& shells, Recorded& recorded) {
  HostSetup setup;
  // The trailing separator matters, because the program path is this folder followed directly by
  // kProgramFile, as the open test checks.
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

// Covers broken JSON, invalid UTF-8 and surrogates, values that are not objects, unknown actions,
// wrongly typed or unknown keys, and duplicate keys. Each answer is ok:false with an error text
// that starts with "bad message".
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
  // None of these messages may reach the start hook, whatever action they name.
  EXPECT_TRUE(recorded.paths.empty());
}

// The button and menu flags follow registry values written through the fake shell factory, so the
// answer changes as each value is written.
TEST(HandleMessage, PingAnswersWhatTheOptionsWindowInstalled) {
  platform::testing::FakeShellFactory shells;
  Recorded recorded;
  const HostSetup setup = FakeSetup(shells, recorded);
  EXPECT_EQ(HandleMessage(R"({"action":"ping"})", setup),
            R"({"ok":true,"version":"1.2.3","button":false,"menu":false})");
  auto shell = shells.CreateShell();
  // Writing the Flags value under the context-menu key turns menu on. button stays false until the
  // Icon value appears under the button key.
  shell->RegWrite(std::string(platform::kIEContextMenuKey) + "Flags", std::string("101"), "REG_SZ");
  EXPECT_EQ(HandleMessage(R"({"action":"ping","phrase":"ignored"})", setup),
            R"({"ok":true,"version":"1.2.3","button":false,"menu":true})");
  shell->RegWrite(std::string(platform::kIEButtonKey) + "Icon", std::string("/x.ico"), "REG_SZ");
  EXPECT_EQ(HandleMessage(R"({"action":"ping"})", setup),
            R"({"ok":true,"version":"1.2.3","button":true,"menu":true})");
  // With no shell available, both flags read as false instead of the ping failing.
  shells.unavailable = true;
  EXPECT_EQ(HandleMessage(R"({"action":"ping"})", setup),
            R"({"ok":true,"version":"1.2.3","button":false,"menu":false})");
}

// Each case must answer ok:true and record one more start; back() is the start that this case
// made.
TEST(HandleMessage, OpenStartsTheProgramBesideTheHostWithThePhraseAsOneArgument) {
  platform::testing::FakeShellFactory shells;
  Recorded recorded;
  const HostSetup setup = FakeSetup(shells, recorded);
  struct Case {
    std::string body;
    std::vector<std::string> args;
  };
  // Leading dashes and shell characters pass through unchanged as the single value after --phrase.
  // A blank or absent phrase starts the program with no arguments at all.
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
    EXPECT_EQ(recorded.paths.back(), "/opt/velora/" + std::string(kProgramFile));
    EXPECT_EQ(recorded.args.back(), c.args) << c.body;
  }
  // The start hook now fails with ENOENT, and the system's text for it appears in the answer.
  recorded.result = ENOENT;
  EXPECT_EQ(HandleMessage(R"({"action":"open"})", setup),
            R"({"ok":false,"error":"Velora could not be started: No such file or directory"})");
}

using testing::TempFolder;
using AddressTest = TempFolder;

TEST_F(AddressTest, ThePhraseOverTheStoredDefaultsOrTheCheckThatRefusesIt) {
  // The Default section holds a stored phrase, and an address asked for without a phrase must be
  // built from it.
  std::ofstream(root + "/options.ini")
      << "[Default]\nSF=stored phrase\nSECID=3\nSO=2\n[Global]\nLocation=-15\nLocationIDX=4\n";
  platform::testing::FakeShellFactory shells;
  Recorded recorded;
  HostSetup setup = FakeSetup(shells, recorded);
  setup.search.optionsPath = root + "/options.ini";
  // A non-empty redirect host replaces the built-in translation; these answers only need to start
  // with http.
  setup.search.redirectHost = "redirect.test";
  const std::string stored = HandleMessage(R"({"action":"address"})", setup);
  // A given phrase is used in place of the stored one.
  const std::string given = HandleMessage(R"({"action":"address","phrase":"red\tshoes"})", setup);
  EXPECT_NE(stored.find(R"({"ok":true,"address":"http)"), std::string::npos) << stored;
  EXPECT_NE(stored.find("stored"), std::string::npos) << stored;
  EXPECT_NE(given.find("red"), std::string::npos) << given;
  EXPECT_EQ(given.find("stored"), std::string::npos) << given;

  // With the options file gone, this key has a leading blank and so is not the phrase key; only
  // the start of the answer is checked.
  setup.search.optionsPath = root + "/none.ini";
  EXPECT_EQ(HandleMessage(R"({"action":"address"," phrase":"x"})", setup).rfind(R"({"ok":false)", 0), 0u);
  // A phrase of blanks cleans to nothing and is refused by the phrase check instead of producing
  // an address.
  const std::string refused = HandleMessage(R"({"action":"address","phrase":"  "})", setup);
  EXPECT_EQ(refused.rfind(R"({"ok":false,"error":"Invalid Search Phrase)", 0), 0u) << refused;
}

// Saved searches as the address-bar keyword asks for them.
class SavedSearchesTest : public TempFolder {
 protected:
  // TempFolder::SetUp runs first so that root exists before the path is built from it. The start
  // hook in setup points at this fixture's recorded member, which lives as long as the test.
  void SetUp() override {
    TempFolder::SetUp();
    path = root + "/options.ini";
    setup = FakeSetup(shells, recorded);
    setup.search.optionsPath = path;
    setup.search.redirectHost = "redirect.test";
  }

  // The names of a "list" answer, in order.
  static std::vector<std::string> Names(const std::string& answer) {
    std::vector<std::string> names;
    const auto parsed = json::Parse(answer);
    // A reply that is not an object with a searches key counts as a test failure and gives no
    // names.
    if (!parsed || parsed->kind != json::Value::Kind::Object || !parsed->object->count("searches")) {
      ADD_FAILURE() << answer;
      return names;
    }
    for (const auto& item : *parsed->object->at("searches").array)
      names.push_back(item.object->at("name").string);
    return names;
  }
  std::string List(const std::string& prefix) {
    // The prefix goes through json::Quote so that blanks, quotes and control characters arrive in
    // the message exactly as typed.
    return HandleMessage(R"({"action":"list","prefix":)" + json::Quote(prefix) + "}", setup);
  }

  // The options.ini path inside the temporary folder, set in SetUp.
  std::string path;
  platform::testing::FakeShellFactory shells;
  Recorded recorded;
  HostSetup setup;
};

// In the file's order; the names are what a user could type in Velora's
// save box, plus what only a hand-edited file holds.
const std::string kSavedSearches =
    std::string() +
    "[Global]\nLocation=15\nLocationIDX=3\n"
    "[SavedSearches]\n"
    "Teapots=1\n"
    "Vintage lamps=2\n"
    "Tea towels=3\n"
    "Green tea=4\n"
    "Steam irons=5\n"
    "Stra\xC3\x9F"
    "e signs=6\n"
    "\xC3\x89"
    "COLE chairs=7\n"
    "\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1 books=8\n"
    "Tea & \"coffee\" <mugs> \xF0\x9F\xAB\x96=9\n"
    "\xF0\x9F\xAB\x96  teacups=10\n"
    "\xC3\x9Cn\xC3\xAF"
    "code tea-pots=11\n"
    "Overlong " +
    std::string(1000, 'x') +
    "=13\n"
    "Overlong id=" +
    std::string(1001, '1') +
    "\n"
    "Lamp 01=21\nLamp 02=22\nLamp 03=23\nLamp 04=24\nLamp 05=25\nLamp 06=26\nLamp 07=27\nLamp 08=28\n"
    "[1]\nSF=teapots\nSTD=1\nSO=2\n"
    "[2]\nSF=lamp\nMaxP=cheap\n"
    "[Default]\nSF=stored phrase\nSECID=3\n";

TEST_F(SavedSearchesTest, ListMatchesNameStartsAndWordStartsWithoutRegardToCase) {
  WriteAll(path, kSavedSearches);
  // The names with quotes, markup characters and multi-byte characters are kept as named values so
  // the cases below stay readable.
  const std::string teaAndCoffee = "Tea & \"coffee\" <mugs> \xF0\x9F\xAB\x96";
  const std::string teacups = "\xF0\x9F\xAB\x96  teacups";
  const std::string unicodeTeaPots =
      "\xC3\x9Cn\xC3\xAF"
      "code tea-pots";
  struct Case {
    std::string prefix;
    std::vector<std::string> names;
  };
  // A prefix matches the start of a name or the start of any word in it, without regard to case.
  // "eapots" starts no word and matches nothing, while "pots" matches the word after a hyphen.
  const Case cases[] = {
      {"tea", {"Teapots", "Tea towels", "Green tea", teaAndCoffee, teacups, unicodeTeaPots}},
      {"TEA TOW", {"Tea towels"}},
      {" tea\t\n towels ", {"Tea towels"}},  // cleaned as a phrase is
      {"eapots", {}},
      {"pots", {unicodeTeaPots}},
      {"steam", {"Steam irons"}},
      // Full case folding, not only ASCII.
      {"STRASSE",
       {"Stra\xC3\x9F"
        "e signs"}},
      {"stra\xC3\x9F",
       {"Stra\xC3\x9F"
        "e signs"}},
      {"\xC3\xA9"
       "cole",
       {"\xC3\x89"
        "COLE chairs"}},
      {"ecole", {}},
      {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x8A\xCE\x91", {"\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1 books"}},
      {"\xC3\xBCn\xC3\x8F", {unicodeTeaPots}},
      // Quotes, markup characters and emoji are matched as text.
      {"& \"CO", {teaAndCoffee}},
      {"<MUGS>", {teaAndCoffee}},
      {"\"coffee", {teaAndCoffee}},
      {"\xF0\x9F\xAB\x96", {teaAndCoffee, teacups}},
      {"\xF0\x9F\xAB\x96 tea", {teacups}},
      // Only a hand-edited file holds names or ids this long; they are left
      // out rather than making an answer the browser could refuse.
      {"overlong", {}},
      // At most eight, in the file's order.
      {"lamp",
       {"Vintage lamps", "Lamp 01", "Lamp 02", "Lamp 03", "Lamp 04", "Lamp 05", "Lamp 06", "Lamp 07"}},
      {"",
       {"Teapots", "Vintage lamps", "Tea towels", "Green tea", "Steam irons",
        "Stra\xC3\x9F"
        "e signs",
        "\xC3\x89"
        "COLE chairs",
        "\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1 books"}},
      {" \t",
       {"Teapots", "Vintage lamps", "Tea towels", "Green tea", "Steam irons",
        "Stra\xC3\x9F"
        "e signs",
        "\xC3\x89"
        "COLE chairs",
        "\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1 books"}},
  };
  // Names parses each list answer, so these checks compare only the names and their order.
  for (const auto& c : cases) EXPECT_EQ(Names(List(c.prefix)), c.names) << c.prefix;

  // Names go out as stored, JSON-quoted; the extension escapes them for
  // its suggestion markup.
  EXPECT_EQ(List("& \"co"),
            "{\"ok\":true,\"searches\":[{\"name\":\"Tea & \\\"coffee\\\" <mugs> \xF0\x9F\xAB\x96\","
            "\"id\":\"9\"}]}");
  // A list message with no prefix key is answered like one with an empty prefix.
  EXPECT_EQ(HandleMessage(R"({"action":"list"})", setup), List(""));
}

TEST_F(SavedSearchesTest, ListReadsTheFileAfreshAndNeverWritesIt) {
  EXPECT_EQ(List("tea"), R"({"ok":true,"searches":[]})");  // no file yet
  // Listing must not create the options file.
  EXPECT_FALSE(fs::exists(path));
  WriteAll(path, kSavedSearches);
  // Nothing is named "new" yet.
  EXPECT_EQ(Names(List("new")), std::vector<std::string>{});
  std::ofstream(path, std::ios::app)
      << "[SavedSearches]\nNew teapots=30\n";  // a later duplicate section is not read
  EXPECT_EQ(Names(List("new")), std::vector<std::string>{});
  // The insertion point is found in a second copy of the same text, so the index is valid for the
  // copy being changed. The new line lands in the first SavedSearches section.
  WriteAll(
      path,
      std::string(kSavedSearches).insert(std::string(kSavedSearches).find("Teapots=1"), "New lamps=31\n"));
  EXPECT_EQ(Names(List("new")), std::vector<std::string>{"New lamps"});
  // Content and modification time are taken before a list call and an address call so both can be
  // compared afterwards; either would change if the host wrote the file.
  const std::string before = ReadAll(path);
  const auto stamp = fs::last_write_time(path);
  List("");
  HandleMessage(R"({"action":"address","id":"1"})", setup);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(fs::last_write_time(path), stamp);

  setup.search.optionsPath.clear();  // no options file could be made
  // With no path at all, list answers an empty array, not an error.
  EXPECT_EQ(List(""), R"({"ok":true,"searches":[]})");
  // A numeric prefix is refused like any other wrongly typed key.
  EXPECT_EQ(HandleMessage(R"({"action":"list","prefix":3})", setup),
            R"({"ok":false,"error":"bad message: unexpected \"prefix\""})");
}

TEST_F(SavedSearchesTest, AddressOfASavedSearchOrTheCheckThatRefusesIt) {
  WriteAll(path, kSavedSearches);
  // Wraps the fields into an address message, so each case gives only what follows the action.
  const auto address = [&](const std::string& fields) {
    return HandleMessage(R"({"action":"address",)" + fields + "}", setup);
  };
  const std::string saved = address(R"("id":"1")");
  // Section 1 holds SF=teapots, and the address must begin with the redirect host set in SetUp.
  EXPECT_EQ(saved.rfind(R"({"ok":true,"address":"http://redirect.test/)", 0), 0u) << saved;
  EXPECT_NE(saved.find("teapots"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("stored"), std::string::npos) << saved;
  // The saved search alone: not the defaults, not a phrase.
  EXPECT_NE(saved, address(R"("phrase":"teapots")"));

  struct Case {
    std::string fields, answerStart;
  };
  // Only the start of each answer is compared. Section 2 holds MaxP=cheap, which the price check
  // refuses. An id given with a phrase, or given as a number, is refused as a bad message.
  const Case cases[] = {
      // A search deleted since it was listed: its section reads as the
      // factory defaults, which have no phrase.
      {R"("id":"404")", R"({"ok":false,"error":"Invalid Search Phrase: )"},
      {R"("id":"")", R"({"ok":false,"error":"Invalid Search Phrase: )"},
      {R"("id":"2")", R"({"ok":false,"error":"Invalid Price)"},
      {R"("id":"1","phrase":"x")", R"({"ok":false,"error":"bad message: \"id\" and \"phrase\" together"})"},
      {R"("id":1)", R"({"ok":false,"error":"bad message: unexpected \"id\""})"},
  };
  for (const auto& c : cases) {
    const std::string answer = address(c.fields);
    EXPECT_EQ(answer.rfind(c.answerStart, 0), 0u) << c.fields << " -> " << answer;
  }
}

TEST_F(SavedSearchesTest, AHugeHostileOptionsFileIsReadWithoutACrashOrAHang) {
  // Entries with six-digit numbers take 34 bytes each, so about 6 MB stops the numbers near
  // 183,000. No seven-digit number such as 1234567 exists, so "number 123456" can match only one
  // name.
  std::string text = "[SavedSearches]\n";
  for (int i = 0; text.size() < 6'000'000; ++i)
    text += "Saved search number " + std::to_string(i) + "=" + std::to_string(i) + "\n";
  // A single 2,000,000-byte name, far beyond what the list keeps.
  text += std::string(2'000'000, 'x') + "=1\n";  // one long line
  std::string junk;
  // Because 7919 is odd, i * 7919 mod 256 runs through all 256 byte values in every 256 steps.
  for (std::uint32_t i = 0; i < 1'000'000; ++i)
    junk += static_cast<char>((i * 7919u) % 256u);  // NULs, CRs, "[" and all
  // The [1] section after the junk must still be found for the address call.
  text += junk + "\n[1]\nSF=teapots\n";
  while (text.size() < 10'000'000) text += "[S" + std::to_string(text.size()) + "]\nSF=x\n";
  WriteAll(path, text);

  // Bounded loosely: this catches a hang, not a slow machine.
  auto work = std::async(std::launch::async, [&] {
    // All four calls run on one worker thread, and the wait below bounds them together.
    return std::vector<std::string>{List(""), List("number 123456"), List("no such name"),
                                    HandleMessage(R"({"action":"address","id":"1"})", setup)};
  });
  ASSERT_EQ(work.wait_for(120s), std::future_status::ready);
  const auto answers = work.get();
  // An empty prefix matches far more names than kMaxListed, so the answer holds exactly kMaxListed
  // of them.
  EXPECT_EQ(Names(answers[0]).size(), kMaxListed);
  EXPECT_EQ(Names(answers[1]), (std::vector<std::string>{"Saved search number 123456"}));
  EXPECT_EQ(Names(answers[2]), std::vector<std::string>{});
  // Only the first 200 characters are shown on failure, since the full answer could be long.
  EXPECT_EQ(answers[3].rfind(R"({"ok":true,"address":"http://redirect.test/)", 0), 0u)
      << answers[3].substr(0, 200);
}

// Serve returns 0 when input ends between frames and 1 when a frame is too large or cut short. A
// message with bad JSON is answered, and serving goes on.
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
    // The whole input is written and the write end closed before Serve runs, so its reads end at
    // end of input instead of waiting out the one-second limit.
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
