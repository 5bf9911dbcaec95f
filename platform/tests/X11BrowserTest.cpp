// The real launcher under an X server (Xvfb in CI): the Firefox window test
// against windows made here with libX11, and xdg-open against a recording
// browser registered as the desktop's http handler.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/Browser.h"
#include "platform/BrowserPrimitives.h"
#include "platform/Module_IEWindows.h"
#include "platform/Shell.h"
#include "platform/testing/Fakes.h"
#include "platform/tests/TestEnv.h"

// Last: Xlib's macros (None, Bool, Status) collide with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace velora::platform {
namespace {

// Each test opens its own connection to the display named in DISPLAY, and every window it makes is
// kept in made so that TearDown can destroy it.
class X11Test : public test::TempHomeTest {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    // Checked before TempHomeTest::SetUp, so a run without a display makes no temporary home.
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no X display";
    TempHomeTest::SetUp();
    d = XOpenDisplay(nullptr);
    if (d == nullptr) GTEST_SKIP() << "cannot open the X display";
  }
  void TearDown() override {
    if (d != nullptr) {
      for (Window w : made) XDestroyWindow(d, w);
      // The client list lives on the root window, which outlasts the test, so it is deleted here;
      // otherwise one test's list would decide what the next one sees.
      XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False));
      XCloseDisplay(d);
    }
    TempHomeTest::TearDown();
  }

  // One test window: mapped false leaves it unmapped, and transient makes it transient for the
  // first window made in the test.
  struct Spec {
    std::string title;
    std::string className;
    bool mapped = true;
    bool transient = false;
    bool utf8Title = true;  // _NET_WM_NAME; else only WM_NAME
  };

  Window Make(const Spec& s) {
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 50, 50, 0, 0, 0);
    if (s.utf8Title) {
      XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(s.title.data()),
                      static_cast<int>(s.title.size()));
    } else {
      XStoreName(d, w, s.title.c_str());
    }
    // The instance name is always "navigator"; only the class name varies.
    XClassHint hint{const_cast<char*>("navigator"), const_cast<char*>(s.className.c_str())};
    XSetClassHint(d, w, &hint);
    if (s.transient && !made.empty()) XSetTransientForHint(d, w, made.front());
    if (s.mapped) XMapWindow(d, w);
    // XSync makes sure the server holds the window and its properties before the search looks for
    // them.
    XSync(d, False);
    made.push_back(w);
    return w;
  }

  // Pretends to be a window manager's client list (windows listed in order).
  void ClientList(const std::vector<Window>& windows) {
    // Xlib takes format-32 property data as an array of unsigned long, whatever the size of long.
    std::vector<unsigned long> ids(windows.begin(), windows.end());
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(ids.data()), static_cast<int>(ids.size()));
    XSync(d, False);
  }

  // Builds the module over the real Linux primitives and a fake shell factory, runs its search and
  // reports whether it recorded a match.
  bool FirefoxWindowSeen() {
    auto system = MakeLinuxBrowserPrimitives();
    testing::FakeShellFactory shells;
    Module_IEWindows module(*system, shells);
    module.FindFirefoxWindow(1);
    return module.FirefoxWindowFound();
  }

  Display* d = nullptr;
  std::vector<Window> made;
};

TEST_F(X11Test, OnlyAVisibleFirefoxMainWindowCounts) {
  // Each decoy breaks one rule: no dash, FIREFOX only before the dash, another class, unmapped,
  // transient, and no title.
  const Spec decoys[] = {
      {"Firefox", "MozillaWindowClass"},
      {"Firefox - Start", "MozillaWindowClass"},
      {"Some page - Mozilla Firefox", "Navigator"},
      {"Some page - Mozilla Firefox", "MozillaWindowClass", false},
      {"Some page - Mozilla Firefox", "MozillaWindowClass", true, true},
      {"", "MozillaWindowClass"},
  };
  for (const auto& s : decoys) Make(s);
  // Without a window manager the root's children are the list ...
  EXPECT_FALSE(FirefoxWindowSeen());
  // ... and with one, its client list.
  ClientList(made);
  EXPECT_FALSE(FirefoxWindowSeen());

  Make({"Some page - Mozilla Firefox", "MozillaWindowClass"});
  // The new window is mapped but absent from the list set earlier; once a client list exists, the
  // root's children are not searched.
  EXPECT_FALSE(FirefoxWindowSeen());  // a window manager's list is the whole list
  ClientList(made);
  EXPECT_TRUE(FirefoxWindowSeen());
}

TEST_F(X11Test, FirefoxWindowFoundThroughEitherList) {
  // Runs once with the title in _NET_WM_NAME and once with it only in WM_NAME, so the title must
  // be found in either property.
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    const Window w = Make({"Ünïcode page - Mozilla Firefox", "MozillaWindowClass", true, false, utf8});
    XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False));
    XSync(d, False);
    EXPECT_TRUE(FirefoxWindowSeen());
    ClientList({w});
    EXPECT_TRUE(FirefoxWindowSeen());
    // An empty list still counts as a list: the window exists but is not seen.
    ClientList({});
    EXPECT_FALSE(FirefoxWindowSeen());
  }
}

