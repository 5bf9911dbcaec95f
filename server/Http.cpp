/*
 * Turns the bytes of an HTTP/1.x request head into a response. ScanHead checks raw bytes line by
 * line as they arrive and finds where the head ends. ParseHead then runs Beast's parser over that
 * complete head to take the method, target and version, and to refuse bodies, mixed length headers
 * and a missing or repeated Host. HandleRequest routes the path to the redirect, health or metrics
 * answer, and Serialize writes the status line, headers and body into an output string.
 * RefusalResponse answers a refused head, and LogSafe escapes text for log lines.
 */
#include "server/Http.h"

#include <algorithm>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>
#include <charconv>
#include <cstring>

namespace velora::server {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;

// --- ScanHead -----------------------------------------------------------------

HeadScan ScanHead(std::string_view bytes, std::size_t& scanned) {
  const auto bad = [](int status, std::string reason) {
    HeadScan scan;
    scan.state = HeadScan::State::Bad;
    scan.status = status;
    scan.reason = std::move(reason);
    return scan;
  };
  // Line by line with memchr, which looks at many bytes at a time; `scanned`
  // stays at the start of the first line not yet complete.
  const char* const data = bytes.data();
  const std::size_t limit = std::min(bytes.size(), kMaxHeadBytes);
  // Only the first kMaxHeadBytes bytes are searched. Resuming at scanned skips lines already found
  // complete on an earlier call, which holds only while the caller passes the same buffer, grown,
  // each time.
  std::size_t line = scanned;
  while (line < limit) {
    const void* lf = std::memchr(data + line, '\n', limit - line);
    const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : limit;
    // Lines after the request line may not start with a blank; an empty line (line == end) is
    // excluded.
    if (line > 0 && (data[line] == ' ' || data[line] == '\t') && line < end)
      return bad(400, "a header line starting with a blank (obsolete line folding)");
    // Within the line (its CR LF aside): no NUL, no CR. The first one found
    // is the one reported, however the bytes came in.
    const std::size_t body = lf && end > line && data[end - 1] == '\r' ? end - 1 : end;
    const char* nul = static_cast<const char*>(std::memchr(data + line, '\0', body - line));
    const char* cr = static_cast<const char*>(std::memchr(data + line, '\r', body - line));
    // A CR as the last byte read, with no LF yet, may be the first half of CR LF. A request line
    // ending in a lone CR stops the scan with scanned at 0, waiting for more.
    if (cr && !lf && cr == data + limit - 1) cr = nullptr;  // its LF may still come
    if (nul && (!cr || nul < cr)) return bad(400, "a NUL byte in the request head");
    if (cr) return bad(400, "a CR not followed by LF in the request head");
    if (!lf) break;
    // end == line means a lone LF; otherwise the byte before the LF must be CR.
    if (end == line || data[end - 1] != '\r') return bad(400, "a line ending in a bare LF");
    if (end == line + 1) {  // the empty line: the head is complete
      scanned = end + 1;
      HeadScan scan;
      scan.state = HeadScan::State::Complete;
      scan.length = end + 1;
      return scan;
    }
    line = end + 1;
  }
  scanned = line;
  // With no empty line found, this gives 431 once the buffer holds the cap or more. Otherwise it
  // gives the default HeadScan, with scanned at the first incomplete line.
  if (bytes.size() >= kMaxHeadBytes) return bad(431, "the request head is longer than 8 KiB");
  return {};
}

// Counts the bytes of whole CR LF pairs at the start: CR LF CR LF before GET gives 4, and CR LF LF
// gives 2.
std::size_t LeadingEmptyLines(std::string_view bytes) {
  std::size_t i = 0;
  while (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n') i += 2;
  return i;
}

// --- ParseHead ----------------------------------------------------------------

namespace {

// Beast's parser with nothing stored but what the service needs: no field is
// copied, so a head costs no allocation beyond the method and target strings.
class HeadParser final : public bhttp::basic_parser<true> {
 public:
  Request request;
  int hosts = 0;
  int contentLengths = 0;
  int transferEncodings = 0;

 private:
  // The bhttp::verb is not used: the method is kept as text, and HandleRequest compares it as
  // written.
  void on_request_impl(bhttp::verb, beast::string_view method, beast::string_view target, int version,
                       beast::error_code&) override {
    request.method = std::string_view(method.data(), method.size());
    request.target = std::string_view(target.data(), target.size());
    request.version = version;
  }
  void on_response_impl(int, beast::string_view, int, beast::error_code&) override {}
  // Counts Host, Content-Length and Transfer-Encoding fields by name alone; their values are left
  // to Beast.
  void on_field_impl(bhttp::field name, beast::string_view, beast::string_view, beast::error_code&) override {
    if (name == bhttp::field::host)
      ++hosts;
    else if (name == bhttp::field::content_length)
      ++contentLengths;
    else if (name == bhttp::field::transfer_encoding)
      ++transferEncodings;
  }
  void on_header_impl(beast::error_code&) override {}
  void on_body_init_impl(const boost::optional<std::uint64_t>&, beast::error_code&) override {}
  // The body callbacks take every byte offered. basic_parser needs them defined, and ParseHead
  // stops put at the end of the head.
  std::size_t on_body_impl(beast::string_view body, beast::error_code&) override { return body.size(); }
  void on_chunk_header_impl(std::uint64_t, beast::string_view, beast::error_code&) override {}
  std::size_t on_chunk_body_impl(std::uint64_t, beast::string_view body, beast::error_code&) override {
    return body.size();
  }
  void on_finish_impl(beast::error_code&) override {}
};

ParsedHead Refuse(int status, std::string reason) {
  ParsedHead parsed;
  parsed.status = status;
  parsed.reason = std::move(reason);
  return parsed;
}

}  // namespace

ParsedHead ParseHead(std::string_view head) {
  HeadParser parser;
  // Uses the same cap as ScanHead, and eager(false) makes put return once the header is done.
  parser.header_limit(static_cast<std::uint32_t>(kMaxHeadBytes));
  parser.eager(false);
  beast::error_code ec;
  parser.put(boost::asio::const_buffer(head.data(), head.size()), ec);
  // Beast refuses differing Content-Length values and Content-Length with
  // Transfer-Encoding itself; repeated equal ones it lets through.
  if (ec == bhttp::error::multiple_content_length || parser.contentLengths > 1)
    return Refuse(400, "more than one Content-Length header");
  if (parser.transferEncodings > 0 && parser.contentLengths > 0)
    return Refuse(400, "both Content-Length and Transfer-Encoding");
  // A Transfer-Encoding field that Beast stops on may not have been counted, so its error together
  // with a counted Content-Length is the same mix.
  if (ec == bhttp::error::bad_transfer_encoding && parser.contentLengths > 0)
    return Refuse(400, "both Content-Length and Transfer-Encoding");
  // Specific errors are tested before the general ec so each keeps its own reason.
  if (ec == bhttp::error::bad_version) return Refuse(400, "not an HTTP/1.x request line");
  if (ec == bhttp::error::bad_method || ec == bhttp::error::bad_target)
    return Refuse(400, "a malformed request line");
  if (ec) return Refuse(400, "a malformed header field");
  if (!parser.is_header_done()) return Refuse(400, "an incomplete request head");
  // Beast gives the version as major times 10 plus minor.
  if (parser.request.version != 10 && parser.request.version != 11)
    return Refuse(400, "an HTTP version other than 1.0 or 1.1");
  // Any Transfer-Encoding, or a Content-Length above 0, means a body; Content-Length: 0 passes.
  if (parser.transferEncodings > 0) return Refuse(413, "a request body (this service takes none)");
  if (const auto length = parser.content_length(); length && *length > 0)
    return Refuse(413, "a request body (this service takes none)");
  if (parser.hosts == 0) return Refuse(400, "no Host header");
  if (parser.hosts > 1) return Refuse(400, "more than one Host header");
  ParsedHead parsed;
  parsed.ok = true;
  parsed.request = parser.request;
  // Beast's keep_alive takes both the version's default and the Connection header into account.
  parsed.request.keepAlive = parser.keep_alive();
  return parsed;
}

// --- HandleRequest ------------------------------------------------------------

namespace {

// The characters HTML escapes, and what they become.
constexpr bool IsHtmlSpecial(char c) {
  return c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
}

// Called only for characters IsHtmlSpecial accepts, so the default case is the single quote.
std::string_view HtmlEntity(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return "&#39;";
  }
}

// Appends each run of plain characters at once and each special one as its entity: a<b gives
// a&lt;b.
void AppendHtmlEscaped(std::string& out, std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsHtmlSpecial(text[i])) continue;
    out.append(text.data() + run, i - run);
    out += HtmlEntity(text[i]);
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 32);
  AppendHtmlEscaped(out, text);
  return out;
}

