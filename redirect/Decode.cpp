// From a redirect address (or its encvar value) to the query's pairs.
#include <array>
#include <string>
#include <string_view>

#include "base/Text.h"
#include "redirect/Redirect.h"
#include "redirect/Url.h"

namespace velora::redirect {

namespace {

constexpr std::string_view kVersion = "1.0";
constexpr char kSeparator = '|';
constexpr char kSeparatorStandIn = '\x01';

enum class Kind { Phrase, Price, Number, Text };

struct KnownKey {
  std::string_view key;
  Kind kind;
  std::string_view words;  // what the value is, for a message
};

// Every key the program sends. "SI2" and "NW" are never sent, so they are as
// unknown here as any other key.
constexpr std::array<KnownKey, 12> kKeys = {{
    {"SF", Kind::Phrase, "search phrase"},
    {"STD", Kind::Number, "titles-and-descriptions choice"},
    {"AT", Kind::Number, "auction type"},
    {"SO", Kind::Number, "sort order"},
    {"SI", Kind::Number, "category id"},
    {"MaxP", Kind::Price, "maximum price"},
    {"MinP", Kind::Price, "minimum price"},
    {"PP", Kind::Number, "PayPal choice"},
    {"LOI", Kind::Number, "listing-ending choice"},
    {"LOC", Kind::Text, "location"},
    {"RPP", Kind::Number, "results-per-page number"},
    {"GIF", Kind::Number, "Get It Fast choice"},
}};

const KnownKey* FindKey(std::string_view key) {
  for (const auto& known : kKeys) {
    if (known.key == key) return &known;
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
  for (const auto& param : url::SplitQuery(query)) {
    std::optional<std::string_view>* slot = nullptr;
    if (param.name == "v") slot = &version;
    if (param.name == "encvar") slot = &encvar;
    if (slot == nullptr) continue;
    // Two values could be read two ways; the address is refused rather than
    // guessed at.
    if (slot->has_value()) {
      return Fail<std::string_view>("The address carries “" + std::string(param.name) + "” more than once.");
    }
    *slot = param.value;
  }
  if (!version) return Fail<std::string_view>("The address has no version; v=1.0 is expected.");
  std::string error;
  const auto v = url::PercentDecode(*version, true, error);
  if (!v || *v != kVersion) {
    return Fail<std::string_view>("The address asks for version “" + url::Quote(v ? *v : *version) +
                                  "”; only version 1.0 is understood.");
  }
  if (!encvar) return Fail<std::string_view>("The address has no encvar parameter, which holds the search.");
  return {*encvar, {}};
}

bool LooksLikeAddress(std::string_view text) {
  // An encvar value as the program writes it holds only letters, digits, "+"
  // and escapes; these characters only turn up in an address or its query.
  return text.find_first_of("?=&") != std::string_view::npos || HasScheme(text) || text.front() == '/';
}

}  // namespace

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
  const std::string_view text = TrimBlanks(addressOrEncvar);
  if (text.empty()) return Fail<Query>("The address is empty.");

  std::string_view encvar = text;
  if (LooksLikeAddress(text)) {
    auto found = EncvarOf(text);
    if (!found) return Fail<Query>(std::move(found.error));
    encvar = *found.value;
  }
  if (encvar.empty()) return Fail<Query>("The encvar parameter is empty: there is no search in it.");

  std::string error;
  const auto bytes = url::PercentDecode(encvar, true, error);
  if (!bytes) return Fail<Query>("The search cannot be read: " + error);
  const std::string decoded = url::BytesToText(*bytes);

  std::vector<std::string_view> pieces;
  std::string_view rest = decoded;
  for (;;) {
    const auto bar = rest.find(kSeparator);
    pieces.push_back(rest.substr(0, bar));
    if (bar == std::string_view::npos) break;
    rest = rest.substr(bar + 1);
  }
  if (pieces.size() % 2 != 0) {
    return Fail<Query>("The search ends with the key “" + url::Quote(pieces.back()) + "”, which has no value.");
  }

  Query query;
  for (std::size_t i = 0; i < pieces.size(); i += 2) {
    const std::string_view key = pieces[i];
    const std::string_view value = pieces[i + 1];
    const KnownKey* known = FindKey(key);
    if (known == nullptr || query.Find(key) != nullptr) continue;  // unknown, or not the first

    std::string stored;
    switch (known->kind) {
      case Kind::Phrase:
        stored = value;
        for (char& c : stored) {
          if (c == kSeparatorStandIn) c = kSeparator;
        }
        break;
      case Kind::Price: {
        // Encoded once more before the whole query was: "-5" arrives as "%2D5".
        const auto price = url::PercentDecode(value, true, error);
        if (!price) return Fail<Query>("The " + std::string(known->words) + " cannot be read: " + error);
        const auto number = url::WholeNumber(*price);
        if (!number) {
          return Fail<Query>("The " + std::string(known->words) + " “" + url::Quote(*price) +
                             "” is not a whole number.");
        }
        stored = std::to_string(*number);
        break;
      }
      case Kind::Number:
        if (!url::WholeNumber(value)) {
          return Fail<Query>("The " + std::string(known->words) + " “" + url::Quote(value) +
                             "” is not a whole number.");
        }
        stored = value;
        break;
      case Kind::Text:
        stored = value;
        break;
    }
    query.pairs.emplace_back(std::string(key), std::move(stored));
  }
  return {std::move(query), {}};
}

}  // namespace velora::redirect
