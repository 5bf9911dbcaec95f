/*
 * Matches typed text against names regardless of case and spacing. FoldInto walks a name one
 * character at a time. It turns each run of blanks into one space, lowercases ASCII, folds other
 * characters through kFolds, and can note where words start in its output. NameMatches succeeds
 * when the typed text appears at one of those starts.
 */
#include "browser/host/NameMatch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/CodePage.h"
#include "base/Text.h"

namespace velora::host {
namespace {

struct Fold {
  char32_t from;
  char32_t to[3];  // unused places are 0
};
struct Range {
  char32_t first, last;
};

#include "browser/host/NameFoldTables.inc"

// Controls and the space separators: what the phrase cleaning makes a blank.
bool IsBlank(char32_t cp) {
  if (cp <= 0x20 || (cp >= 0x7F && cp <= 0xA0)) return true;
  return cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

// upper_bound finds the first range that starts after cp, so only the range before it can hold cp.
// This needs kWordRanges sorted by first, without overlaps.
bool IsWordCharacter(char32_t cp) {
  const auto* it = std::upper_bound(std::begin(kWordRanges), std::end(kWordRanges), cp,
                                    [](char32_t c, const Range& r) { return c < r.first; });
  return it != std::begin(kWordRanges) && cp <= std::prev(it)->last;
}

// Characters absent from kFolds, which must be sorted by from, are written unchanged. A listed one
// becomes up to three code points, with zeros skipped.
void AppendFolded(char32_t cp, std::string& out) {
  const auto* it = std::lower_bound(std::begin(kFolds), std::end(kFolds), cp,
                                    [](const Fold& f, char32_t c) { return f.from < c; });
  if (it == std::end(kFolds) || it->from != cp) {
    AppendUtf8(out, cp);
    return;
  }
  for (const char32_t to : it->to)
    if (to != 0) AppendUtf8(out, to);
}

// Folds text into `out`; `starts`, when given, receives the offsets in `out`
// at which a word starts.
void FoldInto(std::string_view text, std::string& out, std::vector<std::size_t>* starts) {
  bool previousBlank = false;
  bool previousWord = false;
  if (starts) starts->push_back(0);  // the name's own start, whatever it begins with
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {  // most names are ASCII: no tables needed
      ++i;
      if (byte <= 0x20 || byte == 0x7F) {
        if (!previousBlank) out += ' ';
        previousBlank = true;
        previousWord = false;
        continue;
      }
      const bool word =
          (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
      // A word starts after a blank, or where a word character follows a non-word one: "Red
      // Shoes" folds to "red shoes" with starts 0, 0 and 4, and "foo-bar" gets a start at the b.
      if (starts && (previousBlank || (word && !previousWord))) starts->push_back(out.size());
      out += AsciiLower(static_cast<char>(byte));
      previousBlank = false;
      previousWord = word;
      continue;
    }
    const std::size_t n = Utf8CharLength(text, i);
    const std::string_view ch = text.substr(i, n);
    i += n;
    char32_t cp = 0;
    // Bytes that DecodeUtf8 cannot take as one whole character are copied as they are. They count
    // as neither blank nor word, and they start a word only after a blank.
    if (DecodeUtf8(ch, cp) != n) {  // not UTF-8: kept as it is
      if (starts && previousBlank) starts->push_back(out.size());
      out += ch;
      previousBlank = previousWord = false;
      continue;
    }
    if (IsBlank(cp)) {
      if (!previousBlank) out += ' ';
      previousBlank = true;
      previousWord = false;
      continue;
    }
    const bool word = IsWordCharacter(cp);
    if (starts && (previousBlank || (word && !previousWord))) starts->push_back(out.size());
    AppendFolded(cp, out);
    previousBlank = false;
    previousWord = word;
  }
}

}  // namespace

std::string FoldForMatching(std::string_view text) {
  std::string out;
  FoldInto(text, out, nullptr);
  return out;
}

// typed is compared byte for byte with the folded name, so it matches regardless of case only when
// it is already folded. Empty typed text matches any name.
bool NameMatches(std::string_view name, std::string_view typed) {
  if (typed.empty()) return true;
  std::string folded;
  std::vector<std::size_t> starts;
  FoldInto(name, folded, &starts);
  const std::string_view view(folded);
  return std::any_of(starts.begin(), starts.end(),
                     [&](std::size_t at) { return view.substr(at, typed.size()) == typed; });
}

// Each character, as Utf8CharLength measures it, is kept when well-formed and otherwise replaced
// by U+FFFD: "a\xFFb" becomes a, EF BF BD, b.
std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8CharLength(text, i);
    const std::string_view ch = text.substr(i, n);
    i += n;
    out += IsUtf8(ch) ? ch : std::string_view("\xEF\xBF\xBD");
  }
  return out;
}

}  // namespace velora::host