// Content-Length is the full body size even for HEAD, which gets no body but the same length as
// GET.
void SetBody(Response& response, bool head, std::string body) {
  response.contentLength = body.size();
  if (!head) response.body = std::move(body);
}

constexpr std::string_view kPlain = "text/plain; charset=utf-8";
constexpr std::string_view kHtml = "text/html; charset=utf-8";

Response TextResponse(int status, bool head, std::string body) {
  Response response;
  response.status = status;
  response.contentType = kPlain;
  SetBody(response, head, std::move(body));
  return response;
}

// The short page of a refused request: what was wrong, and the way to the
// site's search page.
Response ErrorPage(int status, std::string_view reason, const redirect::Settings& settings, bool head) {
  Response response;
  response.status = status;
  response.contentType = kHtml;
  // Escaped once and written twice: as the link and as its text.
  const std::string site = HtmlEscape(settings.siteAddress);
  std::string body;
  body.reserve(400 + reason.size() + 2 * site.size());
  body += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>";
  body += std::to_string(status);
  body += ' ';
  body += ReasonPhrase(status);
  body += "</title></head>\n<body><h1>This search address could not be read</h1>\n<p>";
  body += HtmlEscape(reason);
  body += "</p>\n<p>You can search on <a href=\"";
  body += site;
  body += "\">";
  body += site;
  body += "</a>.</p></body></html>\n";
  SetBody(response, head, std::move(body));
  return response;
}

