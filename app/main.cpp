// ZivavovUri: start-up and command line.
//
// The program's whole start-up lives here, in the order the main window's
// load handler has always used: the redirect host and program file name, the
// options file, the window, the command line, showing the window.
//
// The argument text is the arguments joined by single blanks, so a launcher's
// `Exec=ZivavovUri -sk9 ID` and a single argument " -sk9 ID" mean the same.
//   -sk9 ID      runs the saved search in section ID at once. Its address is
//                opened without building a window or even a QApplication; only
//                a refused search (or a browser that cannot be started) brings
//                Qt up, to say so and, for a refused search, to show the form.
//   other text   its first 100 characters become the phrase, over the stored
//                defaults.
//   ADDRESS      a site search page or a redirect address as the whole text:
//                the form is filled from the search it holds.
//   --print-url  (first argument) the rest as above, but the address goes to
//                standard output; never needs a display.
//   --print-redirect-url  the same, but always the redirect address.
//   --help, --version, and --help-viewer FILE (started by the help opener).
//
// The switch is taken from the trimmed argument text T: the section id is T
// from its fifth character on, trimmed. Taking it from the untrimmed text
// after skipping T's leading blanks gives the same id, since both are trimmed.
#include <QApplication>
#include <QIcon>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Display.h"
#include "app/SearchAddress.h"
#include "launch/SavedSearch.h"
#include "base/Numeric.h"
#include "base/Text.h"
#include "platform/Browser.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "search/Checks.h"
#include "search/Criteria.h"
#include "search/OptionLists.h"
#include "search/Query.h"
#include "storage/OptionsFile.h"
#include "storage/cInifile.h"
#include "ui/Form_Shop.h"
#include "ui/QtBoxes.h"
#include "ui/Services.h"
#include "ui/Windows.h"

