// velora-native-host: what the browser extension may ask of Velora.
//
// The browser starts this program and speaks the native-messaging framing on
// its standard input and output: a 4-byte length in the machine's byte order,
// then that many bytes of UTF-8 JSON. Each message is one object,
//   {"action": "ping" | "open" | "address" | "list",
//    "phrase"?: string, "id"?: string, "prefix"?: string}
// and nothing else; every message gets one answer object with "ok".
//   ping     which integrations the options window installed ("button",
//            "menu", read from the registry store) and the version
//   open     starts ZivavovUri (.exe) beside this program, with "--phrase TEXT" when
//            the cleaned phrase is not empty; never through a shell or PATH
//   address  with "id": the address of the saved search in that section, as
//            "ZivavovUri --print-url -sk9 ID" prints it; otherwise the search
//            address for the phrase over the stored defaults, as
//            "ZivavovUri --print-url --phrase TEXT" prints it. A refused
//            search answers the check's message. "id" and "phrase" together
//            are refused.
//   list     "searches": up to kMaxListed saved searches, {"name", "id"}, in
//            the file's order, whose names the cleaned prefix starts or
//            starts a word of (browser/host/NameMatch.h); all of them, up to
//            the cap, for an empty prefix. Names go out as stored (bytes
//            that are not UTF-8 become U+FFFD); a search whose id is not
//            UTF-8 cannot be asked for again and is left out, as is one whose
//            name or id is over kMaxListedText long (only a hand-edited file
//            holds such; the program saves names of up to 100 characters),
//            so an answer always stays far below the browsers' 1 MB limit.
// The actions that read the options file read it afresh for every message
// and never write it.
// Only the extension's own callers are served: Chromium passes the origin
// "chrome-extension://ID/" as the first argument (on Windows followed by
// "--parent-window=N"), Firefox the manifest's path and the add-on id as the
// second. A length over 64 KiB is refused before a byte of the body is read.
// The host ends at end of input, after a quiet spell, or at a broken frame.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/ExtensionIds.h"
#include "launch/SavedSearch.h"

namespace velora::platform {
class IShellFactory;
}

namespace velora::host {

inline constexpr std::size_t kMaxMessageBytes = 64 * 1024;
inline constexpr std::chrono::seconds kIdleLimit{120};
// "ZivavovUri", "ZivavovUri.exe" on Windows.
inline constexpr std::string_view kProgramFile = browser::kProgramFile;
// As many suggestions as an address bar shows.
inline constexpr std::size_t kMaxListed = 8;
inline constexpr std::size_t kMaxListedText = 1000;  // characters of a name, bytes of an id

// The extension as each browser family names it.
struct Callers {
  std::string chromiumExtensionId;  // 32 letters a to p
  std::string firefoxAddonId;       // "name@domain"
};

// args as main gets them, args[0] the program.
bool CallerAllowed(const std::vector<std::string>& args, const Callers& callers);

enum class FrameStatus {
  Ok,         // body holds one message
  End,        // end of input before a new frame: the browser is done
  TooLarge,   // the length is over the cap; the body was not read
  Truncated,  // input ended inside the length or the body
  TimedOut,   // nothing for the idle limit
  Failed,     // a read error
};

// Reads one frame from fd, waiting at most `idle` for each piece of it.
FrameStatus ReadFrame(int fd, std::string& body, std::chrono::milliseconds idle);
// Writes one frame; false when the browser has gone.
bool WriteFrame(int fd, std::string_view body);

// Control characters and runs of blanks become one blank, the ends are
// trimmed, and the phrase is cut to the phrase box's 100 characters.
std::string CleanPhrase(std::string_view phrase);

// The arguments that follow the program's path for `open`.
std::vector<std::string> OpenArguments(const std::string& cleanedPhrase);

// Starts path with args and does not wait. Never through a shell or a search
// path, and the program gets none of our handles (the browser's pipes stay
// ours). Linux: argv[0] is path, a session of its own, stdio on /dev/null, no
// other descriptors, default signal handling. Windows: CreateProcessW with
// each argument quoted for CommandLineToArgvW, no console, out of the
// browser's job where the job allows it. Returns 0 or the errno of the
// failure.
int StartDetached(const std::string& path, const std::vector<std::string>& args);

struct HostSetup {
  std::string programFolder;   // ends in "/"
  launch::SearchSetup search;  // options path and redirect host
  platform::IShellFactory* shells = nullptr;
  std::string version;
  // Starts a program (path, arguments after argv[0]); 0 or an errno.
  std::function<int(const std::string&, const std::vector<std::string>&)> start = StartDetached;
};

// One message in, its answer out (a JSON object).
std::string HandleMessage(std::string_view body, const HostSetup& setup);

// The whole conversation; returns the exit status (0 at end of input or after
// the idle limit, 1 at a broken frame).
int Serve(int in, int out, const HostSetup& setup, std::chrono::milliseconds idle = kIdleLimit);

}  // namespace velora::host
