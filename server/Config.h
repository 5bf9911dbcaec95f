// The service's configuration: an INI file read with the program's own
// profile functions (storage/Profile.h), then the command line on top.
//
//   [server]
//   listen = 127.0.0.1:8480 [::1]:8480   ; one or more HOST:PORT, blank or comma separated
//   threads = 0                          ; 0: one per core
//   max_connections = 10000
//   header_timeout = 10                  ; seconds to receive a request head
//   idle_timeout = 60                    ; seconds a kept-alive connection may idle
//   [site]
//   search_page = https://www.ebay.com/sch/i.html
//   [partner]
//   campaign_id =                        ; empty: no partner parameters
//   rotation_id = 711-53200-19255-0
//   custom_id =
//   [category_remap]                     ; when present, replaces the built-in table
//   31411 = 172008
//
// Every key is optional. An unknown section or key, a line that is none of a
// section, a key or a comment, and a bad value are refused with the line and
// the reason, so a typing error never goes unnoticed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "redirect/Redirect.h"

namespace velora::server {

inline constexpr const char* kDefaultConfigPath = "/etc/velora/redirect.ini";

struct ListenAddress {
  std::string host;  // a numeric IPv4 or IPv6 address, without brackets
  std::uint16_t port = 8480;
  bool operator==(const ListenAddress&) const = default;
};

// "127.0.0.1:8480", "[::1]:8480", "0.0.0.0:0"; nullopt with `error` set otherwise.
std::optional<ListenAddress> ParseListen(std::string_view text, std::string& error);
std::string ListenText(const ListenAddress& address);

struct ServerConfig {
  std::vector<ListenAddress> listen = {{"127.0.0.1", 8480}};
  unsigned threads = 0;  // 0: one per core this process may run on
  unsigned maxConnections = 10000;
  unsigned headerTimeoutSeconds = 10;
  unsigned idleTimeoutSeconds = 60;
  redirect::Settings settings;
};

struct CommandLine {
  std::optional<std::string> configPath;  // --config
  std::vector<std::string> listen;        // --listen, repeatable
  std::optional<std::string> threads;     // --threads
  std::optional<std::string> site;        // --site
  bool logQueries = false;                // --log-queries
  bool checkConfig = false;               // --check-config
  bool help = false;
  bool version = false;
  std::string error;  // set when the command line is wrong
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

struct ConfigResult {
  std::optional<ServerConfig> config;
  std::string error;  // "FILE:LINE: reason" or "FILE: reason" or "--flag: reason"
};

// The file alone. A missing file is an error when `mustExist`, else the
// defaults (the packaged default path need not exist).
ConfigResult LoadConfigFile(const std::string& path, bool mustExist);

// The file named by the command line (or the default path), then the flags.
ConfigResult LoadConfig(const CommandLine& commandLine);

}  // namespace velora::server
