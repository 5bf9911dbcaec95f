// The HTTP side of velora-redirect as pure functions, so that every rule can be
// tested as a table and fuzzed without a socket:
//
//   ScanHead      finds where a request's head (request line and header fields)
//                 ends in the bytes read so far, refusing what must never pass:
//                 bare LF, bare CR, NUL, folded header lines, a head over the
//                 size limit.
//   ParseHead     parses one complete head with Boost.Beast's strict parser,
//                 then refuses the framing ambiguities Beast lets through
//                 (repeated Content-Length) and what this service never takes
//                 (a body, a missing Host).
//   HandleRequest answers a parsed request: the redirect, the error page, the
//                 health check, the metrics, 404 and 405.
//   Serialize     the bytes of a response.
//
// Every refusal is a 4xx; nothing a client sends can produce a 5xx.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "redirect/Redirect.h"

namespace velora::server {

// Request line plus header fields, their line ends and the empty line included.
inline constexpr std::size_t kMaxHeadBytes = 8192;

// --- Finding the end of a head ------------------------------------------------

struct HeadScan {
  enum class State { Incomplete, Complete, Bad };
  State state = State::Incomplete;
  std::size_t length = 0;  // Complete: bytes of the head, its empty line included
  int status = 0;          // Bad: 400 or 431
  std::string reason;      // Bad: what was wrong, for the error page and the log
};

// Scans `bytes` (a request's first bytes; leading empty lines already skipped)
// from `scanned` on and advances `scanned` past what it has checked, so that a
// client sending one byte at a time costs linear work. Call again with more
// bytes while it answers Incomplete.
HeadScan ScanHead(std::string_view bytes, std::size_t& scanned);

// Empty lines before a request line are ignored (some clients send a CRLF after
// a request); the number of bytes to skip at the start of `bytes`. A lone CR at
// the end is kept, as its LF may still come.
std::size_t LeadingEmptyLines(std::string_view bytes);

// --- Parsing a head -----------------------------------------------------------

// Views into the head it was parsed from, which must outlive it.
struct Request {
  std::string_view method;  // as sent ("GET", "HEAD", ...)
  std::string_view target;  // as sent
  int version = 11;         // 10 or 11
  bool keepAlive = true;
};

struct ParsedHead {
  bool ok = false;
  Request request;     // ok
  int status = 0;      // !ok: 400 or 413
  std::string reason;  // !ok
};

// One complete head as ScanHead delimited it. The request's texts are views
// into `head`.
ParsedHead ParseHead(std::string_view head);

// --- Answering ----------------------------------------------------------------

// Every header but Location is one of a few fixed texts, so a response costs
// no allocation beyond the Location and a body.
struct Response {
  int status = 200;
  std::string location;          // Location, when not empty
  std::string_view contentType;  // Content-Type, when not empty
  bool noStore = true;           // Cache-Control: no-store
  std::string_view allow;        // Allow, when not empty
  std::string body;              // empty for HEAD, and for a redirect (see foundNote)
  // A redirect's body, the usual short note with a link to the Location,
  // written straight into the answer.
  bool foundNote = false;
  std::size_t contentLength = 0;  // the body's length, also for HEAD
  bool close = false;             // Connection: close, then the connection ends
  bool decodeError = false;       // a redirect request that could not be read
};

// Everything a request is answered from besides the request itself.
struct HandlerContext {
  const redirect::Settings& settings;
  // The metrics page, asked for only when it is requested.
  std::function<std::string()> metricsText;
};

Response HandleRequest(const Request& request, const HandlerContext& context);

// The answer to a request refused before it could be handled (by ScanHead or
// ParseHead): always closes the connection.
Response RefusalResponse(int status, std::string_view reason, const redirect::Settings& settings);

// The status line, Date (when given), the headers, Content-Length, Connection
// (when the connection closes, or keeps alive for an HTTP/1.0 client) and the
// body.
void Serialize(const Response& response, int version, bool keepAlive, std::string_view date,
               std::string& out);

// The reason phrase of a status this service sends.
std::string_view ReasonPhrase(int status);

// The path of a request target without its query ("/eb/eb.asp"); an
// absolute-form target ("http://host/eb/eb.asp?...") gives its path too.
std::string_view TargetPath(std::string_view target);

// `text` with bytes outside printable ASCII, '"' and '\' written as \xHH, so
// a hostile path cannot forge log lines.
std::string LogSafe(std::string_view text);
void AppendLogSafe(std::string& out, std::string_view text);

}  // namespace velora::server