constexpr std::string_view kNoteStart = "<a href=\"";
constexpr std::string_view kNoteEnd = "\">Found</a>\n";

// The escaped size of a Location, or 0 when it holds a control character and
// so cannot be sent in a header at all.
std::size_t LocationNoteSize(std::string_view text) {
  // Adds each entity's extra length to the raw size: a"b gives 3 + 5 = 8. An empty address also
  // gives 0. The result must match what Serialize appends with AppendHtmlEscaped, because Redirect
  // sends it as Content-Length.
  std::size_t size = text.size();
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return 0;
    if (IsHtmlSpecial(c)) size += HtmlEntity(c).size() - 1;
  }
  return size;
}

// Answers 302 with the resolved address, or a 400 page marked decodeError. No body is built here:
// contentLength counts the note Serialize writes from the location, and foundNote is false for
// HEAD, so only that length goes out.
Response Redirect(std::string_view target, const redirect::Settings& settings, bool head) {
  const auto refuse = [&](std::string_view reason) {
    Response response = ErrorPage(400, reason, settings, head);
    response.decodeError = true;
    return response;
  };
  // The translation reads the whole target: the version, exactly one encvar,
  // and the search in it.
  redirect::Outcome<std::string> site;
  try {
    site = redirect::ResolveRedirect(target, settings);
  } catch (...) {
    // The translation promises not to throw; should it ever, a bad search is
    // still the client's input and answers 400, never 500.
    return refuse("The search in the address could not be read.");
  }
  if (!site.value) {
    return refuse("The search address could not be read: " +
                  (site.error.empty() ? std::string("unknown error") : site.error));
  }
  // Never let an address break the header it goes in.
  const std::size_t noteSize = LocationNoteSize(*site.value);
  if (noteSize == 0) return refuse("The search leads to an address that cannot be sent.");
  Response response;
  response.status = 302;
  response.location = std::move(*site.value);
  response.contentType = kHtml;
  response.contentLength = kNoteStart.size() + noteSize + kNoteEnd.size();
  response.foundNote = !head;
  return response;
}

}  // namespace

