// Address pieces the translation needs: splitting an http(s) address and its
// query, percent escapes both ways, bytes to text, strict whole numbers.
// Internal to redirect/; nothing here throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velora::redirect::url {

struct Parts {
  std::string host;        // lower-case, without user info, port or a final "."
  std::string path;        // "\" read as "/", "." and ".." segments resolved; "/" when none
  std::string_view query;  // after "?", before "#"; empty when none
};

// An absolute http or https address, read as a browser reads it, so the host
// and path are the ones a browser would visit: "\" counts as "/", any run of
// "/" and "\" may follow the scheme, the authority ends at the first "/",
// "\", "?" or "#", and whatever stands before its last "@" is user
// information. nullopt for anything else; for an address holding blanks or
// control characters; for a bad port; and for a host a browser would first
// decode or convert (one with "%", non-ASCII or other odd characters, an IPv6
// literal), so no accepted host can differ from the browser's.
std::optional<Parts> Split(std::string_view address);

struct Param {
  std::string_view name;
  std::string_view value;  // still encoded
};
// The "&"-separated parameters of a query, empty pieces skipped.
std::vector<Param> SplitQuery(std::string_view query);

// The "&"-separated parameters of a query, empty pieces skipped, one at a
// time and without allocating: visit(param) returns false to stop early.
template <typename Visit>
void ForEachParam(std::string_view query, Visit&& visit) {
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (piece.empty()) continue;
    const auto eq = piece.find('=');
    const Param param = eq == std::string_view::npos ? Param{piece, {}}
                                                     : Param{piece.substr(0, eq), piece.substr(eq + 1)};
    if (!visit(param)) return;
  }
}

// Undoes %XX escapes (and "+" as a space when asked). On a bad escape,
// nullopt and `error` says which.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace, std::string& error);

// The same, appended to `out` with no message: false on a bad escape (ask
// PercentDecode for the words). `nonAscii` is set when a byte above 0x7F
// was written.
bool PercentDecodeAppend(std::string_view text, bool plusIsSpace, std::string& out, bool& nonAscii);

// Decoded bytes as UTF-8 text: a well-formed UTF-8 sequence for a character
// the single-byte code page lacks is read as UTF-8 (that is how the encoder
// writes such characters); every other byte as its Windows-1252 character.
std::string BytesToText(std::string_view bytes);
void AppendBytesAsText(std::string_view bytes, std::string& out);

// Bytes that should be UTF-8 (the site's own addresses) as UTF-8 text: a
// well-formed sequence stays, any other byte is read as its Windows-1252
// character, so the result is always valid UTF-8.
std::string Utf8Text(std::string_view bytes);

// A parameter value for the site: UTF-8 bytes as %XX, a space as "+",
// letters, digits and "-._~" as they are.
std::string FormEncode(std::string_view text);
void AppendFormEncoded(std::string_view text, std::string& out);

// "-"? digits, in the signed 32-bit range; nothing else (no blanks, no "+").
std::optional<std::int32_t> WholeNumber(std::string_view text);

// A piece of outside text fit to quote in a message: at most 40 characters,
// control characters shown as "?".
std::string Quote(std::string_view text);

}  // namespace velora::redirect::url
