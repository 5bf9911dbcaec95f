#include "storage/IniText.h"

#include <unordered_set>

#include "base/Text.h"

namespace velora::storage::ini {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string_view TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

std::string_view Trim(std::string_view s) {
  s = TrimLeft(s);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string FoldedName(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting at s[pos] == '"'. On success pos is just past
// the closing quote.
bool ParseQuoted(std::string_view s, std::size_t& pos, std::string& out) {
  out.clear();
  std::size_t i = pos + 1;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') {
      pos = i + 1;
      return true;
    }
    if (c == '\\' && i + 1 < s.size()) {
      const char e = s[i + 1];
      switch (e) {
        case '\\': out += '\\'; i += 2; continue;
        case '"': out += '"'; i += 2; continue;
        case 'n': out += '\n'; i += 2; continue;
        case 'r': out += '\r'; i += 2; continue;
        case 't': out += '\t'; i += 2; continue;
        case 'x':
          if (i + 3 < s.size()) {
            const int hi = HexDigit(s[i + 2]);
            const int lo = HexDigit(s[i + 3]);
            if (hi >= 0 && lo >= 0 && (hi | lo) != 0) {
              out += static_cast<char>(hi * 16 + lo);
              i += 4;
              continue;
            }
          }
          break;
        default:
          break;
      }
    }
    out += c;
    ++i;
  }
  return false;
}

std::string Quote(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (const char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (IsControl(c)) {
          const auto u = static_cast<unsigned char>(c);
          out += "\\x";
          out += kHex[u >> 4];
          out += kHex[u & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

bool HasControl(std::string_view s) {
  for (const char c : s) {
    if (IsControl(c)) return true;
  }
  return false;
}

bool BlankAtEnds(std::string_view s) { return !s.empty() && (IsBlank(s.front()) || IsBlank(s.back())); }

enum class Kind { Blank, Comment, Header, Entry, Other };

// One line, classified. `name` is the decoded section or key name; for an
// entry, `valueStart` is where its raw value begins in the line.
struct Parsed {
  Kind kind = Kind::Other;
  std::string name;
  std::size_t valueStart = 0;
};

// Cheap first look, so that lines of other sections need no decoding.
Kind Classify(std::string_view line) {
  const std::string_view t = TrimLeft(line);
  if (t.empty()) return Kind::Blank;
  if (t.front() == ';') return Kind::Comment;
  if (t.front() == '[') return Kind::Header;
  return t.find('=') == std::string_view::npos ? Kind::Other : Kind::Entry;
}

void HeaderName(std::string_view line, std::string& name) {
  const std::string_view t = TrimLeft(line);  // starts with '['
  std::size_t pos = 1;
  while (pos < t.size() && IsBlank(t[pos])) ++pos;
  if (pos < t.size() && t[pos] == '"') {
    std::size_t end = pos;
    if (ParseQuoted(t, end, name)) {
      while (end < t.size() && IsBlank(t[end])) ++end;
      if (end < t.size() && t[end] == ']') return;
    }
  }
  const std::size_t close = t.find(']', 1);
  name = Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// For a line Classify calls an entry: its decoded key and where its value starts.
void EntryName(std::string_view line, std::string& name, std::size_t& valueStart) {
  const std::size_t lead = line.size() - TrimLeft(line).size();
  if (line[lead] == '"') {
    std::size_t end = lead;
    if (ParseQuoted(line, end, name)) {
      while (end < line.size() && IsBlank(line[end])) ++end;
      if (end < line.size() && line[end] == '=') {
        valueStart = end + 1;
        return;
      }
    }
  }
  const std::size_t eq = line.find('=');
  name = Trim(line.substr(0, eq));
  valueStart = eq + 1;
}

std::string DecodeValue(std::string_view raw) {
  const std::string_view v = Trim(raw);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
    std::string out;
    std::size_t pos = 0;
    if (ParseQuoted(v, pos, out) && pos == v.size()) return out;
    return std::string(v.substr(1, v.size() - 2));
  }
  return std::string(v);
}

// Walks the lines of a text: without line ends, the byte-order mark skipped.
// A line ends in LF, CR LF or a lone CR (old editors and some conversions
// leave those). `raw` is the line as it stands, its end included; `offset`
// is where it starts in the text.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {
    if (text_.substr(0, kBom.size()) == kBom) pos_ = kBom.size();
  }
  bool Next(std::string_view& line) {
    std::string_view raw;
    return Next(line, raw);
  }
  bool Next(std::string_view& line, std::string_view& raw) {
    if (pos_ >= text_.size()) return false;
    const std::size_t stop = text_.find_first_of("\r\n", pos_);
    std::size_t next = text_.size();
    if (stop == std::string_view::npos) {
      line = text_.substr(pos_);
    } else {
      line = text_.substr(pos_, stop - pos_);
      next = stop + 1;
      if (text_[stop] == '\r' && next < text_.size() && text_[next] == '\n') ++next;
    }
    raw = text_.substr(pos_, next - pos_);
    offset_ = pos_;
    pos_ = next;
    return true;
  }
  std::size_t Offset() const { return offset_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t offset_ = 0;
};

// Calls visit(name, rawValue) for each entry of the first section named
// `section`, in file order, until it returns true. Only the first section of a
// name counts, so the walk ends at the next header.
template <class Visit>
void ForEachEntry(std::string_view text, std::string_view section, Visit visit) {
  LineReader reader(text);
  std::string_view line;
  std::string name;
  bool inSection = false;
  while (reader.Next(line)) {
    const Kind kind = Classify(line);
    if (kind == Kind::Header) {
      if (inSection) return;
      HeaderName(line, name);
      inSection = NamesEqual(name, section);
    } else if (inSection && kind == Kind::Entry) {
      std::size_t valueStart = 0;
      EntryName(line, name, valueStart);
      if (visit(name, line.substr(valueStart))) return;
    }
  }
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::optional<std::string> ReadKey(std::string_view text, std::string_view section, std::string_view key) {
  std::optional<std::string> value;
  ForEachEntry(text, section, [&](const std::string& name, std::string_view raw) {
    if (!NamesEqual(name, key)) return false;
    value = DecodeValue(raw);
    return true;
  });
  return value;
}

std::vector<std::string> ListKeys(std::string_view text, std::string_view section) {
  std::vector<std::string> keys;
  std::unordered_set<std::string> seen;
  ForEachEntry(text, section, [&](const std::string& name, std::string_view) {
    if (seen.insert(FoldedName(name)).second) keys.push_back(name);
    return false;
  });
  return keys;
}

std::vector<std::pair<std::string, std::string>> ReadSection(std::string_view text, std::string_view section) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::unordered_set<std::string> seen;
  ForEachEntry(text, section, [&](const std::string& name, std::string_view raw) {
    if (seen.insert(FoldedName(name)).second) entries.emplace_back(name, DecodeValue(raw));
    return false;
  });
  return entries;
}

std::vector<std::string> ListSections(std::string_view text) {
  std::vector<std::string> sections;
  std::unordered_set<std::string> seen;
  LineReader reader(text);
  std::string_view line;
  std::string name;
  while (reader.Next(line)) {
    if (Classify(line) != Kind::Header) continue;
    HeaderName(line, name);
    if (seen.insert(FoldedName(name)).second) sections.push_back(name);
  }
  return sections;
}

bool CanWrite(const Change& change) {
  const auto hasNul = [](std::string_view s) { return s.find('\0') != std::string_view::npos; };
  return !hasNul(change.section) && !(change.key && hasNul(*change.key)) &&
         !(change.value && hasNul(*change.value));
}

std::string EncodeValue(std::string_view value) {
  if (value.empty()) return {};
  const bool plain = !HasControl(value) && !BlankAtEnds(value) && value.front() != '"' && value.back() != '"';
  return plain ? std::string(value) : Quote(value);
}

std::string EncodeKey(std::string_view key) {
  const bool plain = !key.empty() && !HasControl(key) && !BlankAtEnds(key) &&
                     key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';' &&
                     key.front() != '"';
  return plain ? std::string(key) : Quote(key);
}

std::string EncodeSection(std::string_view section) {
  const bool plain = !HasControl(section) && !BlankAtEnds(section) &&
                     section.find(']') == std::string_view::npos && (section.empty() || section.front() != '"');
  return plain ? std::string(section) : Quote(section);
}

std::optional<std::string> Apply(std::string_view text, const Change& change) {
  if (!change.key && change.value) return std::nullopt;  // a value needs a key

  // Two passes over the text and nothing kept per line, so a write of a big
  // file costs about the file twice (the text and the new text), whatever
  // its lines look like. The first pass finds what the change touches, as
  // offsets of line starts; the second copies the text and makes the change.
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t begin = kNone;       // header of the first section of the name
  std::size_t end = kNone;         // the next header after it
  std::size_t lastFilled = kNone;  // last non-blank line of that section
  std::size_t replacedAt = kNone;
  std::string replacement;
  bool found = false;
  bool changed = false;

  std::string name;
  std::string_view line;
  std::string_view raw;
  {
    LineReader reader(text);
    while (reader.Next(line, raw)) {
      const Kind kind = Classify(line);
      if (!change.key) {
        if (kind == Kind::Header) {
          HeaderName(line, name);
          if (NamesEqual(name, change.section)) {
            changed = true;
            break;
          }
        }
        continue;
      }
      if (kind == Kind::Header) {
        if (begin != kNone) {
          end = reader.Offset();
          break;
        }
        HeaderName(line, name);
        if (NamesEqual(name, change.section)) begin = lastFilled = reader.Offset();
        continue;
      }
      if (begin == kNone) continue;
      if (kind != Kind::Blank) lastFilled = reader.Offset();
      if (kind != Kind::Entry) continue;
      std::size_t valueStart = 0;
      EntryName(line, name, valueStart);
      if (!NamesEqual(name, *change.key)) continue;
      if (!change.value) {
        changed = true;  // a delete removes every line of the key
      } else if (!found && DecodeValue(line.substr(valueStart)) != *change.value) {
        replacedAt = reader.Offset();
        replacement = std::string(line.substr(0, valueStart)) + EncodeValue(*change.value);
        changed = true;
      }
      found = true;
    }
  }

  std::string insertion;
  std::size_t insertAfter = kNone;
  bool insertAtEnd = false;
  if (change.key && change.value && !found) {
    insertion = EncodeKey(*change.key) + '=' + EncodeValue(*change.value);
    if (begin == kNone) {
      insertion = '[' + EncodeSection(change.section) + "]\n" + insertion;
      insertAtEnd = true;
    } else {
      insertAfter = lastFilled;
    }
    changed = true;
  }
  if (!changed) return std::nullopt;

  // Untouched lines are copied as they stand, line ends and all; the lines
  // written here end in LF. A last line without an end gets one before
  // anything follows it.
  std::string out;
  out.reserve(text.size() + insertion.size() + replacement.size() + 16);
  if (text.substr(0, kBom.size()) == kBom) out += kBom;
  bool open = false;
  const auto emit = [&](std::string_view piece, bool ended) {
    if (open) out += '\n';
    out += piece;
    if (ended) out += '\n';
    open = !ended && !piece.empty() && piece.back() != '\n' && piece.back() != '\r';
  };
  LineReader reader(text);
  bool inDroppedSection = false;
  while (reader.Next(line, raw)) {
    const std::size_t at = reader.Offset();
    bool drop = false;
    if (!change.key) {
      if (Classify(line) == Kind::Header) {
        HeaderName(line, name);
        inDroppedSection = NamesEqual(name, change.section);
      }
      drop = inDroppedSection;
    } else if (!change.value && begin != kNone && at > begin && (end == kNone || at < end) &&
               Classify(line) == Kind::Entry) {
      std::size_t valueStart = 0;
      EntryName(line, name, valueStart);
      drop = NamesEqual(name, *change.key);
    }
    if (!drop) emit(at == replacedAt ? std::string_view(replacement) : raw, at == replacedAt);
    if (at == insertAfter) emit(insertion, true);
  }
  if (insertAtEnd) emit(insertion, true);
  return out;
}

}  // namespace velora::storage::ini
