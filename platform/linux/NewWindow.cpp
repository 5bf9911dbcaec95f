/*
 * Turns a desktop entry into a plan for opening an address in a window of its own. ReadEntry keeps
 * the few keys the decision needs, and PlanNewWindow first tries the entry's listed new-window
 * action. Failing that, it expands the main Exec with ExpandExec, walks past wrapper programs with
 * ProgramBehindWrappers and, for a known family, inserts "--new-window" in front of the address.
 * SplitWords and TakesAddress both read Exec values by their field codes, and nothing is kept
 * between calls.
 */
#include "platform/linux/NewWindow.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "base/Text.h"
#include "platform/linux/DesktopEntry.h"

namespace velora::platform::new_window {
namespace {

// IsNewWindowFamily matches a name that equals one of these or continues with "-" and a suffix, so
// "firefox-esr" and "google-chrome-stable" both count.
constexpr std::array<std::string_view, 13> kFamilies{
    "firefox",          "librewolf",     "waterfox", "icecat",                              // Firefox kind
    "chromium",         "google-chrome", "brave",    "vivaldi", "microsoft-edge", "opera",  // Chromium kind
    "chromium-browser", "brave-browser", "epiphany"};                                       // and Epiphany

// Gives the part after the last "/", so "/usr/bin/env" gives "env". It gives the whole text when
// there is no slash, and "" when the path ends in "/".
std::string_view BaseName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A lone "-" is not taken as an option, so skipping stops at it.
bool IsOption(const std::string& word) {
  return word.size() > 1 && word.front() == '-';
}

// Passes the options of a wrapper from argv[i] on; `withValue` are the ones
// whose value is the next word. False at an option that changes how the rest
// is read (env -S), after which nothing can be told.
bool SkipOptions(const std::vector<std::string>& argv, std::size_t& i,
                 std::initializer_list<std::string_view> withValue,
                 std::initializer_list<std::string_view> unreadable = {}) {
  // An option in `withValue` skips two words. A joined form such as "-n5" or "--adjustment=5" is
  // not equal to any entry and skips one. If a valued option is the last word, i ends past
  // argv.size(), which the loop condition and the callers' size checks absorb.
  while (i < argv.size() && IsOption(argv[i])) {
    const std::string& word = argv[i];
    if (word == "--") {
      ++i;
      return true;
    }
    // The `unreadable` options match by prefix, so both "-Sx" and "--split-string=x" stop the
    // walk.
    for (const std::string_view bad : unreadable) {
      if (word.rfind(bad, 0) == 0) return false;
    }
    const bool separate = std::find(withValue.begin(), withValue.end(), word) != withValue.end();
    i += separate ? 2 : 1;
  }
  return true;
}

// Pairs are skipped together, so "%%u" reads as a literal "%" followed by "u" and takes no
// address, while "x%u" does.
bool TakesAddress(const std::string& exec) {
  for (std::size_t i = 0; i + 1 < exec.size(); ++i) {
    if (exec[i] != '%') continue;
    const char code = exec[i + 1];
    if (code == 'u' || code == 'U' || code == 'f' || code == 'F') return true;
    ++i;  // "%%" and the other codes
  }
  return false;
}

// One word of an Exec value: literal pieces and field codes in order.
struct Piece {
  // Literal characters; empty for a field-code piece.
  std::string text;
  char code = 0;  // a field code's letter, or 0 for text
};
using Word = std::vector<Piece>;

// Words end at unquoted blanks. Double quotes toggle quoting and are dropped. Inside quotes a
// backslash takes the next character literally, and outside them it stays as written. A quote left
// open joins the rest of the value into one word. `"%u"` in quotes becomes an empty text piece
// plus a code piece, so ExpandExec writes the address inside that word instead of treating it as a
// lone code.
std::vector<Word> SplitWords(const std::string& exec) {
  std::vector<Word> words;
  std::size_t i = 0;
  // Extends the last piece when it is text and starts a new one after a code, so "a%ub" becomes
  // "a", code u, "b".
  auto addText = [](Word& word, char c) {
    if (word.empty() || word.back().code != 0) word.push_back({});
    word.back().text += c;
  };
  while (i < exec.size()) {
    while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t' || exec[i] == '\n')) ++i;
    if (i == exec.size()) break;
    Word word;
    bool any = false;
    bool quoted = false;
    while (i < exec.size() && (quoted || (exec[i] != ' ' && exec[i] != '\t' && exec[i] != '\n'))) {
      const char c = exec[i];
      any = true;
      if (c == '"') {
        quoted = !quoted;
        if (word.empty()) word.push_back({});  // "" is an empty word, not none
        ++i;
      } else if (quoted && c == '\\' && i + 1 < exec.size()) {
        addText(word, exec[i + 1]);
        i += 2;
      } else if (c == '%' && i + 1 < exec.size()) {
        if (exec[i + 1] == '%') {
          addText(word, '%');
        } else {
          // Any letter is stored, and ExpandExec decides what each one becomes.
          word.push_back({{}, exec[i + 1]});
        }
        i += 2;
      } else {
        addText(word, c);
        ++i;
      }
    }
    if (any) words.push_back(std::move(word));
  }
  return words;
}

}  // namespace

// A "[...]" line switches the group, and only the main group and the new-window action group are
// read. Trailing blanks of keys and leading blanks of values are trimmed. Localised keys such as
// "Name[de]" never equal "Name", so they are ignored.
Entry ReadEntry(std::string_view text, const std::string& path) {
  Entry entry;
  entry.path = path;
  std::string group;
  std::string actions;
  std::string actionExec;
  for (const std::string_view line : SplitLines(text)) {
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // The group is the text between "[" and the first "]"; with no "]" it is "", which matches
      // neither group, so the following keys are skipped.
      group = std::string(line.substr(1, line.find(']') == std::string_view::npos ? 0 : line.find(']') - 1));
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view key = line.substr(0, equals);
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    std::string_view raw = line.substr(equals + 1);
    while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
    const std::string value = desktop_entry::UnescapeValue(std::string(raw));
    // The first of a key wins, as in every reader of these files.
    if (group == "Desktop Entry") {
      if (key == "Exec" && entry.exec.empty()) entry.exec = value;
      if (key == "Icon" && entry.icon.empty()) entry.icon = value;
      if (key == "Name" && entry.name.empty()) entry.name = value;
      if (key == "Actions" && actions.empty()) actions = value;
    } else if (group == "Desktop Action new-window") {
      if (key == "Exec" && actionExec.empty()) actionExec = value;
    }
  }
  // An action counts only when the entry lists it.
  std::size_t from = 0;
  // Runs while from <= size so that a last item without ";" is still checked:
  // "new-private-window;new-window" and "new-window;" both match. An empty list compares one empty
  // item and leaves newWindowExec empty.
  while (from <= actions.size()) {
    std::size_t to = actions.find(';', from);
    if (to == std::string::npos) to = actions.size();
    if (actions.substr(from, to - from) == "new-window") {
      entry.newWindowExec = actionExec;
      break;
    }
    from = to + 1;
  }
  return entry;
}

// Case-sensitive: "firefox-bin" matches through "firefox", but "firefoxx" and "Firefox" do not.
bool IsNewWindowFamily(std::string_view programName) {
  return std::any_of(kFamilies.begin(), kFamilies.end(), [programName](std::string_view family) {
    return programName == family ||
           (programName.size() > family.size() && programName.substr(0, family.size()) == family &&
            programName[family.size()] == '-');
  });
}

std::vector<std::string> ExpandExec(const std::string& exec, const Entry& entry, const std::string& address,
                                    int& addressAt) {
  // Reset on every call, so callers may reuse the variable; PlanNewWindow relies on this.
  addressAt = -1;
  std::vector<std::string> argv;
  for (const Word& word : SplitWords(exec)) {
    // A word that is one code alone may vanish or become two words.
    if (word.size() == 1 && word.front().code != 0) {
      switch (word.front().code) {
        case 'u':
        case 'U':
        case 'f':
        case 'F':
          // Only the first address code becomes a word, so "browser %U %u" gives ["browser",
          // address] with addressAt 1.
          if (addressAt < 0) {
            addressAt = static_cast<int>(argv.size());
            argv.push_back(address);
          }
          break;
        case 'i':
          if (!entry.icon.empty()) {
            argv.emplace_back("--icon");
            argv.push_back(entry.icon);
          }
          break;
        // Pushed even when the name is empty, keeping the word count.
        case 'c':
          argv.push_back(entry.name);
          break;
        case 'k':
          if (!entry.path.empty()) argv.push_back(entry.path);
          break;
        default:
          break;  // deprecated or unknown: removed
      }
      continue;
    }
    // A mixed word fills in the name, the path and the first address. The %i code and later
    // address codes add nothing here. The word is pushed even when empty, so `""` stays an empty
    // argument. addressAt takes argv.size(), the index this word is about to get.
    std::string text;
    for (const Piece& piece : word) {
      if (piece.code == 0) {
        text += piece.text;
      } else if ((piece.code == 'u' || piece.code == 'U' || piece.code == 'f' || piece.code == 'F') &&
                 addressAt < 0) {
        addressAt = static_cast<int>(argv.size());
        text += address;
      } else if (piece.code == 'c') {
        text += entry.name;
      } else if (piece.code == 'k') {
        text += entry.path;
      }
    }
    argv.push_back(std::move(text));
  }
  return argv;
}

// Each wrapper moves i past itself and its options, then the loop judges the next word's base
// name. For example, ["env","A=1","nice","-n","5","firefox",addr] gives index 5 and the name
// "firefox". Running out of words or meeting an unreadable option gives index -1.
Wrapped ProgramBehindWrappers(const std::vector<std::string>& argv) {
  std::size_t i = 0;
  while (i < argv.size()) {
    const std::string_view program = BaseName(argv[i]);
    if (program == "env") {
      ++i;
      for (;;) {
        if (!SkipOptions(argv, i, {"-u", "--unset", "-C", "--chdir"}, {"-S", "--split-string"})) return {};
        // Assignments may be followed by more env options, so the loop goes back to skipping
        // options.
        if (i < argv.size() && argv[i].find('=') != std::string::npos) {
          ++i;  // NAME=VALUE
          continue;
        }
        break;
      }
    } else if (program == "nice") {
      ++i;
      if (!SkipOptions(argv, i, {"-n", "--adjustment"})) return {};
    } else if (program == "firejail") {
      ++i;
      if (!SkipOptions(argv, i, {})) return {};
    } else if (program == "torsocks") {
      ++i;
      if (!SkipOptions(argv, i, {"-u", "--user", "-p", "--pass", "-a", "--address", "-P", "--port"}))
        return {};
    } else if (program == "flatpak" || program == "snap") {
      // They run an application by its id, not a program by its name.
      if (i + 1 >= argv.size() || argv[i + 1] != "run") return {};
      // Skips "flatpak run" or "snap run". Only the "--command=NAME" form is read from their
      // options; the 10 characters of "--command=" are cut off.
      i += 2;
      std::string command;
      while (i < argv.size() && IsOption(argv[i]) && argv[i] != "--") {
        if (argv[i].rfind("--command=", 0) == 0) command = argv[i].substr(10);
        ++i;
      }
      if (i < argv.size() && argv[i] == "--") ++i;
      if (i >= argv.size()) return {};
      std::string name;
      if (!command.empty()) {
        name = std::string(BaseName(command));
      } else if (program == "flatpak") {
        // org.mozilla.firefox, org.chromium.Chromium
        const std::string& id = argv[i];
        // "org.mozilla.firefox" gives "firefox", and "org.chromium.Chromium" gives "chromium".
        name = AsciiLower(id.substr(id.rfind('.') == std::string::npos ? 0 : id.rfind('.') + 1));
      } else {
        name = argv[i].substr(0, argv[i].find('.'));  // firefox, or firefox.app
      }
      // The index is the application id's word, not the wrapper's, so an address must come after
      // the id to count as the browser's.
      return {static_cast<int>(i), name};
    } else {
      // Any other program ends the walk, known or not, and IsNewWindowFamily then judges its name.
      return {static_cast<int>(i), std::string(program)};
    }
  }
  return {};
}

Plan PlanNewWindow(const Entry& entry, const std::string& address) {
  Plan plan;
  // Without an entry the program is all we know of the browser.
  if (entry.exec.empty()) return plan;
  int addressAt = -1;
  // The action is tried only when its Exec takes an address. Otherwise the new window would open
  // without the page, so the main Exec is used instead.
  if (!entry.newWindowExec.empty() && TakesAddress(entry.newWindowExec)) {
    plan.argv = ExpandExec(entry.newWindowExec, entry, address, addressAt);
    // Confirms that expansion really placed the address, since the plain scan in TakesAddress does
    // not apply the quoting rules.
    if (!plan.argv.empty() && addressAt >= 0) {
      plan.way = Way::Command;
      return plan;
    }
  }
  // From here each early return gives DefaultHandler with an empty argv; clearing is needed
  // because the action attempt may have filled it.
  plan.way = Way::DefaultHandler;
  plan.argv.clear();
  std::vector<std::string> argv = ExpandExec(entry.exec, entry, address, addressAt);
  const Wrapped browser = ProgramBehindWrappers(argv);
  if (browser.index < 0 || !IsNewWindowFamily(browser.name)) return plan;
  // The address must be the browser's own argument, not a wrapper's.
  if (addressAt >= 0 && addressAt <= browser.index) return plan;
  const auto from = argv.begin() + browser.index + 1;
  // Only the browser's own arguments are searched, so an Exec that already has "--new-window" does
  // not get it twice.
  const bool hasOption = std::find(from, argv.end(), "--new-window") != argv.end();
  // An Exec without an address code gets the option and the address at the end: "firefox" gives
  // ["firefox","--new-window",addr].
  if (addressAt < 0) {
    if (!hasOption) argv.emplace_back("--new-window");
    argv.push_back(address);
  } else if (!hasOption) {
    // flatpak forwards the words between "@@u" and "@@" as addresses: the
    // option goes in front of that group.
    int at = addressAt;
    // For [flatpak, run, org.mozilla.firefox, @@u, addr, @@], the browser's index is 2 and
    // addressAt is 4. Because argv[3] is "@@u", at becomes 3, and the option lands before "@@u".
    if (at - 1 > browser.index && (argv[at - 1] == "@@u" || argv[at - 1] == "@@")) --at;
    argv.insert(argv.begin() + at, "--new-window");
  }
  plan.way = Way::Command;
  plan.argv = std::move(argv);
  return plan;
}

}  // namespace velora::platform::new_window
