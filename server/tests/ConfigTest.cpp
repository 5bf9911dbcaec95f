// The configuration file and the command line: what is read, what overrides
// what, and that every bad line is refused with its number and the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "server/Config.h"

namespace velora::server {
namespace {

// Each test gets a fresh directory from mkdtemp and loses it in TearDown, so no file leaks between
// tests or runs.
class ConfigFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, which is why it gets the string's own buffer; the
    // ASSERT ends SetUp, and so the test, when no directory could be made.
    std::string pattern = (std::filesystem::temp_directory_path() / "velora-server-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "redirect.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Binary mode writes the text byte for byte, so the CR LF endings below reach the loader as
  // given.
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

  std::filesystem::path dir_;
  std::string path_;
};

// The file mixes CR LF and LF endings, starts with a ';' comment and spells the section
// "[Server]", so all three must be accepted; listen separates its three addresses by a comma and
// by blanks.
TEST_F(ConfigFileTest, ReadsEveryKey) {
  Write(
      "; the service\r\n"
      "[Server]\r\n"
      "listen = 127.0.0.1:8080, [::1]:8081  0.0.0.0:0\r\n"
      "threads = 3\n"
      "max_connections = 500\n"
      "header_timeout = 7\n"
      "idle_timeout = 20\n"
      "[site]\n"
      "search_page = https://www.ebay.co.uk/sch/i.html\n"
      "[partner]\n"
      "campaign_id = 5338000000\n"
      "rotation_id = 710-53481-19255-0\n"
      "custom_id = desk_1\n"
      "[category_remap]\n"
      "1 = 2\n");
  // True marks the path as named by the user, so a missing file would be an error rather than a
  // fallback to defaults.
  const ConfigResult result = LoadConfigFile(path_, true);
  ASSERT_TRUE(result.config) << result.error;
  const ServerConfig& c = *result.config;
  // The IPv6 address is stored without its brackets, and port 0 is kept as given.
  EXPECT_EQ(c.listen, (std::vector<ListenAddress>{{"127.0.0.1", 8080}, {"::1", 8081}, {"0.0.0.0", 0}}));
  EXPECT_EQ(c.threads, 3u);
  EXPECT_EQ(c.maxConnections, 500u);
  EXPECT_EQ(c.headerTimeoutSeconds, 7u);
  EXPECT_EQ(c.idleTimeoutSeconds, 20u);
  EXPECT_EQ(c.settings.siteAddress, "https://www.ebay.co.uk/sch/i.html");
  EXPECT_EQ(c.settings.campaignId, "5338000000");
  EXPECT_EQ(c.settings.rotationId, "710-53481-19255-0");
  EXPECT_EQ(c.settings.customId, "desk_1");
  EXPECT_EQ(c.settings.categoryRemap, (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST_F(ConfigFileTest, DefaultsWhenKeysOrTheDefaultFileAreMissing) {
  Write("[server]\n");
  ConfigResult result = LoadConfigFile(path_, true);
  ASSERT_TRUE(result.config);
  // A default ServerConfig supplies the expected remap table, so the test need not spell it out;
  // listen and the header timeout are compared with their literal defaults.
  const ServerConfig defaults;
  EXPECT_EQ(result.config->listen, (std::vector<ListenAddress>{{"127.0.0.1", 8480}}));
  EXPECT_EQ(result.config->settings.categoryRemap, defaults.settings.categoryRemap);
  EXPECT_EQ(result.config->headerTimeoutSeconds, 10u);
  // The packaged default path need not exist; a named file must.
  EXPECT_TRUE(LoadConfigFile((dir_ / "none.ini").string(), false).config);
  result = LoadConfigFile((dir_ / "none.ini").string(), true);
  EXPECT_FALSE(result.config);
  EXPECT_NE(result.error.find("cannot be read"), std::string::npos) << result.error;
  // An empty remap section empties the table.
  Write("[category_remap]\n");
  // An empty [category_remap] section gives an empty table, unlike an absent section, which keeps
  // the defaults checked above.
  EXPECT_TRUE(LoadConfigFile(path_, true).config->settings.categoryRemap.empty());
}

struct BadCase {
  const char* text;
  const char* where;  // ":LINE: " expected in the message
  const char* words;  // part of the reason
};

// Without this, gtest would print each case as raw bytes; quoting the file text makes a failing
// case readable.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class BadConfigTest : public ConfigFileTest, public testing::WithParamInterface<BadCase> {};

TEST_P(BadConfigTest, RefusedWithLineAndReason) {
  Write(GetParam().text);
  const ConfigResult result = LoadConfigFile(path_, true);
  ASSERT_FALSE(result.config);
  // rfind(x, 0) == 0 is a starts-with test: the message must begin with the file's path and
  // ":LINE: ", e.g. ".../redirect.ini:2: ".
  EXPECT_EQ(result.error.rfind(path_ + GetParam().where, 0), 0u) << result.error;
  EXPECT_NE(result.error.find(GetParam().words), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadConfigTest,
    testing::Values(BadCase{"[server]\nlisten = 127.0.0.1\n", ":2: ", "HOST:PORT"},
                    BadCase{"[server]\nlisten = localhost:80\n", ":2: ", "numeric IPv4"},
                    BadCase{"[server]\nlisten = [::1:80\n", ":2: ", "[IPV6-ADDRESS]:PORT"},
                    BadCase{"[server]\nlisten = 127.0.0.1:70000\n", ":2: ", "port"},
                    BadCase{"[server]\nlisten =\n", ":2: ", "no listen address"},
                    BadCase{"\n\n[server]\nthreads = many\n", ":4: ", "threads"},
                    BadCase{"[server]\nmax_connections = 0\n", ":2: ", "max_connections"},
                    BadCase{"[server]\nheader_timeout = -1\n", ":2: ", "header_timeout"},
                    BadCase{"[server]\nlisten = 127.0.0.1:1\nlisten = 127.0.0.1:2\n",
                            ":3: ", "repeats the one on line 2"},
                    BadCase{"[server]\nthread = 2\n", ":2: ", "unknown key \"thread\""},
                    BadCase{"[servers]\n", ":1: ", "unknown section"},
                    BadCase{"[server\n", ":1: ", "closing ]"},
                    BadCase{"[server]\nthreads 2\n", ":2: ", "neither"},
                    BadCase{"threads = 2\n", ":1: ", "before the first [section]"},
                    BadCase{"[site]\nsearch_page = ftp://x/\n", ":2: ", "https://"},
                    BadCase{"[site]\nsearch_page = https://\n", ":2: ", "no host"},
                    BadCase{"[site]\nsearch_page = https://x/a b\n", ":2: ", "blank"},
                    BadCase{"[site]\nsearch_page = \"https://x/\\r\\nInjected: 1\"\n",
                            ":2: ", "control character"},
                    BadCase{"[partner]\ncampaign_id = 12&x=1\n", ":2: ", "only letters"},
                    BadCase{"[partner]\nrotation_id =\n", ":2: ", "rotation_id is empty"},
                    BadCase{"[category_remap]\n31411 = x\n", ":2: ", "OLD-ID = NEW-ID"},
                    BadCase{"[category_remap]\n-3 = 4\n", ":2: ", "OLD-ID = NEW-ID"},
                    BadCase{"[server]\n[SERVER]\n", ":2: ", "repeats"}));

// IPv6 needs brackets on the way in, and ListenText puts them back, so ListenText's output parses
// again to the same address.
TEST(ListenTest, Forms) {
  std::string error;
  EXPECT_EQ(ParseListen("0.0.0.0:0", error), (ListenAddress{"0.0.0.0", 0}));
  EXPECT_EQ(ParseListen("[::]:443", error), (ListenAddress{"::", 443}));
  EXPECT_EQ(ListenText({"::1", 8480}), "[::1]:8480");
  EXPECT_EQ(ListenText({"127.0.0.1", 8480}), "127.0.0.1:8480");
  // Refused: an empty host or port, a signed or blank-led port, unbracketed IPv6, brackets without
  // a port, a non-address in brackets and a three-part IPv4 address.
  for (const char* bad :
       {"", ":80", "127.0.0.1:", "127.0.0.1:+1", "127.0.0.1: 1", "::1:80", "[::1]", "[x]:1", "1.2.3:4"})
    EXPECT_FALSE(ParseListen(bad, error)) << bad;
}

TEST(CommandLineTest, FlagsOverrideTheFile) {
  const char* argv[] = {"velora-redirect",
                        "--config",
                        "/nonexistent/x.ini",
                        "--listen",
                        "127.0.0.1:0",
                        "--listen=[::1]:0",
                        "--threads",
                        "2",
                        "--site",
                        "https://s.example/sch/i.html",
                        "--log-queries"};
  // Both "--listen VALUE" and "--listen=VALUE" are accepted and accumulate in order.
  CommandLine line = ParseCommandLine(std::size(argv), argv);
  ASSERT_EQ(line.error, "");
  EXPECT_EQ(line.listen, (std::vector<std::string>{"127.0.0.1:0", "[::1]:0"}));
  EXPECT_TRUE(line.logQueries);
  // A named file that is not there is an error...
  EXPECT_FALSE(LoadConfig(line).config);
  // ...the default one is not, and the flags win over it.
  line.configPath.reset();
  const ConfigResult result = LoadConfig(line);
  // The skip comes after LoadConfig, since an installed default file could add its own settings
  // and make the expectations below wrong.
  if (std::filesystem::exists(kDefaultConfigPath))
    GTEST_SKIP() << "a real " << kDefaultConfigPath << " is installed";
  ASSERT_TRUE(result.config) << result.error;
  EXPECT_EQ(result.config->listen, (std::vector<ListenAddress>{{"127.0.0.1", 0}, {"::1", 0}}));
  EXPECT_EQ(result.config->threads, 2u);
  EXPECT_EQ(result.config->settings.siteAddress, "https://s.example/sch/i.html");
}

// ParseCommandLine refuses only malformed arguments; an out-of-range thread count or a site that
// is not https is refused by LoadConfig, with the flag named in the message.
TEST(CommandLineTest, Mistakes) {
  struct Case {
    std::vector<const char*> argv;
    const char* words;
  };
  const Case cases[] = {
      {{"x", "--listen"}, "needs a value"},
      {{"x", "--bogus"}, "unknown argument"},
      {{"x", "stray"}, "unknown argument"},
      {{"x", "--check-config=yes"}, "takes no value"},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_NE(line.error.find(c.words), std::string::npos) << line.error;
  }
  const char* threads[] = {"x", "--threads", "2000"};
  EXPECT_NE(LoadConfig(ParseCommandLine(3, threads)).error.find("--threads"), std::string::npos);
  const char* site[] = {"x", "--site", "javascript:alert(1)"};
  EXPECT_NE(LoadConfig(ParseCommandLine(3, site)).error.find("--site"), std::string::npos);
}

}  // namespace
}  // namespace velora::server
