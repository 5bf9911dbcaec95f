/*
 * Reads the service's INI configuration in two passes and lays the command line over it. ScanLines
 * walks the raw text once, refusing unknown sections and keys, repeats and malformed lines, and
 * records where each key sits. LoadConfigFile then fetches each recorded key through the profile
 * reader and checks its value into a ServerConfig, stopping at the first bad one. LoadConfig loads
 * the chosen file, then replaces the listen list, thread count and site with any flags given.
 */
#include "server/Config.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/Text.h"
#include "storage/IniText.h"
#include "storage/Profile.h"

namespace velora::server {

namespace {

// Trims blanks, then accepts only a whole unsigned decimal that fills the rest of the text and
// lies in [low, high]. With 0 and 1024, " 42 " gives 42, while "42s", "-1", an empty text, "5000"
// and a number too large for unsigned all give nullopt.
std::optional<unsigned> ParseCount(std::string_view text, unsigned low, unsigned high) {
  text = TrimBlanks(text);
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

// The URI unreserved characters, which a partner value may hold without percent-encoding.
bool IsIdCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

// An address the redirect points browsers at: http or https, a host, and
// nothing that would break the Location header or the error page.
bool CheckSite(std::string_view text, std::string& error) {
  const std::size_t scheme = text.starts_with("https://") ? 8 : text.starts_with("http://") ? 7 : 0;
  if (scheme == 0) {
    error = "the site's search page must start with https:// or http://";
    return false;
  }
  const std::size_t hostEnd = text.find_first_of("/?#", scheme);
  // Refuses a /, ? or # straight after the scheme, and a text that is the scheme alone: both leave
  // no host.
  if (hostEnd == scheme || scheme == text.size()) {
    error = "the site's search page has no host";
    return false;
  }
  if (text.size() > 2000) {
    error = "the site's search page is longer than 2000 characters";
    return false;
  }
  // Bytes up to 0x20 cover blanks and control bytes, and bytes from 0x7f cover DEL and every
  // non-ASCII byte, so only printable ASCII other than the four named characters passes.
  for (unsigned char c : text) {
    if (c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\') {
      error =
          "the site's search page holds a blank, a control character or one of \" < > \\ "
          "(write it percent-encoded)";
      return false;
    }
  }
  return true;
}

struct Line {
  std::string section;  // as written
  std::string key;      // empty for a section line
  int number = 0;
};

struct Known {
  const char* section;
  std::vector<const char*> keys;  // empty: any key (the remap table)
};

// Built once on first use. LoadConfigFile dispatches on these names, so a key added here also
// needs a branch there, or it falls into the category_remap branch.
const std::vector<Known>& KnownKeys() {
  static const std::vector<Known> known = {
      {"server", {"listen", "threads", "max_connections", "header_timeout", "idle_timeout"}},
      {"site", {"search_page"}},
      {"partner", {"campaign_id", "rotation_id", "custom_id"}},
      {"category_remap", {}},
  };
  return known;
}

// Strips one pair of enclosing double quotes; a text quoted at one end only, or a lone quote, is
// kept as is.
std::string_view Unquote(std::string_view name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return name.substr(1, name.size() - 2);
  return name;
}

// Walks the file's lines by the same rules the profile functions read them
// with, to find what they would silently pass over and where each key is.
bool ScanLines(std::string_view text, std::vector<Line>& lines, std::string& error) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::string section;
  bool inSection = false;
  int number = 0;
  // The number == 0 test makes an empty text pass through once with no lines. Otherwise the breaks
  // end the loop after the last line, so a final newline adds no empty line.
  while (!text.empty() || number == 0) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const auto fail = [&](std::string reason) {
      error = std::to_string(number) + ": " + reason;
      return false;
    };
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == ';') {
      if (text.empty()) break;
      continue;
    }
    if (trimmed.front() == '[') {
      const std::size_t close = trimmed.find(']');
      if (close == std::string_view::npos) return fail("a section line without its closing ]");
      section = std::string(Unquote(TrimBlanks(trimmed.substr(1, close - 1))));
      inSection = true;
      const Known* found = nullptr;
      for (const auto& k : KnownKeys())
        if (storage::ini::NamesEqual(k.section, section)) found = &k;
      if (!found) return fail("unknown section [" + section + "]");
      // A repeated section is refused, naming the first one's line. This keeps each section to one
      // run of lines, so the key repeat check below needs only section and key.
      for (const auto& l : lines)
        if (l.key.empty() && storage::ini::NamesEqual(l.section, section))
          return fail("section [" + section + "] repeats the one on line " + std::to_string(l.number));
      lines.push_back({section, {}, number});
    } else if (const std::size_t eq = trimmed.find('='); eq != std::string_view::npos) {
      if (!inSection) return fail("a key=value line before the first [section]");
      const std::string key(Unquote(TrimBlanks(trimmed.substr(0, eq))));
      if (key.empty()) return fail("a line with no name before its =");
      // Only the current section's entry checks the key; category_remap, with no list, takes any
      // name, such as an old category id.
      for (const auto& k : KnownKeys()) {
        if (!storage::ini::NamesEqual(k.section, section) || k.keys.empty()) continue;
        bool ok = false;
        for (const char* name : k.keys) ok = ok || storage::ini::NamesEqual(name, key);
        if (!ok) return fail("unknown key \"" + key + "\" in [" + section + "]");
      }
      // A key given twice in one section is refused with the first one's line.
      for (const auto& l : lines)
        if (storage::ini::NamesEqual(l.section, section) && storage::ini::NamesEqual(l.key, key))
          return fail("\"" + key + "\" repeats the one on line " + std::to_string(l.number));
      lines.push_back({section, key, number});
    } else {
      return fail("neither a [section], a key = value line nor a ; comment");
    }
    if (text.empty()) break;
  }
  return true;
}