namespace {

using namespace velora;

constexpr const char* kProgramName = "ZivavovUri";

void PrintUsage(std::ostream& out) {
  out << "Usage: " << kProgramName << " [PHRASE...]\n"
      << "       " << kProgramName << " -sk9 SECTION-ID\n"
      << "       " << kProgramName << " ADDRESS\n"
      << "       " << kProgramName << " --print-url [PHRASE... | -sk9 SECTION-ID | ADDRESS]\n"
      << "       " << kProgramName << " --print-redirect-url [PHRASE... | -sk9 SECTION-ID | ADDRESS]\n"
      << "       " << kProgramName << " --help | --version\n"
      << "\n"
      << "Composes an advanced auction search and opens it in your web browser.\n"
      << "\n"
      << "  PHRASE          start with PHRASE (its first 100 characters) as the search\n"
      << "                  phrase, the other options taken from the stored defaults\n"
      << "  -sk9 ID         run the saved search stored in section ID at once, without\n"
      << "                  showing the window (the form of the desktop launchers)\n"
      << "  ADDRESS         a site search page or a redirect address: start with the\n"
      << "                  form filled from the search it holds\n"
      << "  --print-url     write the search address to standard output instead of\n"
      << "                  opening it; a refused search exits with status 1\n"
      << "  --print-redirect-url  the same, but always the redirect address (on\n"
      << "                  127.0.0.1:8480 when no redirect host is set)\n"
      << "  --help          show this help and exit\n"
      << "  --version       show the version and exit\n"
      << "\n"
      << "Environment: VELORA_REDIRECT_HOST names a redirect service to send searches\n"
      << "through; unset, searches open the site's search page directly.\n";
}

// The arguments from `first` on, joined by single blanks.
std::string ArgumentText(int argc, char** argv, int first) {
  std::string text;
  for (int i = first; i < argc; ++i) {
    if (i > first) text += ' ';
    text += argv[i];
  }
  return text;
}

// What the command line asks for.
struct Request {
  bool quickSearch = false;  // "-sk9": run the stored section at once
  std::string sectionID;     // for quickSearch
  std::string phrase;        // otherwise: the phrase, when not blank
  bool hasPhrase = false;
  std::optional<std::string> address;  // a search address to read the form from
};

Request ParseArgumentText(const std::string& argumentText) {
  Request request;
  const std::string_view trimmed = TrimBlanks(argumentText);
  if (AsciiLower(trimmed.substr(0, 4)) == "-sk9") {
    request.quickSearch = true;
    request.sectionID = std::string(TrimBlanks(trimmed.substr(std::min<std::size_t>(4, trimmed.size()))));
  } else if (!trimmed.empty()) {
    request.hasPhrase = true;
    request.phrase = std::string(Utf8Prefix(argumentText, search::kPhraseMaxLength));
    request.address = app::AddressArgument(argumentText);
  }
  return request;
}

// A message for a terminal: CR LF line ends become newlines.
std::string ForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

void PrintMessage(const search::Message& message) {
  std::cerr << kProgramName << ": " << message.title << "\n" << ForTerminal(message.text) << "\n";
}

search::Message OptionsFileMessage(const std::string& error) {
  return {"Velora Options",
          "Velora could not create its options file:\r\n" + error +
              "\r\n\r\nSaved searches and default options cannot be read or kept until this is fixed.",
          search::kStyleExclamation};
}

// Qt reads options such as -platform or -style from its argv; the command
// line here is the user's search, so Qt sees only the program's name.
struct QtArguments {
  explicit QtArguments(const char* program) : name(program ? program : kProgramName) {
    argv[0] = name.data();
  }
  std::string name;
  int argc = 1;
  char* argv[2] = {nullptr, nullptr};
};

// Closing the main window ends the program. A search hides the window before
// it closes it, and Qt quits on the last window closed only when that window
// was still visible, so the close itself is watched.
class QuitOnClose final : public QObject {
 public:
  explicit QuitOnClose(QWidget& window) : window_(window) { window_.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Close) {
      // Looked at once the close has run: a refused close leaves it shown.
      QTimer::singleShot(0, this, [this] {
        if (!window_.isVisible()) QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& window_;
};

// The services, fixed once for the whole run.
struct Services {
  std::unique_ptr<platform::IShellFactory> shells = platform::MakeLinuxShellFactory();
  std::unique_ptr<platform::IBrowserLauncher> browser = platform::MakeLinuxBrowserLauncher(*shells);
  std::unique_ptr<platform::IHelp> help;
  ui::AppContext context;
  std::string optionsError;  // why there is no options file, empty when there is one
};

// Steps 1 to 3 of the start-up: everything but the window.
void PrepareContext(Services& services) {
  ui::AppContext& context = services.context;
  context.redirectHost = search::RedirectHost();
  context.programFile = kProgramName;
  context.programFolder = Module_Safe::ProgramFolder();
  context.affiliateUrl = VELORA_AFFILIATE_URL;
  context.payPalUrl = VELORA_PAYPAL_URL;
  context.makerUrl = VELORA_MAKER_URL;

  const auto fileSystem = platform::MakeLinuxFileSystem();
  const storage::OptionsFileSetup setup = storage::PrepareOptionsFile(*fileSystem);
  // Without the file every read yields the empty text; an empty path says so
  // to every reader rather than pointing them at a file that is not there.
  context.optionsPath = setup.error.empty() ? setup.optionsPath : std::string();
  services.optionsError = setup.error;

  context.shells = services.shells.get();
  context.browser = services.browser.get();
}

int PrintUrl(const std::string& argumentText, launch::AddressKind kind) {
  Services services;
  PrepareContext(services);
  if (!services.optionsError.empty()) PrintMessage(OptionsFileMessage(services.optionsError));

  const Request request = ParseArgumentText(argumentText);
  app::NamedSearch named;
  named.address = request.address;
  if (request.quickSearch) named.sectionID = request.sectionID;
  if (request.hasPhrase) named.phrase = request.phrase;
  storage::cInifile ini;
  return app::PrintAddress(named, ini, services.context, kind, std::cout, std::cerr);
}

int HelpViewer(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << kProgramName << ": --help-viewer needs the help file\n";
    return 2;
  }
  const app::DisplayCheck display;
  if (!display.Available()) {
    std::cerr << kProgramName << ": no display to show the help on\n";
    return 1;
  }
  QtArguments qtArguments(argv[0]);
  QApplication application(qtArguments.argc, qtArguments.argv);
  return ui::RunHelpViewer(argv[2]);
}

// The window: an ordinary start, or a quick search that its checks refused.
int RunWindow(Services& services, const Request& request, const char* program,
              std::optional<search::Message> refusal) {
  const app::DisplayCheck display;
  if (!display.Available()) {
    if (!services.optionsError.empty()) PrintMessage(OptionsFileMessage(services.optionsError));
    if (refusal) {
      PrintMessage(*refusal);
    } else {
      std::cerr << kProgramName << ": no display to show the window on\n";
    }
    return 1;
  }

  QtArguments qtArguments(program);
  QApplication application(qtArguments.argc, qtArguments.argv);
  QApplication::setApplicationName(kProgramName);
  QApplication::setApplicationVersion(VELORA_VERSION);
  // The installed theme icon and menu entry, so task bars (and Wayland
  // compositors, by the desktop file name) show the program as the menu does.
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("ZivavovUri")));
  QGuiApplication::setDesktopFileName(QStringLiteral("velora"));

