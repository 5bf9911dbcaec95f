// From a redirect address (or its encvar value) to the query's pairs.
#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "base/Text.h"
#include "redirect/Decoded.h"
#include "redirect/Redirect.h"
#include "redirect/Url.h"

namespace velora::redirect {

namespace {

constexpr std::string_view kVersion = "1.0";
constexpr char kSeparator = '|';
constexpr char kSeparatorStandIn = '\x01';

enum class Kind { Phrase, Price, Number, Text };

struct KnownKey {
  decoded::Key slot;
  std::string_view key;
  Kind kind;
  std::string_view words;  // what the value is, for a message
};

// Every key the program sends. "SI2" and "NW" are never sent, so they are as
// unknown here as any other key.
constexpr std::array<KnownKey, decoded::kKeyCount> kKeys = {{
    {decoded::kSF, "SF", Kind::Phrase, "search phrase"},
    {decoded::kSTD, "STD", Kind::Number, "titles-and-descriptions choice"},
    {decoded::kAT, "AT", Kind::Number, "auction type"},
    {decoded::kSO, "SO", Kind::Number, "sort order"},
    {decoded::kSI, "SI", Kind::Number, "category id"},
    {decoded::kMaxP, "MaxP", Kind::Price, "maximum price"},
    {decoded::kMinP, "MinP", Kind::Price, "minimum price"},
    {decoded::kPP, "PP", Kind::Number, "PayPal choice"},
    {decoded::kLOI, "LOI", Kind::Number, "listing-ending choice"},
    {decoded::kLOC, "LOC", Kind::Text, "location"},
    {decoded::kRPP, "RPP", Kind::Number, "results-per-page number"},
    {decoded::kGIF, "GIF", Kind::Number, "Get It Fast choice"},
}};

const KnownKey* FindKey(std::string_view key) {
  // By length and first letter, so a key costs one or two comparisons.
  auto is = [&](decoded::Key slot) { return key == kKeys[slot].key ? &kKeys[slot] : nullptr; };
  switch (key.size()) {
    case 2:
      switch (key[0]) {
        case 'S':
          return key[1] == 'F' ? is(decoded::kSF) : key[1] == 'O' ? is(decoded::kSO) : is(decoded::kSI);
        case 'A':
          return is(decoded::kAT);
        case 'P':
          return is(decoded::kPP);
      }
      return nullptr;
    case 3:
      switch (key[0]) {
        case 'S':
          return is(decoded::kSTD);
        case 'L':
          return key[2] == 'I' ? is(decoded::kLOI) : is(decoded::kLOC);
        case 'R':
          return is(decoded::kRPP);
        case 'G':
          return is(decoded::kGIF);
      }
      return nullptr;
    case 4:
      return key[1] == 'a' ? is(decoded::kMaxP) : is(decoded::kMinP);
  }
  return nullptr;
}

template <typename T>
Outcome<T> Fail(std::string error) {
  return {std::nullopt, std::move(error)};
}

bool HasScheme(std::string_view text) { return text.find("://") != std::string_view::npos; }

// The encvar value of an address, its target or its query; checks v=1.0.
Outcome<std::string_view> EncvarOf(std::string_view text) {
  std::string_view query;
  if (const auto question = text.find('?'); question != std::string_view::npos) {
    query = text.substr(question + 1);
  } else if (!HasScheme(text) && text.front() != '/') {
    query = text;
  }
  if (const auto hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);

  std::optional<std::string_view> version;
  std::optional<std::string_view> encvar;
  std::string repeated;
  url::ForEachParam(query, [&](const url::Param& param) {
    std::optional<std::string_view>* slot = nullptr;
    if (param.name == "v") slot = &version;
    if (param.name == "encvar") slot = &encvar;
    if (slot == nullptr) return true;
    // Two values could be read two ways; the address is refused rather than
    // guessed at.
    if (slot->has_value()) {
      repeated = param.name;
      return false;
    }
    *slot = param.value;
    return true;
  });
  if (!repeated.empty()) {
    return Fail<std::string_view>("The address carries “" + repeated + "” more than once.");
  }
  if (!version) return Fail<std::string_view>("The address has no version; v=1.0 is expected.");
  if (*version == kVersion) {
    if (!encvar) return Fail<std::string_view>("The address has no encvar parameter, which holds the search.");
    return {*encvar, {}};
  }
  std::string error;
  const auto v = url::PercentDecode(*version, true, error);
  if (!v || *v != kVersion) {
    return Fail<std::string_view>("The address asks for version “" + url::Quote(v ? *v : *version) +
                                  "”; only version 1.0 is understood.");
  }
  if (!encvar) return Fail<std::string_view>("The address has no encvar parameter, which holds the search.");
  return {*encvar, {}};
}

// The pieces are a few characters each: a plain loop beats a library call.
std::size_t FindSeparator(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kSeparator) return i;
  }
  return std::string_view::npos;
}

// True, with the words for it in `error`, when the decoded search has an odd
// number of "|"-separated pieces: its last key has no value.
bool EndsWithLoneKey(std::string_view decoded, std::string& error) {
  std::size_t separators = 0;
  std::size_t lastSeparator = std::string_view::npos;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    if (decoded[i] == kSeparator) {
      ++separators;
      lastSeparator = i;
    }
  }
  if (separators % 2 != 0) return false;
  const std::string_view last = lastSeparator == std::string_view::npos ? decoded : decoded.substr(lastSeparator + 1);
  error = "The search ends with the key “" + url::Quote(last) + "”, which has no value.";
  return true;
}

