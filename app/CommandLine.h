// What the command line asks for. Pure: no files, no display, no Qt, so the
// windowless paths decide everything before anything heavy is loaded.
//
// The argument text is the arguments joined by single blanks, so a launcher's
// `Exec=ZivavovUri -sk9 ID` and a single argument " -sk9 ID" mean the same.
//   -sk9 ID        the saved search in section ID, run at once
//   ADDRESS        (the whole text, trimmed, is a site search page or a
//                  redirect address) the search read from it
//   other text     its first 100 characters become the phrase
//   --phrase TEXT  the rest of the arguments, joined the same way, is the
//                  phrase as it stands (its first 100 characters), never a
//                  switch: the form for outside text such as a browser's
//                  selection. It may follow a leading option that takes
//                  search text (--print-url --phrase TEXT).
// A leading option (the first argument) changes what is done with that text
// or replaces it; kLeadingOptions lists them, so a new one is one row there
// and one case where the invocation is carried out.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace velora::app {

// The search the argument text names.
struct Request {
  bool quickSearch = false;  // "-sk9": run the stored section at once
  std::string sectionID;     // for quickSearch
  std::string phrase;        // otherwise: the phrase, when not blank
  bool hasPhrase = false;
  // The text is a search address: the form is read from it (the phrase still
  // holds its first 100 characters, for when it cannot be read).
  std::optional<std::string> address;
};

// Reads the argument text: the switch is taken from the trimmed text T, the
// section id is T from its fifth character on, trimmed. Taking it from the
// untrimmed text after skipping T's leading blanks gives the same id, since
// both are trimmed.
Request ParseArgumentText(const std::string& argumentText);

inline constexpr std::string_view kPhraseOption = "--phrase";

enum class Mode {
  Window,       // the main window (a phrase, or nothing)
  QuickSearch,  // -sk9 ID: no window unless the search is refused
  PrintUrl,     // --print-url TEXT: the address on standard output
  PrintRedirectUrl,  // --print-redirect-url TEXT: the redirect address on standard output
  Help,         // --help
  Version,      // --version
  HelpViewer,   // --help-viewer FILE (started by the help opener)
  Invalid,      // a leading option without its argument: `error` says which
};

// What a leading option takes after it.
enum class Takes {
  Nothing,       // the rest of the command line is ignored
  SearchText,    // the rest is the argument text, read as above
  OneArgument,   // exactly the next argument (a file)
};

struct LeadingOption {
  std::string_view name;
  Mode mode;
  Takes takes;
  std::string_view argumentName;  // for Takes::OneArgument, in messages and usage
};

inline constexpr LeadingOption kLeadingOptions[] = {
    {"--help", Mode::Help, Takes::Nothing, ""},
    {"--version", Mode::Version, Takes::Nothing, ""},
    {"--print-url", Mode::PrintUrl, Takes::SearchText, ""},
    {"--print-redirect-url", Mode::PrintRedirectUrl, Takes::SearchText, ""},
    {"--help-viewer", Mode::HelpViewer, Takes::OneArgument, "the help file"},
};

struct Invocation {
  Mode mode = Mode::Window;
  Request request;       // Window, QuickSearch, PrintUrl, PrintRedirectUrl
  std::string argument;  // the argument of a Takes::OneArgument option
  std::string error;     // Invalid: what is missing
};

// argv[0] is the program; the rest are its arguments.
Invocation ParseCommandLine(std::span<const char* const> argv);

// The text of --help: every form of the command line, each leading option
// above among them.
void PrintUsage(std::ostream& out);

}  // namespace velora::app
