// ZivavovUri: start-up and command line.
//
// The program's whole start-up lives here, in the order the main window's
// load handler has always used: the redirect host and program file name, the
// options file, the command line, then the window when one is needed.
//
// This executable holds no Qt. A launcher's search (-sk9 ID), --print-url,
// --help and --version run with the command-line and search layers alone;
// the windows (the main window, a message box, the help viewer) come from a
// private library beside the executable, loaded only when one must be shown
// (WindowsLibrary.h), and only once a display has answered (Display.h). A
// refused quick search still shows its message and then the window, and a
// browser that cannot be started still gets its box. Without a display every
// message goes to standard error instead, and the windows are never loaded.
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/Display.h"
#include "app/FontWarmUp.h"
#include "app/PlatformServices.h"
#include "app/SearchAddress.h"
#include "app/WindowsLoader.h"
#include "launch/SavedSearch.h"
#include "platform/Browser.h"
#include "platform/BrowserHosts.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "search/Checks.h"
#include "search/Criteria.h"
#include "search/Query.h"
#include "storage/OptionsFile.h"
#include "storage/cInifile.h"
#include "ui/Services.h"

namespace {

using namespace velora;

using app::ForTerminal;
using app::kProgramName;

void PrintMessage(const search::Message& message) {
  std::cerr << kProgramName << ": " << message.title << "\n" << ForTerminal(message.text) << "\n";
}

search::Message OptionsFileMessage(const std::string& error) {
  return {"Velora Options",
          "Velora could not create its options file:\r\n" + error +
              "\r\n\r\nSaved searches and default options cannot be read or kept until this is fixed.",
          search::kStyleExclamation};
}

// The services, fixed once for the whole run.
struct Services {
  std::unique_ptr<platform::IShellFactory> shells = platform::MakeShellFactory();
  std::unique_ptr<platform::IBrowserLauncher> browser = app::MakeBrowserLauncher(*shells);
  std::unique_ptr<platform::IBrowserHosts> browserHosts = app::MakeBrowserHosts();
  std::unique_ptr<platform::IHelp> help;
  ui::AppContext context;
  std::string optionsError;  // why there is no options file, empty when there is one
};

// Steps 1 to 3 of the start-up: everything but the window.
void PrepareContext(Services& services) {
  ui::AppContext& context = services.context;
  context.redirectHost = search::RedirectHost();
  context.programFile = VELORA_PROGRAM_FILE;
  context.programName = kProgramName;
  context.folderSeparator = app::kFolderSeparator;
  context.shortcutExtension = app::kShortcutExtension;
  context.programFolder = Module_Safe::ProgramFolder();
  context.affiliateUrl = VELORA_AFFILIATE_URL;
  context.payPalUrl = VELORA_PAYPAL_URL;
  context.makerUrl = VELORA_MAKER_URL;

  const auto fileSystem = platform::MakeFileSystem();
  const storage::OptionsFileSetup setup = storage::PrepareOptionsFile(*fileSystem);
  // Without the file every read yields the empty text; an empty path says so
  // to every reader rather than pointing them at a file that is not there.
  context.optionsPath = setup.error.empty() ? setup.optionsPath : std::string();
  services.optionsError = setup.error;

  context.shells = services.shells.get();
  context.browser = services.browser.get();
  context.browserHosts = services.browserHosts.get();
}

// The display, probed on first use and held to the end of the run.
bool HaveDisplay() {
  static const app::DisplayCheck display;
  return display.Available();
}

// The windows library, loaded on first use; nullptr (said once on standard
// error) when it cannot be. Asked for only when HaveDisplay().
const app::WindowsEntry* Windows() {
  static const app::WindowsEntry* const windows = [] {
    std::string error;
    const std::string folder = app::ExecutableFolder();
    const app::WindowsEntry* loaded = nullptr;
    if (folder.empty()) {
      error = "the program's folder is unknown";
    } else {
      loaded = app::LoadWindows(folder, error);
    }
    if (loaded == nullptr) std::cerr << kProgramName << ": the windows cannot be loaded: " << error << "\n";
    return loaded;
  }();
  return windows;
}

int PrintUrl(const app::Request& request, launch::AddressKind kind) {
  Services services;
  PrepareContext(services);
  if (!services.optionsError.empty()) PrintMessage(OptionsFileMessage(services.optionsError));

  app::NamedSearch named;
  named.address = request.address;
  if (request.quickSearch) named.sectionID = request.sectionID;
  if (request.hasPhrase) named.phrase = request.phrase;
  storage::cInifile ini;
  return app::PrintAddress(named, ini, services.context, kind, std::cout, std::cerr);
}

int HelpViewer(const std::string& helpFile, const char* program) {
  if (!HaveDisplay()) {
    std::cerr << kProgramName << ": no display to show the help on\n";
    return 1;
  }
  const app::WindowsEntry* windows = Windows();
  return windows != nullptr ? windows->helpViewer(helpFile.c_str(), program) : 1;
}

// The window: an ordinary start, or a quick search that its checks refused.
int RunWindow(Services& services, const app::Request& request, const char* program,
              std::optional<search::Message> refusal) {
  app::MainWindowCall call;
  call.context = &services.context;
  call.program = program;
  call.sectionID = request.quickSearch ? request.sectionID : std::string(storage::kSectionDefault);
  if (!request.quickSearch && request.hasPhrase) call.phrase = request.phrase;
  if (!request.quickSearch) call.address = request.address;
  if (!services.optionsError.empty()) call.optionsProblem = OptionsFileMessage(services.optionsError);
  call.refusal = refusal;

  // The help opener starts this executable again; only a window can ask for it.
  services.help = app::MakeHelp(platform::ExecutablePath(), services.context.programFolder);
  services.context.help = services.help.get();

  const bool display = HaveDisplay();
  // Meanwhile the windows load and Qt starts; ended before the first widget.
  std::optional<app::FontWarmUp> fonts;
  if (display) fonts.emplace();
  call.beforeFirstWidget = [&fonts] {
    if (fonts) fonts->Wait();
  };
  const app::WindowsEntry* windows = display ? Windows() : nullptr;
  if (windows != nullptr) return windows->mainWindow(call);
  if (call.optionsProblem) PrintMessage(*call.optionsProblem);
  if (refusal) {
    PrintMessage(*refusal);
  } else if (!display) {
    std::cerr << kProgramName << ": no display to show the window on\n";
  }
  return 1;
}

// A launcher's search: no window unless the search is refused.
int QuickSearch(Services& services, const app::Request& request, const char* program) {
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
  const app::WindowsEntry* windows = HaveDisplay() ? Windows() : nullptr;
  if (windows != nullptr) {
    windows->messageBox(failed, program);
  } else {
    PrintMessage(failed);
  }
  return 1;
}

int Run(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  const app::Invocation invocation = app::ParseCommandLine(argv);
  const char* program = argv.empty() ? kProgramName : argv[0];
  switch (invocation.mode) {
    case app::Mode::Help:
      app::PrintUsage(std::cout);
      return 0;
    case app::Mode::Version:
      std::cout << kProgramName << " " << VELORA_VERSION << "\n";
      return 0;
    case app::Mode::Invalid:
      std::cerr << kProgramName << ": " << invocation.error << "\n";
      return 2;
    case app::Mode::HelpViewer:
      return HelpViewer(invocation.argument, program);
    case app::Mode::PrintUrl:
      return PrintUrl(invocation.request, launch::AddressKind::Opened);
    case app::Mode::PrintRedirectUrl:
      return PrintUrl(invocation.request, launch::AddressKind::Redirect);
    case app::Mode::QuickSearch:
    case app::Mode::Window:
      break;
  }
  Services services;
  PrepareContext(services);
  if (invocation.mode == app::Mode::QuickSearch) return QuickSearch(services, invocation.request, program);
  return RunWindow(services, invocation.request, program, std::nullopt);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(app::StartUpArguments(argc, argv));
  } catch (const std::exception& error) {
    std::cerr << kProgramName << ": " << error.what() << "\n";
  } catch (...) {
    std::cerr << kProgramName << ": unexpected failure\n";
  }
  return 1;
}
