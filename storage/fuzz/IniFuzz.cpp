// libFuzzer target for the options-file parser, the one-change writer and the
// listing buffers. Build with clang from the project root:
//
//   CXX=clang++ cmake -S . -B build-fuzz -DVELORA_BUILD_FUZZERS=ON -DVELORA_BUILD_TESTS=OFF \
//       -DVELORA_BUILD_BENCHMARKS=OFF && cmake --build build-fuzz --target ini_fuzz
//   mkdir -p fuzz-scratch && ./build-fuzz/storage/ini_fuzz -max_len=4096 fuzz-scratch storage/fuzz/corpus
//
// (new inputs go to the first folder, so the checked-in corpus stays as it is;
// fold them in with -merge=1 when they add coverage.)
//
// (the target is built with -fsanitize=fuzzer,address,undefined).
//
// The input is split at 0xFF bytes into: file text, section, key, value, and
// the first byte sizes the listing buffer. Besides "no crash", it checks what
// the program relies on: whatever is written reads back exactly, a change
// touches no other key, a second identical change changes nothing, and the
// listing buffers keep their shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "storage/IniText.h"
#include "base/Text.h"
#include "storage/Profile.h"

namespace {

using namespace velora::storage;
using velora::Utf8Length;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckListBuffer(const std::vector<std::string>& names, std::int32_t size) {
  std::string buffer;
  const std::int32_t n = CopyListToBuffer(names, size, buffer);
  Check(n >= 0 && (size <= 0 || n <= size - 1));
  Check(Utf8Length(buffer) <= static_cast<std::size_t>(size < 0 ? 0 : size));
  if (size >= 2) Check(buffer.size() >= 2 && buffer[buffer.size() - 1] == '\0' && buffer[buffer.size() - 2] == '\0');
}

// Every key of every section, as read, except the one a change is aimed at.
std::vector<std::string> Snapshot(std::string_view text, std::string_view section, std::string_view key,
                                  bool wholeSection) {
  std::vector<std::string> out;
  for (const auto& s : ini::ListSections(text)) {
    if (wholeSection && ini::NamesEqual(s, section)) continue;
    for (const auto& k : ini::ListKeys(text, s)) {
      if (ini::NamesEqual(s, section) && ini::NamesEqual(k, key)) continue;
      out.push_back(s + '\x01' + k + '\x01' + ini::ReadKey(text, s, k).value_or("<missing>"));
    }
  }
  return out;
}

void CheckChange(std::string_view text, const ini::Change& change) {
  if (!ini::CanWrite(change)) return;
  const auto next = ini::Apply(text, change);
  const std::string after = next ? *next : std::string(text);
  const std::string_view key = change.key.value_or("");
  Check(Snapshot(text, change.section, key, !change.key) == Snapshot(after, change.section, key, !change.key));
  if (change.key && change.value) {
    Check(ini::ReadKey(after, change.section, *change.key) == std::string(*change.value));
  } else if (change.key) {
    Check(!ini::ReadKey(after, change.section, *change.key).has_value());
  } else {
    for (const auto& s : ini::ListSections(after)) Check(!ini::NamesEqual(s, change.section));
  }
  Check(!ini::Apply(after, change).has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::int32_t bufferSize = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view parts[4];
  for (int i = 0; i < 4; ++i) {
    const auto cut = rest.find('\xFF');
    parts[i] = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  const std::string_view text = parts[0], section = parts[1], key = parts[2], value = parts[3];

  const auto sections = ini::ListSections(text);
  const auto keys = ini::ListKeys(text, section);
  CheckListBuffer(sections, bufferSize);
  CheckListBuffer(keys, bufferSize);
  std::string buffer;
  const auto read = ini::ReadKey(text, section, key);
  const std::int32_t n = CopyToBuffer(read.value_or(""), bufferSize, buffer);
  Check(n >= 0 && (bufferSize == 0 || n < bufferSize));

  CheckChange(text, {section, key, value});
  CheckChange(text, {section, key, std::nullopt});
  CheckChange(text, {section, std::nullopt, std::nullopt});
  return 0;
}
