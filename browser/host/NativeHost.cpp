/*
 * Serves the extension's native messages. Serve loops: ReadFrame takes one length-prefixed body,
 * HandleMessage turns it into one JSON answer, and WriteFrame sends that answer back.
 * HandleMessage accepts only string fields, cleans any phrase or prefix with CleanPhrase, and
 * dispatches to Ping, Open, Address or List. Every reply is built by Answer, which adds "ok":true,
 * or by Failure, which adds "ok":false and "error". HostSetup carries the options path, the shell
 * factory and the start function that all of the actions share.
 */
#include "browser/host/NativeHost.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "base/Text.h"
#include "browser/host/HostSystem.h"
#include "browser/host/Json.h"
#include "browser/host/NameMatch.h"
#include "platform/IEExtensions.h"
#include "search/Checks.h"
#include "search/OptionLists.h"
#include "storage/OptionsFile.h"
#include "storage/Profile.h"
#include "storage/cInifile.h"

namespace velora::host {
namespace {

// Reads exactly size bytes unless input ends or stays quiet for `idle`.
// Returns the count read; *status says why it stopped short.
std::size_t ReadFull(int fd, char* buffer, std::size_t size, std::chrono::milliseconds idle,
                     FrameStatus* status) {
  std::size_t done = 0;
  // Each short read resumes at buffer + done and asks only for what is still missing, so a 4-byte
  // header that arrives as 1 byte and then 3 bytes takes two passes.
  while (done < size) {
    std::size_t got = 0;
    switch (sys::ReadSome(fd, buffer + done, size - done, idle, got)) {
      case sys::ReadResult::Data:
        done += got;
        continue;
      case sys::ReadResult::End:
        *status = FrameStatus::Truncated;
        return done;
      case sys::ReadResult::TimedOut:
        *status = FrameStatus::TimedOut;
        return done;
      case sys::ReadResult::Failed:
        *status = FrameStatus::Failed;
        return done;
    }
  }
  // *status is left as the caller set it when every byte arrived, and also when size is 0, so
  // callers must set it to Ok first.
  return done;
}

std::string Failure(std::string_view why) {
  // Quote escapes `why`, so a reason that holds quotes or controls still gives one valid object.
  return "{\"ok\":false,\"error\":" + json::Quote(why) + "}";
}

// A character the phrase box would not want: C0 and C1 controls, DEL, and
// the blanks of other scripts, all of which count as one blank.
bool IsBlankOrControl(std::string_view ch) {
  // A one-byte character counts when it is at or below space, which covers space and the C0
  // controls, or when it is DEL.
  if (ch.size() == 1) {
    const auto c = static_cast<unsigned char>(ch[0]);
    return c <= 0x20 || c == 0x7F;
  }
  static constexpr std::string_view
      kBlanks[] = {"\xC2\xA0",      // no-break space
                   "\xE1\x9A\x80",  // ogham space mark
                   "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
                   "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87",
                   "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",  // en quad .. hair space
                   "\xE2\x80\xA8", "\xE2\x80\xA9",                  // line and paragraph separators
                   "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  if (ch.size() == 2 && static_cast<unsigned char>(ch[0]) == 0xC2 &&
      static_cast<unsigned char>(ch[1]) >= 0x80 && static_cast<unsigned char>(ch[1]) <= 0x9F)
    return true;  // C1 controls
  // The comparison is against whole UTF-8 sequences, so `ch` must be exactly one character as
  // CleanPhrase cuts it.
  for (const auto blank : kBlanks)
    if (ch == blank) return true;
  return false;
}

// Each value is pasted in as a raw JSON literal, so callers quote strings themselves; for example,
// Ping quotes the version but passes "true" as is. An empty list gives {"ok":true}.
std::string Answer(std::initializer_list<std::pair<std::string_view, std::string>> fields) {
  std::string out = "{\"ok\":true";
  for (const auto& [name, literal] : fields) {
    out += ",";
    out += json::Quote(name);
    out += ":";
    out += literal;
  }
  return out + "}";
}

std::string Ping(const HostSetup& setup) {
  const bool button = platform::IsIEButtonInstalled(setup.shells);
  const bool menu = platform::IsIEContextMenuInstalled(setup.shells);
  return Answer({{"version", json::Quote(setup.version)},
                 {"button", button ? "true" : "false"},
                 {"menu", menu ? "true" : "false"}});
}

std::string Open(const HostSetup& setup, const std::string& phrase) {
  const std::string path = setup.programFolder + std::string(kProgramFile);
  // An empty start function is answered as ENOSYS instead of being called.
  const int error = setup.start ? setup.start(path, OpenArguments(phrase)) : ENOSYS;
  if (error != 0) return Failure("Velora could not be started: " + std::string(std::strerror(error)));
  return Answer({});
}

// The stored defaults with the phrase over them (a section id of nullopt),
// or the saved search in a section, as the command line composes either.
std::string Address(const HostSetup& setup, const std::string& phrase, const std::optional<std::string>& id) {
  storage::cInifile ini;
  // With an id, that section is read; without one, the default section is read.
  search::SearchCriteria criteria = launch::ReadStoredSearch(
      ini, setup.search.optionsPath, id ? *id : std::string(storage::kSectionDefault));
  // As the command line puts a phrase over the stored defaults.
  if (!id && !phrase.empty()) criteria.phrase = phrase;
  const launch::CheckedSearch checked = launch::CheckAndCompose(criteria, ini, setup.search);
  if (checked.failure != search::CheckFailure::None) {
    const search::Message message = search::SearchCheckMessage(checked.failure);
    std::string text = message.title;
    // A message with an empty text gives just its title, with no ": " after it.
    if (!message.text.empty()) text += ": " + message.text;
    return Failure(text);
  }
  return Answer({{"address", json::Quote(checked.address)}});
}

// One read of "SavedSearches"; the names are matched in the file's order
// and the reading stops at the cap.
std::string List(const HostSetup& setup, const std::string& prefix) {
  // The prefix is folded once here, because NameMatches expects `typed` already folded.
  const std::string typed = FoldForMatching(prefix);
  const auto entries =
      storage::ProfileSectionEntries(storage::kSectionSavedSearches, setup.search.optionsPath);
  std::string items;
  std::size_t listed = 0;
  for (const auto& [name, id] : entries) {
    // The cap is checked before the next entry, so at most kMaxListed items are listed; skipped
    // entries do not count toward it.
    if (listed == kMaxListed) break;
    // The id goes out unrepaired, so it must already be UTF-8; the id limit is in bytes, the name
    // limit in characters.
    if (!IsUtf8(id) || id.size() > kMaxListedText || Utf8Length(name) > kMaxListedText) continue;
    if (!NameMatches(name, typed)) continue;
    // The post-increment puts a comma before every item but the first.
    if (listed++ > 0) items += ",";
    items += "{\"name\":" + json::Quote(ValidUtf8(name)) + ",\"id\":" + json::Quote(id) + "}";
  }
  return Answer({{"searches", "[" + items + "]"}});
}

}  // namespace

bool CallerAllowed(const std::vector<std::string>& args, const Callers& callers) {
  if (args.size() >= 2 && !callers.chromiumExtensionId.empty() &&
      args[1] == "chrome-extension://" + callers.chromiumExtensionId + "/")
    return true;
  return args.size() >= 3 && !callers.firefoxAddonId.empty() && args[2] == callers.firefoxAddonId;
}

FrameStatus ReadFrame(int fd, std::string& body, std::chrono::milliseconds idle) {
  // The body is cleared first, so it is empty after any status but Ok.
  body.clear();
  char header[4];
  FrameStatus status = FrameStatus::Ok;
  const std::size_t got = ReadFull(fd, header, sizeof header, idle, &status);
  // End means input ended before any header byte; a header cut partway is Truncated instead.
  if (got == 0 && status == FrameStatus::Truncated) return FrameStatus::End;
  if (got < sizeof header) return status;
  std::uint32_t length = 0;
  // On a little-endian machine, the header bytes 11 00 00 00 give a length of 17.
  std::memcpy(&length, header, sizeof length);  // the machine's own byte order
  // The cap is checked before resize, so a huge length never allocates; 65536 passes and 65537 is
  // TooLarge.
  if (length > kMaxMessageBytes) return FrameStatus::TooLarge;
  body.resize(length);
  // A zero length reads nothing and returns Ok with an empty body, which Parse then refuses.
  if (ReadFull(fd, body.data(), length, idle, &status) < length) {
    body.clear();
    return status;
  }
  return FrameStatus::Ok;
}

bool WriteFrame(int fd, std::string_view body) {
  const auto length = static_cast<std::uint32_t>(body.size());
  char header[4];
  // The header uses the same machine byte order as ReadFrame, and it is written before the body.
  std::memcpy(header, &length, sizeof length);
  return sys::WriteAll(fd, header, sizeof header) && sys::WriteAll(fd, body.data(), body.size());
}

std::string CleanPhrase(std::string_view phrase) {
  std::string out;
  bool pendingBlank = false;
  for (std::size_t i = 0; i < phrase.size();) {
    // The phrase is walked one UTF-8 character at a time, so each multi-byte blank is seen whole.
    const std::size_t n = Utf8CharLength(phrase, i);
    const std::string_view ch = phrase.substr(i, n);
    i += n;
    if (IsBlankOrControl(ch)) {
      // Blanks only raise a flag, and the flag is set only once text exists. Leading blanks
      // vanish, a run becomes one space, and trailing blanks are never written: "\t a \n\n b "
      // becomes "a b".
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out += ' ';
    pendingBlank = false;
    out += ch;
  }
  // The cut can end just after a space; for example, 99 characters, a blank, then more text gives
  // 100 characters ending in a space, which the loop below trims.
  std::string cut(Utf8Prefix(out, search::kPhraseMaxLength));
  while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  return cut;
}

std::vector<std::string> OpenArguments(const std::string& cleanedPhrase) {
  if (cleanedPhrase.empty()) return {};
  // The phrase stays one argument, never split or read by a shell.
  return {"--phrase", cleanedPhrase};
}

std::string HandleMessage(std::string_view body, const HostSetup& setup) {
  std::string error;
  const auto message = json::Parse(body, &error);
  if (!message) return Failure("bad message: " + error);
  if (message->kind != json::Value::Kind::Object) return Failure("bad message: not an object");

  const json::Members& fields = *message->object;
  std::string action;
  std::optional<std::string> phrase;
  std::optional<std::string> id;
  std::string prefix;
  // Fields an action does not use are accepted and ignored, such as "prefix" with "ping".
  for (const auto& [name, value] : fields) {
    // Numbers, null, arrays and objects are all refused, with the field named in the error.
    if (value.kind != json::Value::Kind::String)
      return Failure("bad message: unexpected " + json::Quote(name));
    if (name == "action") {
      action = value.string;
    } else if (name == "phrase") {
      phrase = value.string;
    } else if (name == "id") {
      id = value.string;
    } else if (name == "prefix") {
      prefix = value.string;
    } else {
      return Failure("bad message: unexpected " + json::Quote(name));
    }
  }
  // A missing action stays empty and ends at "unknown action".
  if (action == "ping") return Ping(setup);
  if (action == "open") return Open(setup, CleanPhrase(phrase.value_or("")));
  if (action == "address") {
    // Which search is meant would be a guess.
    if (id && phrase) return Failure("bad message: \"id\" and \"phrase\" together");
    // The id is passed on uncleaned; only the phrase is cleaned.
    return Address(setup, CleanPhrase(phrase.value_or("")), id);
  }
  // The prefix is cleaned like a phrase, so "  Tea   pots " is matched as "Tea pots".
  if (action == "list") return List(setup, CleanPhrase(prefix));
  return Failure("bad message: unknown action");
}

int Serve(int in, int out, const HostSetup& setup, std::chrono::milliseconds idle) {
  // The body buffer is reused for every frame.
  std::string body;
  while (true) {
    switch (ReadFrame(in, body, idle)) {
      case FrameStatus::Ok:
        break;
      case FrameStatus::End:
      // End of input and a quiet spell are normal endings; TooLarge, Truncated and Failed fall to
      // the default and return 1.
      case FrameStatus::TimedOut:
        return 0;
      default:
        return 1;
    }
    if (!WriteFrame(out, HandleMessage(body, setup))) return 1;
    // This is called after each answer has been written.
    sys::ReapEnded();
  }
}

}  // namespace velora::host
