// The real launcher: GLib's default handler and launch, the xdg-open and
// $BROWSER fallbacks and the new-window start, against recording programs
// registered in a throw-away XDG tree. GLib keeps the XDG folders it first
// saw for the life of a process, so each case runs in a child process of
// its own. No real browser is reachable: the data folders hold only the
// test's entries, and xdg-open is a recording stand-in on PATH.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/Browser.h"
#include "platform/Shell.h"
#include "platform/ShellError.h"
#include "platform/tests/TestEnv.h"

namespace velora::platform {
namespace {

class LinuxBrowserTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    log = root + "/calls.log";
    bin = root + "/bin";
    Script("record-browser");
    Script("firefox");
    Script("xdg-open", "exit 3");  // a failing opener unless a case says otherwise
    Entry("velora-record.desktop", "Exec=" + bin + "/record-browser %u\n");
    Entry("velora-firefox.desktop", "Exec=firefox %u\n");
    Entry("velora-actions.desktop",
          "Exec=" + bin +
              "/record-browser %u\nActions=new-window;\n[Desktop Action new-window]\nName=New\nExec=" + bin +
              "/record-browser --from-action %u\n");
    Handler("velora-record.desktop");
    for (const char* name : {"DESKTOP_SESSION", "XDG_SESSION_DESKTOP", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "BROWSER", "DBUS_SESSION_BUS_ADDRESS"}) {
      env.Unset(name);
    }
    env.Set("XDG_RUNTIME_DIR", root);  // no session bus there
    env.Set("PATH", bin + ":/usr/bin:/bin");
  }
  // A program that logs its arguments as one line "call <a> <b>", then runs tail.
  void Script(const std::string& name, const std::string& tail = "") {
    const std::string path = bin + "/" + name;
    Write(path, "#!/bin/sh\nprintf '" + name + "' >> '" + log +
                    "'\nfor a in \"$@\"; do printf ' <%s>' \"$a\" >> '" + log + "'; done\nprintf '\\n' >> '" +
                    log + "'\n" + tail + "\n");
    std::filesystem::permissions(path, std::filesystem::perms(0755));
  }
  void Entry(const std::string& id, const std::string& body) {
    Write(dataHome + "/applications/" + id,
          "[Desktop Entry]\nType=Application\nName=B\nMimeType=x-scheme-handler/http;\n" + body);
  }
  void Handler(const std::string& id, const std::string& file = "mimeapps.list") {
    Write(configHome + "/" + file,
          "[Default Applications]\nx-scheme-handler/http=" + id + "\nx-scheme-handler/https=" + id + "\n");
  }
  void NoHandler() {
    for (const auto& entry : std::filesystem::directory_iterator(dataHome + "/applications")) {
      std::filesystem::remove(entry.path());
    }
    std::filesystem::remove(configHome + "/mimeapps.list");
  }

  // Runs body in a child process and returns what it returned.
  static std::string InChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      std::string out;
      try {
        out = body();
      } catch (const std::exception& e) {
        out = std::string("exception: ") + e.what();
      }
      const ssize_t written = ::write(fds[1], out.data(), out.size());
      ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
      out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
  }
  // folder: where the program runs (its current folder), when not here.
  static std::string Open(const std::string& address, bool newWindow, const std::string& folder = "") {
    return InChild([&] {
      if (!folder.empty() && ::chdir(folder.c_str()) != 0) return std::string("chdir failed");
      auto shells = MakeLinuxShellFactory();
      auto launcher = MakeLinuxBrowserLauncher(*shells);
      return std::string(launcher->OpenInBrowser(address, newWindow) ? "opened" : "failed");
    });
  }
  // The log's lines once it holds count of them (the programs run detached).
  std::vector<std::string> Calls(std::size_t count) {
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i) {
      lines.clear();
      std::stringstream in(Read(log));
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return lines;
  }

  std::string log, bin;
  const std::string address = "http://127.0.0.1:9/ws?a=1&b=2&encvar=SF%7Ccameras%01x+y";
};

TEST_F(LinuxBrowserTest, DefaultHandlerGetsTheAddressByteForByte) {
  EXPECT_EQ(Open(address, false), "opened");
  EXPECT_EQ(Calls(1), std::vector<std::string>{"record-browser <" + address + ">"});
}

TEST_F(LinuxBrowserTest, BrowserCommandIsTheDefaultHandlersCommandLine) {
  auto command = [] {
    return InChild([] {
      try {
        return MakeLinuxShellFactory()->CreateShell()->RegRead("HKCR\\HTTP\\shell\\open\\command\\");
      } catch (const ShellError&) {
        return std::string("missing");
      }
    });
  };
  EXPECT_EQ(command(), bin + "/record-browser %u");
  // The desktop's own list comes first.
  Handler("velora-firefox.desktop", "xfce-mimeapps.list");
  EXPECT_EQ(command(), bin + "/record-browser %u");
  env.Set("XDG_CURRENT_DESKTOP", "GNOME:XFCE");
  EXPECT_EQ(command(), "firefox %u");
  NoHandler();
  std::filesystem::remove(configHome + "/xfce-mimeapps.list");
  EXPECT_EQ(command(), "missing");
}