// The value comes from storage::ReadProfileString with an empty default and a size of 4096, not
// from ScanLines's text. Reading the buffer through c_str() ends the value at the first NUL, and
// the result is trimmed.
std::string ReadValue(const std::string& path, std::string_view section, std::string_view key) {
  std::string buffer;
  storage::ReadProfileString(section, key, "", buffer, 4096, path);
  return std::string(TrimBlanks(std::string_view(buffer.c_str())));
}

bool ParseListenList(std::string_view text, std::vector<ListenAddress>& out, std::string& error) {
  out.clear();
  std::string item;
  const auto flush = [&]() {
    if (item.empty()) return true;
    auto address = ParseListen(item, error);
    item.clear();
    if (!address) return false;
    out.push_back(*address);
    return true;
  };
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!flush()) return false;
    } else {
      item += c;
    }
  }
  if (!flush()) return false;
  if (out.empty()) {
    error = "no listen address";
    return false;
  }
  if (out.size() > 32) {
    error = "more than 32 listen addresses";
    return false;
  }
  return true;
}

}  // namespace

// Bracketed text is IPv6, with its host ending at the first "]:". Otherwise exactly one colon must
// split a numeric IPv4 host from the port, so host names are refused. inet_pton only validates,
// into a buffer sized for either family; the host is kept as written.
std::optional<ListenAddress> ParseListen(std::string_view text, std::string& error) {
  ListenAddress address;
  std::string_view portText;
  char buffer[sizeof(in6_addr)];
  if (text.starts_with('[')) {
    const std::size_t close = text.find("]:");
    if (close == std::string_view::npos) {
      error = "\"" + std::string(text) + "\" is not [IPV6-ADDRESS]:PORT";
      return std::nullopt;
    }
    address.host = std::string(text.substr(1, close - 1));
    portText = text.substr(close + 2);
    if (inet_pton(AF_INET6, address.host.c_str(), buffer) != 1) {
      error = "\"" + address.host + "\" is not an IPv6 address";
      return std::nullopt;
    }
  } else {
    const std::size_t colon = text.rfind(':');
    // One colon means rfind and find agree; an unbracketed IPv6 address fails here with the
    // bracket hint.
    if (colon == std::string_view::npos || text.find(':') != colon) {
      error = "\"" + std::string(text) + "\" is not HOST:PORT (an IPv6 address goes in brackets: [::1]:8480)";
      return std::nullopt;
    }
    address.host = std::string(text.substr(0, colon));
    portText = text.substr(colon + 1);
    if (inet_pton(AF_INET, address.host.c_str(), buffer) != 1) {
      error = "\"" + address.host + "\" is not a numeric IPv4 address";
      return std::nullopt;
    }
  }
  const auto port = ParseCount(portText, 0, 65535);
  if (!port || portText.empty() || TrimBlanks(portText).size() != portText.size()) {
    error = "\"" + std::string(portText) + "\" is not a port from 0 to 65535";
    return std::nullopt;
  }
  address.port = static_cast<std::uint16_t>(*port);
  return address;
}

