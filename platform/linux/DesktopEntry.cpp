/*
 * Implements the desktop-entry text rules for values and Exec lines. When writing, each word goes
 * through QuoteArgument, ExecLine joins the words, and EscapeValue then makes the key's value.
 * When reading, the steps run the other way: UnescapeValue, then SplitExecLine. The functions
 * share no state.
 */
#include "platform/linux/DesktopEntry.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velora::platform::desktop_entry {

// Blanks at each end are counted first so that only those become "\s": " a b " gives "\sa b\s",
// and the inner blank stays as it is.
std::string EscapeValue(const std::string& value) {
  std::size_t lead = 0;
  while (lead < value.size() && value[lead] == ' ') ++lead;
  std::size_t trail = 0;
  while (trail < value.size() - lead && value[value.size() - 1 - trail] == ' ') ++trail;
  std::string out;
  out.reserve(value.size() + 8);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char ch = value[i];
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ':
        out += (i < lead || i >= value.size() - trail) ? "\\s" : " ";
        break;
      default: out += ch;
    }
  }
  return out;
}

std::string UnescapeValue(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A lone backslash at the very end is copied as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[++i];
    switch (next) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default:
        out += '\\';
        out += next;
    }
  }
  return out;
}

namespace {

bool IsReserved(char ch) {
  // strchr also matches the string's terminating '\0', so that character is excluded by hand.
  return std::strchr(" \t\n\"'\\><~|&;$*?#()`", ch) != nullptr && ch != '\0';
}

}  // namespace

std::string QuoteArgument(const std::string& argument) {
  bool quote = argument.empty();
  // One reserved character quotes the whole argument: "a b" becomes "\"a b\"". A '%' is doubled
  // even without quotes: "50%" becomes "50%%".
  for (char ch : argument) quote = quote || IsReserved(ch);
  std::string out;
  if (quote) out += '"';
  for (char ch : argument) {
    if (ch == '%') {
      out += "%%";
      continue;
    }
    if (quote && (ch == '"' || ch == '`' || ch == '$' || ch == '\\')) out += '\\';
    out += ch;
  }
  if (quote) out += '"';
  return out;
}

std::string ExecLine(const std::string& program, const std::vector<std::string>& arguments) {
  std::string line = QuoteArgument(program);
  for (const auto& argument : arguments) line += ' ' + QuoteArgument(argument);
  return line;
}

std::vector<std::string> SplitExecLine(const std::string& exec) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < exec.size()) {
    while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t' || exec[i] == '\n')) ++i;
    if (i == exec.size()) break;
    std::string word;
    bool fieldCode = false;
    while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t' && exec[i] != '\n') {
      const char ch = exec[i];
      if (ch == '"') {
        // A quoted run: backslash escapes the next character.
        for (++i; i < exec.size() && exec[i] != '"'; ++i) {
          if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
          word += exec[i];
        }
        // An unclosed quote runs to the end of the line.
        if (i < exec.size()) ++i;  // the closing quote
        continue;
      }
      // A '%' as the last character has no pair, so it falls through and is kept as a literal.
      if (ch == '%' && i + 1 < exec.size()) {
        if (exec[i + 1] == '%') {
          word += '%';
        } else {
          fieldCode = true;  // %u, %F, %i, ...: filled by the launcher, never a literal word
        }
        i += 2;
        continue;
      }
      word += ch;
      ++i;
    }
    // A word made only of a field code is dropped. Text beside a field code is kept ("x%u" gives
    // "x"), and so is an empty quoted word.
    if (!(fieldCode && word.empty())) words.push_back(word);
  }
  return words;
}

}  // namespace velora::platform::desktop_entry
