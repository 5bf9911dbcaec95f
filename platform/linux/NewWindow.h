// How the default browser is asked for a new window, decided from its
// desktop entry alone. Pure: the caller reads the entry and starts the result.
//
// In order:
//   1. the entry's own "new-window" action, when its Exec takes an address:
//      that Exec by the desktop-entry rules, the address one argument;
//   2. a browser of a known family (Firefox, Chromium and Epiphany kinds),
//      also behind the wrappers env, nice, firejail, torsocks, flatpak run
//      and snap run: the entry's Exec by the same rules, its own arguments
//      kept, with "--new-window" right before the address;
//   3. any other entry (another browser, a shell command, a wrapper we do not
//      know): the address goes to the default handler, which runs the entry
//      by its own rules;
//   4. no entry at all (a system without desktop entries): the browser's
//      program is started with the address as its argument.
// Browsers started with an address open a tab in their running window, so
// only 1 and 2 give a window of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velora::platform::new_window {

// The parts of a desktop entry that the decision reads.
struct Entry {
  std::string exec;           // [Desktop Entry] Exec, string escapes decoded
  std::string newWindowExec;  // Exec of [Desktop Action new-window], when Actions lists it
  std::string icon, name;     // for the %i and %c field codes
  std::string path;           // the entry's file, for %k
};

// Reads an entry's text (the file's content); path is where it lies.
Entry ReadEntry(std::string_view text, const std::string& path);

enum class Way {
  Command,             // start `argv` (no shell)
  DefaultHandler,      // open the address with the default handler
  BrowserWithAddress,  // start the browser's program with the address as its argument
};

struct Plan {
  Way way = Way::BrowserWithAddress;
  std::vector<std::string> argv;  // for Way::Command
};

Plan PlanNewWindow(const Entry& entry, const std::string& address);

// True for the program names of the browser families that take
// "--new-window" (firefox, firefox-esr, google-chrome-stable, ...).
bool IsNewWindowFamily(std::string_view programName);

// The program a command line runs once the known wrappers in front of it are
// passed: its index in argv and the name to judge it by (for flatpak and
// snap, the application they run). -1 when it cannot be told.
struct Wrapped {
  int index = -1;
  std::string name;
};
Wrapped ProgramBehindWrappers(const std::vector<std::string>& argv);

// An Exec value split by the quoting rules with its field codes filled in:
// %u %U %f %F by the address (the first of them only), %i by "--icon" and
// the icon, %c by the name, %k by the path, "%%" by "%"; the deprecated codes
// vanish. `addressAt` is the index of the word holding the address, or -1.
std::vector<std::string> ExpandExec(const std::string& exec, const Entry& entry, const std::string& address,
                                    int& addressAt);

}  // namespace velora::platform::new_window