// Brackets any host holding a colon, so the text parses back with ParseListen: ::1 and 8480 give
// [::1]:8480.
std::string ListenText(const ListenAddress& address) {
  const bool v6 = address.host.find(':') != std::string::npos;
  return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

// Takes --name=value or --name value for options and the bare name for switches; -h has only the
// bare form. A value argument is taken whatever it starts with. A repeated option keeps its last
// value, while --listen collects each one, and the first error stops the walk.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::optional<std::string> inlineValue;
    if (arg.starts_with("--")) {
      if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
        inlineValue = std::string(arg.substr(eq + 1));
        arg = arg.substr(0, eq);
      }
    }
    const auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < argc) return std::string(argv[++i]);
      line.error = std::string(arg) + " needs a value";
      return std::nullopt;
    };
    const auto flag = [&]() {
      if (inlineValue) line.error = std::string(arg) + " takes no value";
      return !inlineValue;
    };
    if (arg == "--config") {
      line.configPath = value();
    } else if (arg == "--listen") {
      if (auto v = value()) line.listen.push_back(*v);
    } else if (arg == "--threads") {
      line.threads = value();
    } else if (arg == "--site") {
      line.site = value();
    } else if (arg == "--log-queries") {
      line.logQueries = flag();
    } else if (arg == "--check-config") {
      line.checkConfig = flag();
    } else if (arg == "--help" || arg == "-h") {
      line.help = flag();
    } else if (arg == "--version") {
      line.version = flag();
    } else {
      line.error = "unknown argument \"" + std::string(arg) + "\"";
    }
    if (!line.error.empty()) break;
  }
  return line;
}

