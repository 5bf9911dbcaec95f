// The little JSON the native host speaks: a strict reader for one message and
// a writer for its answers. Objects, arrays, strings, numbers, true, false,
// null; text must be valid UTF-8 (no overlong forms, no surrogates, no
// lone surrogate escapes); duplicate object keys are refused, since which one
// counts would be a guess; nesting is bounded.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velora::host::json {

struct Value;
using Members = std::map<std::string, Value>;
using Items = std::vector<Value>;

struct Value {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::shared_ptr<Items> array;
  std::shared_ptr<Members> object;
};

// True when text is well-formed UTF-8 as above.
bool IsValidUtf8(std::string_view text);

// The value, or nullopt with a short reason in *error.
std::optional<Value> Parse(std::string_view text, std::string* error = nullptr);

// A JSON string literal for text (UTF-8 kept, controls escaped, "/" kept).
std::string Quote(std::string_view text);

}  // namespace velora::host::json
