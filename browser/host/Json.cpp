/*
 * Reads one JSON message and writes string literals for the answers. Parse first checks that the
 * whole text is well-formed UTF-8, so the reader can copy string bytes as they are. A Reader then
 * walks the text once with a single forward position: ParseValue picks ParseObject, ParseArray,
 * ParseString or ParseNumber by the first character, and the containers call back into ParseValue
 * one level deeper. Any failure records its reason and unwinds as nullopt, and Document refuses
 * anything but blanks after the value.
 */
#include "browser/host/Json.h"

#include <cstdint>
#include <cstdlib>

namespace velora::host::json {
namespace {

// The top value is depth 0 and each array or object adds one, so a value inside 33 enclosing
// containers is refused.
constexpr int kMaxDepth = 32;

// Encodes one code point in 1 to 4 bytes; U+20AC, for example, gives E2 82 AC. ParseString passes
// only values up to U+10FFFF that are not surrogates.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Holds the text and a position that only moves forward, for one Document call.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Value> Document(std::string* error) {
    auto value = ParseValue(0);
    if (value) {
      SkipBlanks();
      if (pos_ != text_.size()) value = Fail("text after the value");
    }
    if (!value && error) *error = error_;
    return value;
  }

 private:
  // Only the first reason is kept, the one nearest the fault.
  std::optional<Value> Fail(const char* why) {
    if (error_.empty()) error_ = why;
    return std::nullopt;
  }

  void SkipBlanks() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }

  // substr stops at the end of the text, so a shorter rest simply fails to match. Only the word
  // itself is checked: "trueX" takes "true", and the caller then fails on the "X".
  bool Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  std::optional<Value> ParseValue(int depth) {
    if (depth > kMaxDepth) return Fail("nested too deeply");
    SkipBlanks();
    if (pos_ >= text_.size()) return Fail("unexpected end");
    Value value;
    const char c = text_[pos_];
    if (c == '{') return ParseObject(depth);
    if (c == '[') return ParseArray(depth);
    if (c == '"') {
      auto s = ParseString();
      if (!s) return std::nullopt;
      value.kind = Value::Kind::String;
      value.string = std::move(*s);
      return value;
    }
    if (Literal("true")) {
      value.kind = Value::Kind::Bool;
      value.boolean = true;
      return value;
    }
    if (Literal("false")) {
      value.kind = Value::Kind::Bool;
      return value;
    }
    if (Literal("null")) return value;
    // A number starts with a minus or a digit; "+1" and ".5" fall through as an unexpected
    // character.
    if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber();
    return Fail("unexpected character");
  }

  // Follows the JSON number grammar: an optional minus, a lone 0 or a run of digits, then an
  // optional fraction and an optional exponent, each needing at least one digit. For "01" only the
  // 0 is read, and the caller refuses the 1 that is left. strtod gets a copy because the view has
  // no terminating NUL; "-0.5e+2" gives -50.
  std::optional<Value> ParseNumber() {
    const std::size_t start = pos_;
    auto digits = [this] {
      const std::size_t from = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ - from;
    };
    if (text_[pos_] == '-') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (digits() == 0) {
      return Fail("bad number");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (digits() == 0) return Fail("bad number");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (digits() == 0) return Fail("bad number");
    }
    Value value;
    value.kind = Value::Kind::Number;
    value.number = std::strtod(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr);
    return value;
  }

  // Exactly four hex digits of either case; nullopt when fewer than four bytes remain or any of
  // them is not hex.
  std::optional<unsigned> Hex4() {
    if (text_.size() - pos_ < 4) return std::nullopt;
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[pos_++];
      v <<= 4;
      if (h >= '0' && h <= '9')
        v |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f')
        v |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        v |= static_cast<unsigned>(h - 'A' + 10);
      else
        return std::nullopt;
    }
    return v;
  }

  // Called with pos_ on the opening quote. Plain bytes are copied unchanged, and the output stays
  // valid UTF-8 because Parse checked the text first; raw bytes below 0x20 are refused.
  std::optional<std::string> ParseString() {
    ++pos_;  // the opening quote
    std::string out;
    while (true) {
      if (pos_ >= text_.size()) {
        Fail("unterminated string");
        return std::nullopt;
      }
      const auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c < 0x20) {
        Fail("control character in a string");
        return std::nullopt;
      }
      if (c != '\\') {
        out += static_cast<char>(c);
        ++pos_;
        continue;
      }
      if (++pos_ >= text_.size()) {
        Fail("unterminated string");
        return std::nullopt;
      }
      const char e = text_[pos_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          auto high = Hex4();
          if (!high) {
            Fail("bad \\u escape");
            return std::nullopt;
          }
          std::uint32_t cp = *high;
          if (cp >= 0xDC00 && cp <= 0xDFFF) {
            Fail("lone surrogate");
            return std::nullopt;
          }
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (!Literal("\\u")) {
              Fail("lone surrogate");
              return std::nullopt;
            }
            auto low = Hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) {
              Fail("lone surrogate");
              return std::nullopt;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
          }
          AppendUtf8(out, cp);
          break;
        }
        default:
          Fail("bad escape");
          return std::nullopt;
      }
    }
  }

  // Called on '['. A value must follow each comma, so "[1,]" fails in ParseValue on the ']'.
  std::optional<Value> ParseArray(int depth) {
    ++pos_;
    Value value;
    value.kind = Value::Kind::Array;
    value.array = std::make_shared<Items>();
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return value;
    }
    while (true) {
      auto item = ParseValue(depth + 1);
      if (!item) return std::nullopt;
      value.array->push_back(std::move(*item));
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        return value;
      }
      return Fail("expected , or ]");
    }
  }

  // Keys must be strings. A repeated key fails because emplace then inserts nothing. The map keeps
  // keys in sorted order, not in the message's order.
  std::optional<Value> ParseObject(int depth) {
    ++pos_;
    Value value;
    value.kind = Value::Kind::Object;
    value.object = std::make_shared<Members>();
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return value;
    }
    while (true) {
      SkipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("expected a key");
      auto key = ParseString();
      if (!key) return std::nullopt;
      SkipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("expected :");
      ++pos_;
      auto item = ParseValue(depth + 1);
      if (!item) return std::nullopt;
      if (!value.object->emplace(std::move(*key), std::move(*item)).second) return Fail("duplicate key");
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        return value;
      }
      return Fail("expected , or }");
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

// Takes the length (2 to 4) and the payload bits from the lead byte, then adds six bits for each
// continuation byte. Stray continuation bytes and leads from 0xF8 up are refused at once.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    // The smallest code point each length may carry: C0 AF decodes to 0x2F, which is below 0x80,
    // so it is refused as overlong.
    static constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::optional<Value> Parse(std::string_view text, std::string* error) {
  if (!IsValidUtf8(text)) {
    if (error) *error = "not UTF-8";
    return std::nullopt;
  }
  return Reader(text).Document(error);
}

std::string Quote(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace velora::host::json
