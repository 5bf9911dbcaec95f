// velora-redirect: the redirect service. Reads its configuration, binds its
// addresses, prints them on the first line of standard output, then serves
// until SIGTERM. See velora-redirect(8).
#include <csignal>
#include <cstdio>
#include <string>

#include "server/Config.h"
#include "server/Server.h"

namespace {

// Printed verbatim by --help and used nowhere else, so the defaults it names do not set anything;
// a changed default in the configuration code has to be changed here by hand too.
constexpr const char* kUsage =
    "Usage: velora-redirect [OPTION]...\n"
    "Serve the redirect addresses of Velora searches: /eb/eb.asp?v=1.0&encvar=...\n"
    "answers 302 Found with the auction site's search page.\n"
    "\n"
    "  --config FILE      configuration file (default /etc/velora/redirect.ini)\n"
    "  --listen HOST:PORT address to listen on, repeatable; IPv6 in brackets\n"
    "                     ([::1]:8480); port 0 picks a free port (default 127.0.0.1:8480)\n"
    "  --threads N        threads serving requests (default: one per core)\n"
    "  --site ADDRESS     the site's search page (default https://www.ebay.com/sch/i.html)\n"
    "  --log-queries      log each request's query too (default: the path only)\n"
    "  --check-config     check the configuration and exit\n"
    "  --help, --version  show this help or the version and exit\n"
    "\n"
    "The first line of standard output lists the addresses listened on; one line\n"
    "per request follows. SIGHUP re-reads the configuration, SIGTERM drains and ends.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace velora::server;
  // A command-line error is reported before help or version are looked at, so `--bogus --help`
  // exits with status 2 and no help; such errors are syntax only, since values are checked later
  // by LoadConfig.
  const CommandLine commandLine = ParseCommandLine(argc, argv);
  if (!commandLine.error.empty()) {
    std::fprintf(stderr, "velora-redirect: %s\nTry 'velora-redirect --help'.\n", commandLine.error.c_str());
    return 2;
  }
  if (commandLine.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (commandLine.version) {
    std::printf("velora-redirect %s\n", VELORA_VERSION);
    return 0;
  }
  // LoadConfig merges the file with the flags; an empty `config` means the file or a flag value
  // was refused, and `error` already says which.
  ConfigResult config = LoadConfig(commandLine);
  if (!config.config) {
    std::fprintf(stderr, "velora-redirect: %s\n", config.error.c_str());
    return 1;
  }
  if (commandLine.checkConfig) {
    // With no --config the default path is named, so the message always tells which file was
    // checked.
    std::printf("%s: the configuration is valid\n",
                commandLine.configPath.value_or(kDefaultConfigPath).c_str());
    return 0;
  }
  // A client that goes away mid-answer must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  Server server(commandLine, std::move(*config.config));
  std::string error;
  if (!server.Bind(error)) {
    std::fprintf(stderr, "velora-redirect: %s\n", error.c_str());
    return 1;
  }
  std::string first;
  for (const auto& address : server.BoundAddresses()) first += (first.empty() ? "" : " ") + address;
  std::printf("%s\n", first.c_str());
  std::fflush(stdout);
  // Run blocks until shutdown has drained the connections and its result is the process's exit
  // status.
  return server.Run();
}