TEST_F(LinuxBrowserTest, NewWindowOfAFamilyBrowserAddsItsOption) {
  Handler("velora-firefox.desktop");
  EXPECT_EQ(Open(address, true), "opened");
  EXPECT_EQ(Calls(1), std::vector<std::string>{"firefox <--new-window> <" + address + ">"});
}

TEST_F(LinuxBrowserTest, NewWindowBehindAWrapperThatCannotStartIsAFailure) {
  // nice starts, but the browser it names is nowhere: nothing opens.
  Entry("velora-missing.desktop", "Exec=nice waterfox %u\n");
  Handler("velora-missing.desktop");
  EXPECT_EQ(Open(address, true), "failed");
  EXPECT_EQ(Calls(0), std::vector<std::string>{});
}

TEST_F(LinuxBrowserTest, NewWindowThroughTheEntrysAction) {
  Handler("velora-actions.desktop");
  EXPECT_EQ(Open(address, true), "opened");
  EXPECT_EQ(Calls(1), std::vector<std::string>{"record-browser <--from-action> <" + address + ">"});
}

TEST_F(LinuxBrowserTest, WithoutAHandlerXdgOpenThenBrowser) {
  NoHandler();
  Script("xdg-open");  // now it works
  EXPECT_EQ(Open(address, false), "opened");
  EXPECT_EQ(Calls(1), std::vector<std::string>{"xdg-open <" + address + ">"});

  std::filesystem::remove(log);
  Script("xdg-open", "exit 3");
  env.Set("BROWSER", "no-such-browser:" + bin + "/record-browser --from-variable %s");
  EXPECT_EQ(Open(address, false), "opened");
  EXPECT_EQ(Calls(2), (std::vector<std::string>{"xdg-open <" + address + ">",
                                                "record-browser <--from-variable> <" + address + ">"}));

  std::filesystem::remove(log);
  env.Set("BROWSER", root + "/no-such-browser");
  EXPECT_EQ(Open(address, false), "failed");
  EXPECT_EQ(Open(address, true), "failed");
  EXPECT_EQ(Calls(2), (std::vector<std::string>{"xdg-open <" + address + ">", "xdg-open <" + address + ">"}));
}

// Another user plants programs where the launcher might look for them: at
// the address taken as a relative path (what `nice ADDRESS` would run), and
// as the handler's program and xdg-open in the current folder. Neither may run, and the browser behind a
// wrapper gets the address after its new-window option.
class PlantedProgramTest : public LinuxBrowserTest {
 protected:
  void SetUp() override {
    LinuxBrowserTest::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "planting a file as another user needs root";
    shared = SharedFolder();
    const std::string planted = "#!/bin/sh\necho planted >> '" + log + "'\n";
    for (const std::string& path : {shared + "/" + address, shared + "/xdg-open", shared + "/rel/xdg-open",
                                    shared + "/web-browser", shared + "/rel/web-browser"}) {
      ASSERT_TRUE(PlantAsAnotherUser(path, planted)) << path;
    }
  }
  std::string shared;
};

struct WrappedEntry {
  const char* name;
  std::string exec;
  std::string call;  // what the browser was started with; "" for the address alone
};

void PrintTo(const WrappedEntry& c, std::ostream* out) {
  *out << c.name;
}

class WrappedBrowserTable : public PlantedProgramTest, public ::testing::WithParamInterface<WrappedEntry> {};

TEST_P(WrappedBrowserTable, TheBrowserGetsTheAddressAndNothingPlantedRuns) {
  const WrappedEntry& c = GetParam();
  Entry("velora-wrapped.desktop", "Exec=" + c.exec + "\n");
  Handler("velora-wrapped.desktop");
  EXPECT_EQ(Open(address, true, shared), "opened");
  EXPECT_EQ(Calls(1), std::vector<std::string>{c.call + " <" + address + ">"});
}

INSTANTIATE_TEST_SUITE_P(
    Exec, WrappedBrowserTable,
    ::testing::Values(WrappedEntry{"Nice", "nice firefox %u", "firefox <--new-window>"},
                      WrappedEntry{"EnvNice", "env A=1 nice -n 1 firefox %U", "firefox <--new-window>"},
                      // Not a browser we know: the handler runs the entry.
                      WrappedEntry{"ShellCommand",
                                   "sh -c \"exec record-browser --via-shell \\\\\"$1\\\\\"\" sh %u",
                                   "record-browser <--via-shell>"},
                      WrappedEntry{"WrappedOther", "nice record-browser %u", "record-browser"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PlantedProgramTest, EmptyAndRelativePathEntriesAreNeverSearched) {
  // The handler's program and xdg-open exist only where such entries point:
  // GLib finds no handler, and our own xdg-open is the one that runs.
  Entry("velora-planted.desktop", "Exec=web-browser %u\n");
  Handler("velora-planted.desktop");
  env.Set("PATH", ":rel:" + bin + ":/usr/bin:/bin:");
  EXPECT_EQ(Open(address, false, shared), "failed");
  EXPECT_EQ(Calls(1), std::vector<std::string>{"xdg-open <" + address + ">"});
}

}  // namespace
}  // namespace velora::platform