bool LooksLikeAddress(std::string_view text) {
  // An encvar value as the program writes it holds only letters, digits, "+"
  // and escapes; these characters only turn up in an address or its query.
  return text.find_first_of("?=&") != std::string_view::npos || HasScheme(text) || text.front() == '/';
}

}  // namespace

namespace decoded {

Values ValuesOf(const Query& query) {
  Values values;
  for (const auto& known : kKeys) {
    if (const std::string* value = query.Find(known.key)) {
      const auto whole = url::WholeNumber(*value);
      values.Set(known.slot, *value, whole.value_or(0), whole.has_value());
    }
  }
  return values;
}

bool Decode(std::string_view addressOrEncvar, Search& search, std::string& error) {
  search.values = {};
  search.count = 0;
  search.bytes.clear();
  search.text.clear();

  const std::string_view text = TrimBlanks(addressOrEncvar);
  if (text.empty()) {
    error = "The address is empty.";
    return false;
  }

  std::string_view encvar = text;
  if (LooksLikeAddress(text)) {
    auto found = EncvarOf(text);
    if (!found) {
      error = std::move(found.error);
      return false;
    }
    encvar = *found.value;
  }
  if (encvar.empty()) {
    error = "The encvar parameter is empty: there is no search in it.";
    return false;
  }

  bool nonAscii = false;
  if (!url::PercentDecodeAppend(encvar, true, search.bytes, nonAscii)) {
    std::string words;
    url::PercentDecode(encvar, true, words);
    error = "The search cannot be read: " + words;
    return false;
  }
  // Plain ASCII reads the same either way; only other bytes need the code
  // page.
  std::string* decodedText = &search.bytes;
  if (nonAscii) {
    url::AppendBytesAsText(search.bytes, search.text);
    decodedText = &search.text;
  }
  // Views into the buffer; the phrase's stand-ins are put back in place.
  char* const base = decodedText->data();
  const std::string_view decoded(base, decodedText->size());

  // An odd number of pieces leaves the last key without a value. That is
  // what is said first, even when an earlier value is wrong too; the walk
  // below finds it at its end, and a value's error asks first.
  auto fail = [&](std::string words) {
    if (!EndsWithLoneKey(decoded, error)) error = std::move(words);
    return false;
  };

  std::size_t prices = 0;
  std::string_view phrase;  // its stand-ins are put back once the search is read
  std::string_view rest = decoded;
  for (;;) {
    const auto keyEnd = FindSeparator(rest);
    if (keyEnd == std::string_view::npos) return fail({});
    const std::string_view key = rest.substr(0, keyEnd);
    rest = rest.substr(keyEnd + 1);
    const auto valueEnd = FindSeparator(rest);
    std::string_view value = rest.substr(0, valueEnd);
    const bool more = valueEnd != std::string_view::npos;
    rest = more ? rest.substr(valueEnd + 1) : std::string_view();

    const KnownKey* known = FindKey(key);
    if (known != nullptr && !search.values.present[known->slot]) {  // known, and the first
      std::int32_t number = 0;
      bool isNumber = false;
      switch (known->kind) {
        case Kind::Phrase:
          phrase = value;
          break;
        case Kind::Price: {
          // Encoded once more before the whole query was: "-5" arrives as "%2D5".
          search.price.clear();
          bool ignored = false;
          if (!url::PercentDecodeAppend(value, true, search.price, ignored)) {
            std::string words;
            url::PercentDecode(value, true, words);
            return fail("The " + std::string(known->words) + " cannot be read: " + words);
          }
          const auto whole = url::WholeNumber(search.price);
          if (!whole) {
            return fail("The " + std::string(known->words) + " “" + url::Quote(search.price) +
                        "” is not a whole number.");
          }
          number = *whole;
          isNumber = true;
          auto& buffer = search.prices[prices++];
          const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
          value = std::string_view(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
          break;
        }
        case Kind::Number: {
          const auto whole = url::WholeNumber(value);
          if (!whole) {
            return fail("The " + std::string(known->words) + " “" + url::Quote(value) + "” is not a whole number.");
          }
          number = *whole;
          isNumber = true;
          break;
        }
        case Kind::Text:
          if (const auto whole = url::WholeNumber(value)) {
            number = *whole;
            isNumber = true;
          }
          break;
      }
      search.values.Set(known->slot, value, number, isNumber);
      search.order[search.count++] = known->slot;
    }
    if (!more) break;
  }

  if (!phrase.empty()) {
    char* const first = base + (phrase.data() - decoded.data());
    for (std::size_t i = 0; i < phrase.size(); ++i) {
      if (first[i] == kSeparatorStandIn) first[i] = kSeparator;
    }
  }
  return true;
}

}  // namespace decoded

const std::string* Query::Find(std::string_view key) const {
  for (const auto& [k, v] : pairs)
    if (k == key) return &v;
  return nullptr;
}

std::optional<std::int32_t> Query::Number(std::string_view key) const {
  const std::string* value = Find(key);
  if (value == nullptr) return std::nullopt;
  return url::WholeNumber(*value);
}

Outcome<Query> DecodeRedirect(std::string_view addressOrEncvar) {
  decoded::Search search;
  std::string error;
  if (!decoded::Decode(addressOrEncvar, search, error)) return Fail<Query>(std::move(error));
  Query query;
  query.pairs.reserve(search.count);
  for (std::size_t i = 0; i < search.count; ++i) {
    const decoded::Key key = search.order[i];
    query.pairs.emplace_back(std::string(kKeys[key].key), std::string(search.values.value[key]));
  }
  return {std::move(query), {}};
}

}  // namespace velora::redirect
