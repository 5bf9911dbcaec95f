/*
 * Checks how Windows command lines are built and how programs are started. Quoting runs once per
 * QuoteCase: QuoteArgument must give the expected text, and the line built by CommandLine must
 * split back with CommandLineToArgvW into exactly the same arguments. StartProgramTest copies the
 * recording browser into a temporary folder, under a name with a blank, starts it through
 * StartProgram and reads the log the copy writes. A missing program must give zero and a non-empty
 * error.
 */
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>  // before the SDK headers that build on it
#include <shellapi.h>
// clang-format on

#include "platform/windows/Process.h"
#include "platform/windows/Win32.h"
#include "platform/windows/tests/TestSupport.h"

namespace velora::platform::win {
namespace {

// An argument and the exact text QuoteArgument must make of it.
struct QuoteCase {
  const wchar_t* argument;
  const wchar_t* quoted;
};

class Quoting : public ::testing::TestWithParam<QuoteCase> {};

// Each argument is quoted as expected and CommandLineToArgvW, which uses the
// rules every C runtime uses, gives it back exactly, whatever follows it.
TEST_P(Quoting, CommandLineToArgvReadsBackEachArgument) {
  const std::wstring argument = GetParam().argument;
  EXPECT_EQ(QuoteArgument(argument), GetParam().quoted);
  // A program path with a blank and an argument after the one under test, so a badly closed quote
  // or stray trailing backslash would merge into "next one" and change argc.
  const std::wstring line = CommandLine(L"C:\\Program Files\\Browser\\browser.exe", {argument, L"next one"});
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(line.c_str(), &argc);
  ASSERT_NE(argv, nullptr);
  ASSERT_EQ(argc, 3) << Utf8(line);
  EXPECT_EQ(std::wstring(argv[0]), L"C:\\Program Files\\Browser\\browser.exe");
  EXPECT_EQ(std::wstring(argv[1]), argument) << Utf8(line);
  EXPECT_EQ(std::wstring(argv[2]), L"next one");
  ::LocalFree(argv);
}

// Quoting is needed only for blanks, tabs, quotes or an empty argument, so the address with "&"
// and "%" and "C:\plain\" stay as they are. Backslashes are doubled only before a quote:
// "C:\Program Files\" ends as Files\\" so its closing quote is not escaped, and in a\\"b the two
// backslashes become four, plus one escaping the quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, Quoting,
    ::testing::Values(QuoteCase{L"plain", L"plain"},
                      QuoteCase{L"http://h/eb?v=1.0&encvar=a%7Cb", L"http://h/eb?v=1.0&encvar=a%7Cb"},
                      QuoteCase{L"", L"\"\""}, QuoteCase{L"two words", L"\"two words\""},
                      QuoteCase{L"tab\there", L"\"tab\there\""},
                      QuoteCase{L"say \"hi\"", L"\"say \\\"hi\\\"\""}, QuoteCase{L"\"", L"\"\\\"\""},
                      QuoteCase{L"C:\\Program Files\\", L"\"C:\\Program Files\\\\\""},
                      QuoteCase{L"C:\\plain\\", L"C:\\plain\\"}, QuoteCase{L"a b\\\\", L"\"a b\\\\\\\\\""},
                      QuoteCase{L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
                      QuoteCase{L"\\\\server\\share x", L"\"\\\\server\\share x\""},
                      QuoteCase{L"caf\u00E9 \u2713", L"\"caf\u00E9 \u2713\""}));

class StartProgramTest : public testing::TempFolderTest {};

// The started program's own C runtime splits the line back into the same
// arguments.
TEST_F(StartProgramTest, TheProgramGetsEachArgumentIntact) {
  // The recorder's own name has a blank, so the program path itself must be quoted.
  const auto recorder = testing::CopyRecorder(dir_, L"prog with blank.exe");
  // An embedded quote, a trailing backslash after a blank, an empty argument and UTF-8 é, each of
  // which can be lost by bad quoting.
  const std::vector<std::string> args{"-new-window", "a \"quoted\" text", "C:\\dir with blank\\", "",
                                      "caf\xC3\xA9"};
  std::string error;
  // A nonzero result means started; otherwise error holds the reason.
  ASSERT_NE(StartProgram(Utf8(recorder.wstring()), args, SW_SHOWNORMAL, error), 0u) << error;
  // Polls for the recorder's log for up to 60 seconds, since the started program runs on its own.
  const auto record = testing::WaitForRecord(recorder);
  ASSERT_TRUE(record.found);
  // The recorder writes each argument as UTF-8 on its own line, so the lists compare directly.
  EXPECT_EQ(record.args, args);
}

TEST_F(StartProgramTest, AMissingProgramIsAFailureWithTheSystemsReason) {
  std::string error;
  // Zero is the failure result.
  EXPECT_EQ(StartProgram(Utf8((dir_ / L"missing.exe").wstring()), {"x"}, SW_SHOWNORMAL, error), 0u);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace velora::platform::win
