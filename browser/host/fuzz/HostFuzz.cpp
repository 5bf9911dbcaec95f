// libFuzzer target for what the browser may send the native host: the JSON
// reader, the message schema and the phrase cleaning. Build with clang from
// the project root:
//
//   CXX=clang++ cmake -S . -B build-fuzz -DVELORA_BUILD_FUZZERS=ON -DVELORA_BUILD_TESTS=OFF \
//       -DVELORA_BUILD_BENCHMARKS=OFF && cmake --build build-fuzz --target host_fuzz
//   mkdir -p fuzz-scratch && ./build-fuzz/browser/host_fuzz -max_len=4096 fuzz-scratch browser/host/fuzz/corpus
//
// Besides "no crash", it checks what the browser and the program rely on:
// every answer is one JSON object with "ok"; a name matches its own start
// whatever its bytes; a cleaned phrase is valid UTF-8, at most 100
// characters, without controls, doubled or edge blanks, and cleaning it again
// changes nothing; a quoted string reads back as itself.
// Programs are never started: the start function only records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/Text.h"
#include "browser/host/Json.h"
#include "browser/host/NameMatch.h"
#include "browser/host/NativeHost.h"

namespace {

using namespace velora;

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckCleaned(const std::string& phrase) {
  Check(IsUtf8(phrase));
  Check(Utf8Length(phrase) <= 100);
  Check(phrase.empty() || (phrase.front() != ' ' && phrase.back() != ' '));
  Check(phrase.find("  ") == std::string::npos);
  for (const char c : phrase) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  Check(host::CleanPhrase(phrase) == phrase);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  host::HostSetup setup;
  setup.programFolder = "/nonexistent/";
  setup.search.redirectHost = "redirect.test";
  std::vector<std::string> started;
  setup.start = [&started](const std::string&, const std::vector<std::string>& args) {
    Check(args.empty() || (args.size() == 2 && args[0] == "--phrase"));
    if (args.size() == 2) CheckCleaned(args[1]);
    started.push_back(args.empty() ? "" : args[1]);
    return 0;
  };

  const std::string answer = host::HandleMessage(input, setup);
  const auto parsed = host::json::Parse(answer);
  Check(parsed && parsed->kind == host::json::Value::Kind::Object && parsed->object->count("ok") == 1);
  Check(started.size() <= 1);

  // Any text matches its own folded form and that of its first characters;
  // a repaired name is UTF-8.
  Check(host::NameMatches(input, host::FoldForMatching(input)));
  Check(host::NameMatches(input, host::FoldForMatching(Utf8Prefix(input, Utf8Length(input) / 2))));
  Check(IsUtf8(host::ValidUtf8(input)));

  if (IsUtf8(input)) {
    CheckCleaned(host::CleanPhrase(input));
    const auto back = host::json::Parse(host::json::Quote(input));
    Check(back && back->kind == host::json::Value::Kind::String && back->string == input);
  }
  return 0;
}