// A missing file gives the defaults unless mustExist; any other stat or open failure, or a
// non-regular file, is an error. Keys are checked in file order, and the first bad one ends the
// load. fail prefixes the path, so "12: reason" from a line becomes path:12: reason.
ConfigResult LoadConfigFile(const std::string& path, bool mustExist) {
  ConfigResult result;
  const auto fail = [&](const std::string& reason) {
    result.config.reset();
    result.error = path + ":" + reason;
    return result;
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (!mustExist && errno == ENOENT) {
      result.config = ServerConfig{};
      return result;
    }
    return fail(" cannot be read: " + std::string(std::strerror(errno)));
  }
  if (!S_ISREG(info.st_mode)) return fail(" is not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(" cannot be read: " + std::string(std::strerror(errno)));
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<Line> lines;
  std::string error;
  if (!ScanLines(text.str(), lines, error)) return fail(error);

  ServerConfig config;
  // Set by the section line itself, so an empty [category_remap] still assigns an empty list.
  bool remapSection = false;
  std::vector<std::pair<int, int>> remap;
  for (const Line& line : lines) {
    if (line.key.empty()) {
      if (storage::ini::NamesEqual(line.section, "category_remap")) remapSection = true;
      continue;
    }
    const std::string value = ReadValue(path, line.section, line.key);
    const auto bad = [&](const std::string& reason) {
      return fail(std::to_string(line.number) + ": " + reason);
    };
    const auto is = [&](const char* section, const char* key) {
      return storage::ini::NamesEqual(line.section, section) && storage::ini::NamesEqual(line.key, key);
    };
    if (is("server", "listen")) {
      if (!ParseListenList(value, config.listen, error)) return bad("listen: " + error);
    } else if (is("server", "threads")) {
      const auto n = ParseCount(value, 0, 1024);
      if (!n) return bad("threads must be a whole number from 0 (one per core) to 1024");
      config.threads = *n;
    } else if (is("server", "max_connections")) {
      const auto n = ParseCount(value, 1, 1000000);
      if (!n) return bad("max_connections must be a whole number from 1 to 1000000");
      config.maxConnections = *n;
    } else if (is("server", "header_timeout")) {
      const auto n = ParseCount(value, 1, 3600);
      if (!n) return bad("header_timeout must be a whole number of seconds from 1 to 3600");
      config.headerTimeoutSeconds = *n;
    } else if (is("server", "idle_timeout")) {
      const auto n = ParseCount(value, 1, 3600);
      if (!n) return bad("idle_timeout must be a whole number of seconds from 1 to 3600");
      config.idleTimeoutSeconds = *n;
    } else if (is("site", "search_page")) {
      if (!CheckSite(value, error)) return bad(error);
      config.settings.siteAddress = value;
    } else if (storage::ini::NamesEqual(line.section, "partner")) {
      if (value.size() > 128) return bad(line.key + " is longer than 128 characters");
      for (char c : value)
        if (!IsIdCharacter(c)) return bad(line.key + " may hold only letters, digits and - _ . ~");
      if (is("partner", "campaign_id"))
        config.settings.campaignId = value;
      else if (is("partner", "rotation_id")) {
        if (value.empty()) return bad("rotation_id is empty (leave the line out for the default)");
        config.settings.rotationId = value;
      } else
        config.settings.customId = value;
    } else {  // category_remap
      // The bound 2147483647 is the largest 32-bit int, so the casts below keep the value.
      const auto from = ParseCount(line.key, 1, 2147483647u);
      const auto to = ParseCount(value, 1, 2147483647u);
      if (!from || !to) return bad("a category remap line is OLD-ID = NEW-ID, both positive whole numbers");
      remap.emplace_back(static_cast<int>(*from), static_cast<int>(*to));
    }
  }
  if (remapSection) config.settings.categoryRemap = remap;
  result.config = std::move(config);
  return result;
}

// The file must exist only when --config names it. Flags apply after a good file load: the
// --listen flags, one address each, together replace the file's list, and --threads and --site get
// the same checks as in the file. Any flag error drops the whole config.
ConfigResult LoadConfig(const CommandLine& commandLine) {
  ConfigResult result =
      LoadConfigFile(commandLine.configPath.value_or(kDefaultConfigPath), commandLine.configPath.has_value());
  if (!result.config) return result;
  ServerConfig& config = *result.config;
  std::string error;
  if (!commandLine.listen.empty()) {
    config.listen.clear();
    for (const auto& text : commandLine.listen) {
      auto address = ParseListen(text, error);
      if (!address) return {std::nullopt, "--listen: " + error};
      config.listen.push_back(*address);
    }
  }
  if (commandLine.threads) {
    const auto n = ParseCount(*commandLine.threads, 0, 1024);
    if (!n) return {std::nullopt, "--threads: must be a whole number from 0 (one per core) to 1024"};
    config.threads = *n;
  }
  if (commandLine.site) {
    if (!CheckSite(*commandLine.site, error)) return {std::nullopt, "--site: " + error};
    config.settings.siteAddress = *commandLine.site;
  }
  return result;
}

}  // namespace velora::server
