/*
 * Turns the program's argv into an Invocation. The first argument is matched against
 * kLeadingOptions; with no match, every argument from the first on is read as a search, and the
 * mode is QuickSearch or Window depending on that search. A matched option sets the mode, and its
 * Takes value decides whether the rest is ignored, read as search text from the second argument
 * on, or taken as the single next argument. Search text is either taken as it stands after
 * "--phrase" or sorted by ParseArgumentText into a section id, an address or a phrase.
 */
#include "app/CommandLine.h"

#include <algorithm>

#include "base/Text.h"
#include "redirect/Redirect.h"
#include "search/Criteria.h"

namespace velora::app {

namespace {

// The arguments from `first` on, joined by single blanks.
std::string ArgumentText(std::span<const char* const> argv, std::size_t first) {
  std::string text;
  for (std::size_t i = first; i < argv.size(); ++i) {
    // The blank goes only between arguments, so a single argument comes through unchanged. A null
    // entry adds no text, but its separating blank still appears: {"a", null, "b"} gives "a  b".
    if (i > first) text += ' ';
    if (argv[i] != nullptr) text += argv[i];
  }
  return text;
}

// The search the arguments from `first` on name: "--phrase" makes the rest
// the phrase as it stands, so outside text (a browser selection such as
// "-sk9 1" or "--help") is never read as a switch; anything else is the
// argument text.
Request ReadSearch(std::span<const char* const> argv, std::size_t first) {
  if (first < argv.size() && argv[first] != nullptr && std::string_view(argv[first]) == kPhraseOption) {
    Request request;
    const std::string text = ArgumentText(argv, first + 1);
    // A blank-only or missing text after "--phrase" gives an empty Request. The stored phrase is
    // the untrimmed text, cut by Utf8Prefix to search::kPhraseMaxLength.
    request.hasPhrase = !TrimBlanks(text).empty();
    if (request.hasPhrase) request.phrase = std::string(Utf8Prefix(text, search::kPhraseMaxLength));
    return request;
  }
  return ParseArgumentText(ArgumentText(argv, first));
}

}  // namespace

Request ParseArgumentText(const std::string& argumentText) {
  Request request;
  const std::string_view trimmed = TrimBlanks(argumentText);
  // The test ignores case and needs no blank after the switch. "  -SK9  Main " matches and gives
  // the id "Main", and "-sk9abc" gives "abc". Text shorter than four characters compares whatever
  // it holds, so it never matches.
  if (AsciiLower(trimmed.substr(0, 4)) == "-sk9") {
    request.quickSearch = true;
    // A bare "-sk9" gives an empty section id.
    request.sectionID = std::string(TrimBlanks(trimmed.substr(std::min<std::size_t>(4, trimmed.size()))));
  } else if (!trimmed.empty()) {
    request.hasPhrase = true;
    request.phrase = std::string(Utf8Prefix(argumentText, search::kPhraseMaxLength));
    // The phrase is set even for an address, so it is still there when the address cannot be read.
    if (redirect::IsSearchAddress(trimmed)) request.address = std::string(trimmed);
  }
  return request;
}

void PrintUsage(std::ostream& out) {
  constexpr const char* kProgram = "ZivavovUri";
  out << "Usage: " << kProgram << " [PHRASE...]\n"
      << "       " << kProgram << " -sk9 SECTION-ID\n"
      << "       " << kProgram << " ADDRESS\n"
      << "       " << kProgram << " --phrase TEXT...\n"
      << "       " << kProgram << " --print-url [PHRASE... | -sk9 SECTION-ID | ADDRESS | --phrase TEXT...]\n"
      << "       " << kProgram
      << " --print-redirect-url [PHRASE... | -sk9 SECTION-ID | ADDRESS | --phrase TEXT...]\n"
      << "       " << kProgram << " --help-viewer FILE\n"
      << "       " << kProgram << " --help | --version\n"
      << "\n"
      << "Composes an advanced auction search and opens it in your web browser.\n"
      << "\n"
      << "  PHRASE          start with PHRASE (its first 100 characters) as the search\n"
      << "                  phrase, the other options taken from the stored defaults\n"
      << "  -sk9 ID         run the saved search stored in section ID at once, without\n"
      << "                  showing the window (the form of the desktop launchers)\n"
      << "  ADDRESS         a site search page or a redirect address: start with the\n"
      << "                  form filled from the search it holds\n"
      << "  --phrase TEXT   start with TEXT as the phrase exactly as given, even when it\n"
      << "                  looks like a switch (the form the browser extension uses)\n"
      << "  --print-url     write the search address to standard output instead of\n"
      << "                  opening it; a refused search exits with status 1\n"
      << "  --print-redirect-url  the same, but always the redirect address (on\n"
      << "                  127.0.0.1:8480 when no redirect host is set)\n"
      << "  --help-viewer FILE  show the help file FILE in the program's own help\n"
      << "                  viewer (what the program's Help buttons open)\n"
      << "  --help          show this help and exit\n"
      << "  --version       show the version and exit\n"
      << "\n"
      << "Environment: VELORA_REDIRECT_HOST names a redirect service to send searches\n"
      << "through; unset, searches open the site's search page directly.\n";
}

Invocation ParseCommandLine(std::span<const char* const> argv) {
  Invocation invocation;
  // A missing or null argv[1] becomes "", which matches no option name, so the empty search gives
  // Window mode with no phrase.
  const std::string_view first = argv.size() > 1 && argv[1] != nullptr ? argv[1] : "";
  const auto* option = std::find_if(std::begin(kLeadingOptions), std::end(kLeadingOptions),
                                    [first](const LeadingOption& o) { return o.name == first; });
  if (option == std::end(kLeadingOptions)) {
    invocation.request = ReadSearch(argv, 1);
    invocation.mode = invocation.request.quickSearch ? Mode::QuickSearch : Mode::Window;
    return invocation;
  }
  invocation.mode = option->mode;
  switch (option->takes) {
    case Takes::Nothing:
      break;
    case Takes::SearchText:
      // The search starts after the option and the mode stays the option's even for "-sk9" text.
      // "--print-url --phrase -sk9 1" gives the phrase "-sk9 1".
      invocation.request = ReadSearch(argv, 2);
      break;
    case Takes::OneArgument:
      // Only argv[2] is taken and later arguments are ignored. Without it the error reads, for
      // example, "--help-viewer needs the help file".
      if (argv.size() < 3 || argv[2] == nullptr) {
        invocation.mode = Mode::Invalid;
        invocation.error = std::string(option->name) + " needs " + std::string(option->argumentName);
      } else {
        invocation.argument = argv[2];
      }
      break;
  }
  return invocation;
}

}  // namespace velora::app