  ui::QtMessageBox messages;
  ui::QtInputBox input;
  ui::SystemClock clock;
  ui::AppContext& context = services.context;
  context.messages = &messages;
  context.input = &input;
  context.clock = &clock;
  services.help = platform::MakeLinuxHelp(platform::ExecutablePath(), context.programFolder);
  context.help = services.help.get();

  if (!services.optionsError.empty()) {
    const search::Message message = OptionsFileMessage(services.optionsError);
    messages.MsgBox(message.text, message.style, message.title);
  }

  ui::Form_Shop form(context);
  const QuitOnClose quitOnClose(form);
  messages.SetParent(&form);
  input.SetParent(&form);

  if (request.quickSearch) {
    form.loadSavedItems(request.sectionID);
  } else {
    form.loadSavedItems(std::string(storage::kSectionDefault));
    if (request.hasPhrase) form.SetPhrase(request.phrase);
  }
  if (refusal) {
    // Shown before the window, as the search that failed ran before it.
    messages.SetParent(nullptr);
    messages.MsgBox(refusal->text, refusal->style, refusal->title);
    messages.SetParent(&form);
  }
  form.show();
  // Read once the window is up, so a box about left-out parts sits over it;
  // an address that cannot be read stays as the phrase.
  if (request.address) form.ReadSearchAddress(*request.address);
  return QApplication::exec();
}

// A launcher's search: no window unless the search is refused.
int QuickSearch(Services& services, const Request& request, const char* program) {
  storage::cInifile ini;
  const search::SearchCriteria criteria =
      launch::ReadStoredSearch(ini, services.context.optionsPath, request.sectionID);
  const launch::CheckedSearch checked = launch::CheckAndCompose(criteria, ini, services.context);
  if (checked.failure != search::CheckFailure::None) {
    return RunWindow(services, request, program, search::SearchCheckMessage(checked.failure));
  }

  const bool opened = services.browser->OpenInBrowser(checked.address, criteria.newWindow);
  // Not worth a window of its own: the search did not need the file.
  if (!services.optionsError.empty()) PrintMessage(OptionsFileMessage(services.optionsError));
  if (opened) return 0;

  const search::Message failed = search::BrowserFailedMessage();
  const app::DisplayCheck display;
  if (!display.Available()) {
    PrintMessage(failed);
    return 1;
  }
  QtArguments qtArguments(program);
  QApplication application(qtArguments.argc, qtArguments.argv);
  ui::QtMessageBox messages;
  messages.MsgBox(failed.text, failed.style, failed.title);
  return 1;
}

int Run(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (first == "--help") {
    PrintUsage(std::cout);
    return 0;
  }
  if (first == "--version") {
    std::cout << kProgramName << " " << VELORA_VERSION << "\n";
    return 0;
  }
  if (first == "--help-viewer") return HelpViewer(argc, argv);
  if (first == "--print-url") return PrintUrl(ArgumentText(argc, argv, 2), launch::AddressKind::Opened);
  if (first == "--print-redirect-url") return PrintUrl(ArgumentText(argc, argv, 2), launch::AddressKind::Redirect);

  Services services;
  PrepareContext(services);
  const Request request = ParseArgumentText(ArgumentText(argc, argv, 1));
  if (request.quickSearch) return QuickSearch(services, request, argv[0]);
  return RunWindow(services, request, argv[0], std::nullopt);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << kProgramName << ": " << error.what() << "\n";
  } catch (...) {
    std::cerr << kProgramName << ": unexpected failure\n";
  }
  return 1;
}