// Drops the query and, in absolute form, the scheme and authority: /eb/eb.asp?x gives /eb/eb.asp,
// and a bare authority, alone or followed by ?, gives /. Apart from that literal /, the result is
// a view into target, which HandleRequest's offset arithmetic needs.
std::string_view TargetPath(std::string_view target) {
  // Absolute form: skip the scheme and the authority.
  if (const std::size_t scheme = target.find("://");
      scheme != std::string_view::npos && target.find_first_of("/?") > scheme) {
    const std::size_t slash = target.find_first_of("/?", scheme + 3);
    if (slash == std::string_view::npos) return "/";
    target.remove_prefix(slash);
    if (target.front() == '?') return "/";
  }
  return target.substr(0, target.find('?'));
}

// Paths are matched exactly after TargetPath, and unknown ones get 404 before the method is
// checked. So a POST to an unknown path gets 404, and a POST to a known one gets 405 with Allow.
// Each response closes when the request did not keep alive.
Response HandleRequest(const Request& request, const HandlerContext& context) {
  const bool head = request.method == "HEAD";
  const bool readOnly = head || request.method == "GET";
  const std::string_view path = TargetPath(request.target);
  const bool known = path == "/eb/eb.asp" || path == "/healthz" || path == "/metrics";
  Response response;
  if (!known) {
    response = TextResponse(404, head, "Not found\n");
  } else if (!readOnly) {
    response = TextResponse(405, head, "Method not allowed\n");
    response.allow = "GET, HEAD";
  } else if (path == "/eb/eb.asp") {
    // The path is a view into the target; the query follows it.
    const std::size_t start = static_cast<std::size_t>(path.data() - request.target.data());
    response = Redirect(std::string_view(request.target).substr(start), context.settings, head);
  } else if (path == "/healthz") {
    response = TextResponse(200, head, "ok\n");
  } else {
    // With no metricsText set, the body is empty.
    response = TextResponse(200, head, context.metricsText ? context.metricsText() : std::string());
    response.contentType = "text/plain; version=0.0.4; charset=utf-8";
  }
  response.close = !request.keepAlive;
  return response;
}

// Always sends the body, as head is false here, and always closes.
Response RefusalResponse(int status, std::string_view reason, const redirect::Settings& settings) {
  Response response =
      ErrorPage(status, "The request was refused: " + std::string(reason) + ".", settings, false);
  response.close = true;
  return response;
}

std::string_view ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 413:
      return "Content Too Large";
    case 431:
      return "Request Header Fields Too Large";
    default:
      return "Unknown";
  }
}

// Appends to out without clearing it. Content-Length comes from contentLength, not from the body
// size. HTTP/1.1 stays open by default, so only 1.0 needs keep-alive spelled out, and close wins
// if either side asks for it. A response with foundNote gets the note built from its location; any
// other gets its stored body.
void Serialize(const Response& response, int version, bool keepAlive, std::string_view date,
               std::string& out) {
  const auto header = [&out](std::string_view name, std::string_view value) {
    out += name;
    out += ": ";
    out += value;
    out += "\r\n";
  };
  out += version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, response.status);
  out.append(digits, end);
  out += ' ';
  out += ReasonPhrase(response.status);
  out += "\r\nServer: velora-redirect\r\n";
  if (!date.empty()) header("Date", date);
  if (!response.location.empty()) header("Location", response.location);
  if (response.noStore) header("Cache-Control", "no-store");
  if (!response.contentType.empty()) header("Content-Type", response.contentType);
  if (!response.allow.empty()) header("Allow", response.allow);
  out += "Content-Length: ";
  const auto [lengthEnd, ec2] = std::to_chars(digits, digits + sizeof digits, response.contentLength);
  out.append(digits, lengthEnd);
  if (!keepAlive || response.close) {
    out += "\r\nConnection: close";
  } else if (version == 10) {
    out += "\r\nConnection: keep-alive";
  }
  out += "\r\n\r\n";
  if (response.foundNote) {
    out += kNoteStart;
    AppendHtmlEscaped(out, response.location);
    out += kNoteEnd;
  } else {
    out += response.body;
  }
}

// Escapes control bytes, DEL, non-ASCII bytes, the double quote and the backslash as \xHH in
// lower-case hex, so a newline becomes \x0a. This way a value cannot end a quoted log field or
// start a new line, and escaping the backslash keeps each \x unambiguous.
void AppendLogSafe(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (unsigned char c : text) {
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
}

std::string LogSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendLogSafe(out, text);
  return out;
}

}  // namespace velora::server