TEST_F(X11Test, VanishedWindowsAreSkipped) {
  const Window gone = Make({"Some page - Mozilla Firefox", "MozillaWindowClass"});
  XDestroyWindow(d, gone);
  // Forgetting the destroyed window keeps TearDown from destroying it a second time.
  made.clear();
  const Window w = Make({"Other page - Mozilla Firefox", "MozillaWindowClass"});
  ClientList({gone, 0x7ffffff0, w});  // the first two no longer exist
  EXPECT_TRUE(FirefoxWindowSeen());
}

// A browser that writes each call's arguments to a file, one line per call.
class RecordingBrowserTest : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    // A skipped base SetUp leaves no home to write into, so nothing more is set up.
    if (IsSkipped()) return;
    log = root + "/calls.log";
    bin = root + "/bin";
    Script(bin + "/record-browser");
    Script(bin + "/firefox");
    // Two handlers: the recorder named by its absolute path, and one whose Exec names firefox
    // bare, so PATH finds the recording script in bin.
    Write(dataHome + "/applications/velora-record.desktop",
          "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + bin + "/record-browser %u\n");
    Write(dataHome + "/applications/velora-firefox.desktop",
          "[Desktop Entry]\nType=Application\nName=Fox\nExec=firefox %u\n");
    Handler("velora-record.desktop");
    // xdg-open's generic path: no desktop environment it knows of.
    for (const char* name : {"DESKTOP_SESSION", "XDG_SESSION_DESKTOP", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                             "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "BROWSER", "WAYLAND_DISPLAY"}) {
      env.Unset(name);
    }
    env.Set("XDG_CURRENT_DESKTOP", "");
    // bin goes first, so the recording firefox shadows any real one.
    env.Set("PATH", bin + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
  }
  void Script(const std::string& path) {
    // Each run appends one line: "call", then every argument in angle brackets, so an argument
    // that was split or altered shows up in the log.
    Write(path, "#!/bin/sh\nprintf 'call' >> '" + log + "'\nfor a in \"$@\"; do printf ' <%s>' \"$a\" >> '" + log +
                    "'; done\nprintf '\\n' >> '" + log + "'\n");
    std::filesystem::permissions(path, std::filesystem::perms(0755));
  }
  void Handler(const std::string& id) {
    // Points both http and https at the given desktop file in the user's own mimeapps.list.
    Write(configHome + "/mimeapps.list",
          "[Default Applications]\nx-scheme-handler/http=" + id + "\nx-scheme-handler/https=" + id + "\n");
  }
  // The lines of the log once it holds count calls (the browser runs detached).
  std::vector<std::string> Calls(std::size_t count) {
    std::vector<std::string> lines;
    // Polls up to 100 times, 50 ms apart, for about 5 s in all; on timeout it returns the lines
    // seen so far, so the caller's comparison fails instead of hanging. A missing log reads as no
    // lines.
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
  // Holds &, + and percent escapes, %01 among them, all of which must reach the browser unchanged
  // as one argument.
  const std::string address = "http://search.velora.example/ws?a=1&b=2&encvar=SF%7Ccameras%01x+y";
};

TEST_F(RecordingBrowserTest, HandlerGetsTheAddressByteForByte) {
  auto shells = MakeLinuxShellFactory();
  auto launcher = MakeLinuxBrowserLauncher(*shells);
  EXPECT_TRUE(launcher->OpenInBrowser(address, false));
  EXPECT_EQ(Calls(1), std::vector<std::string>{"call <" + address + ">"});
}

TEST_F(RecordingBrowserTest, NewWindowStartsTheDefaultBrowserWithTheAddress) {
  auto shells = MakeLinuxShellFactory();
  auto launcher = MakeLinuxBrowserLauncher(*shells);
  EXPECT_TRUE(launcher->OpenInBrowser(address, true));
  EXPECT_EQ(Calls(1), std::vector<std::string>{"call <" + address + ">"});
}

TEST_F(RecordingBrowserTest, RunningFirefoxIsStartedBareThenGivenTheAddress) {
  Handler("velora-firefox.desktop");
  Make({"Some page - Mozilla Firefox", "MozillaWindowClass"});
  auto shells = MakeLinuxShellFactory();
  auto launcher = MakeLinuxBrowserLauncher(*shells);
  // The expected result is two separate runs of the script: one with no arguments and one with
  // only the address.
  EXPECT_TRUE(launcher->OpenInBrowser(address, true));
  const auto calls = Calls(2);
  ASSERT_EQ(calls.size(), 2u);
  // Both run detached, so only the set is certain, not the order of arrival.
  EXPECT_TRUE((calls == std::vector<std::string>{"call", "call <" + address + ">"}) ||
              (calls == std::vector<std::string>{"call <" + address + ">", "call"}));
}

// With no mimeapps.list and BROWSER naming a file that does not exist, both kinds of open must
// report failure and no script may run.
TEST_F(RecordingBrowserTest, NoHandlerIsAFailedOpenAndNoBrowserIsAFallback) {
  std::filesystem::remove(configHome + "/mimeapps.list");
  env.Set("BROWSER", root + "/no-such-browser");
  auto shells = MakeLinuxShellFactory();
  auto launcher = MakeLinuxBrowserLauncher(*shells);
  EXPECT_FALSE(launcher->OpenInBrowser(address, false));
  EXPECT_FALSE(launcher->OpenInBrowser(address, true));
  EXPECT_FALSE(std::filesystem::exists(log));
}

}  // namespace
}  // namespace velora::platform
