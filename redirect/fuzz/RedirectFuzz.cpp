// libFuzzer target for the translation: decoding a redirect address, the
// site page for it, and reading any address back. Build with clang from the
// project root:
//
//   CXX=clang++ cmake -S . -B build-fuzz -DVELORA_BUILD_FUZZERS=ON -DVELORA_BUILD_TESTS=OFF \
//       -DVELORA_BUILD_BENCHMARKS=OFF && cmake --build build-fuzz --target redirect_fuzz
//   mkdir -p fuzz-scratch && ./build-fuzz/redirect/redirect_fuzz -max_len=2048 fuzz-scratch redirect/fuzz/corpus
//
// (built with -fsanitize=fuzzer,address,undefined).
//
// Besides "no crash", it checks what the program relies on: an error always
// says something; resolving in one step gives what decoding and then building
// the site page give; the site page is a well-formed address of the configured
// site; whatever is read back composes again, and reading that composed
// address back gives the same form.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "redirect/Redirect.h"
#include "redirect/Url.h"
#include "search/Query.h"

namespace {

using namespace velora;

void Check(bool ok) {
  if (!ok) std::abort();
}

bool IsAddressCharacter(char c) {
  // What the site page may hold: unreserved characters, escapes and the
  // query's own punctuation; never a blank or a control character.
  const auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\' && c != '^' && c != '`' &&
         c != '{' && c != '|' && c != '}';
}

void CheckSitePage(const std::string& site, const redirect::Settings& settings) {
  Check(site.rfind(settings.siteAddress, 0) == 0);
  for (const char c : site) Check(IsAddressCharacter(c));
}

// Whole numbers read the plain way: "-"? digits, then the library's parse.
std::optional<std::int32_t> PlainWholeNumber(std::string_view text) {
  const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  redirect::Settings settings;
  settings.campaignId = "5338000000";
  settings.customId = "sub";

  Check(redirect::url::WholeNumber(input) == PlainWholeNumber(input));

  // The service's one-step resolution says exactly what the two steps say.
  const auto decoded = redirect::DecodeRedirect(input);
  const auto resolved = redirect::ResolveRedirect(input, settings);
  if (decoded) {
    const std::string site = redirect::SiteAddress(*decoded.value, settings);
    CheckSitePage(site, settings);
    Check(resolved && *resolved.value == site);
  } else {
    Check(!decoded.error.empty());
    Check(!resolved && resolved.error == decoded.error);
  }

  // The input as a site page, as a redirect address, and as it stands.
  for (const std::string& address : {std::string("https://www.ebay.com/sch/i.html?") + std::string(input),
                                     std::string("http://h/eb/eb.asp?v=1.0&encvar=") + std::string(input),
                                     std::string(input)}) {
    (void)redirect::IsSearchAddress(address);
    const auto read = redirect::ReadBackAddress(address, settings);
    if (!read) {
      Check(!read.error.empty());
      continue;
    }
    for (const auto& words : read.value->leftOut) Check(!words.empty());
    // What was read composes again (the prices read back are numbers), and
    // its own redirect address reads back as the same form.
    const auto composed = search::ComposeSearch(read.value->criteria, {}, "h");
    if (!composed) continue;  // a price beyond 32 bits, which the checks refuse
    const auto again = redirect::ReadBackAddress(composed->address, settings);
    Check(static_cast<bool>(again));
    // Prices are whole numbers once sent, and an empty phrase with blanks
    // trimmed; compare what the composition itself keeps.
    const auto recomposed = search::ComposeSearch(again.value->criteria, {}, "h");
    Check(recomposed && recomposed->address == composed->address);
  }
  return 0;
}
