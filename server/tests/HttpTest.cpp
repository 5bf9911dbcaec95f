// The request rules as tables: where a head ends and what is refused on the
// way, what the parser refuses, and how each request is answered.
#include <gtest/gtest.h>

#include <string>

#include "server/Http.h"
#include "server/tests/WorkedExamples.h"

namespace velora::server {
namespace {

using State = HeadScan::State;

// Cases print by name in test listings and failures.
template <typename Case>
void PrintCase(const Case& c, std::ostream* os) {
  *os << c.name;
}

// gtest accepts only letters, digits and underscores in parameter names, so every other character
// becomes '_' ("cr at the end waits" becomes "cr_at_the_end_waits"); two cases whose names map to
// the same string would fail at registration.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
  std::string name = param.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// The status is checked only for Bad cases and is 0 elsewhere.
struct ScanCase {
  const char* name;
  std::string bytes;
  State state;
  int status;  // Bad: the answer
};

void PrintTo(const ScanCase& c, std::ostream* os) {
  PrintCase(c, os);
}

class ScanHeadTest : public testing::TestWithParam<ScanCase> {};

// Scans the bytes whole, then in prefixes growing one byte at a time with `scanned` carried
// between calls as a connection does; the first result that is not Incomplete must agree with the
// whole scan in state, status and length.
TEST_P(ScanHeadTest, WholeAndByteByByteAgree) {
  const ScanCase& c = GetParam();
  std::size_t scanned = 0;
  const HeadScan whole = ScanHead(c.bytes, scanned);
  EXPECT_EQ(whole.state, c.state);
  if (c.state == State::Bad) {
    EXPECT_EQ(whole.status, c.status);
  }
  if (c.state == State::Complete) {
    // The length counts the closing CR LF CR LF and nothing after it; for "complete", the blank
    // line is found at 23, so the length is 27, and "pipelined" gives the same 27 with the second
    // request left over.
    EXPECT_EQ(whole.length, c.bytes.find("\r\n\r\n") + 4);
  }
  // A client that sends one byte at a time meets the same rules.
  scanned = 0;
  // The byte-by-byte loop does not run for empty bytes, so every case must have at least one byte.
  HeadScan step;
  for (std::size_t n = 1; n <= c.bytes.size(); ++n) {
    step = ScanHead(std::string_view(c.bytes).substr(0, n), scanned);
    if (step.state != State::Incomplete) break;
  }
  EXPECT_EQ(step.state, whole.state);
  EXPECT_EQ(step.status, whole.status);
  EXPECT_EQ(step.length, whole.length);
}

// Exactly the limit, so any head that holds it together with anything else is over the limit.
const std::string kLong(kMaxHeadBytes, 'a');

// A trailing CR waits because the next byte may complete a CR LF; "endless head" never ends and
// must be refused with 431 once past the limit rather than waited for; the NUL case gives its
// length, 29, because the literal would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Heads, ScanHeadTest,
    testing::Values(
        ScanCase{"complete", "GET / HTTP/1.1\r\nHost: a\r\n\r\n", State::Complete, 0},
        ScanCase{"pipelined", "GET / HTTP/1.1\r\nHost: a\r\n\r\nGET /x HTTP/1.1\r\n", State::Complete, 0},
        ScanCase{"unfinished", "GET / HTTP/1.1\r\nHost: a\r\n", State::Incomplete, 0},
        ScanCase{"cr at the end waits", "GET / HTTP/1.1\r", State::Incomplete, 0},
        ScanCase{"bare lf", "GET / HTTP/1.1\nHost: a\n\n", State::Bad, 400},
        ScanCase{"bare lf in a field", "GET / HTTP/1.1\r\nHost: a\nX: y\r\n\r\n", State::Bad, 400},
        ScanCase{"lf lf ending", "GET / HTTP/1.1\r\nHost: a\r\n\n", State::Bad, 400},
        ScanCase{"bare cr", "GET / HTTP/1.1\r\nHost: a\rX: y\r\n\r\n", State::Bad, 400},
        ScanCase{"nul", std::string("GET / HTTP/1.1\r\nHost: a\0b\r\n\r\n", 29), State::Bad, 400},
        ScanCase{"obs-fold with space", "GET / HTTP/1.1\r\nHost: a\r\nX: y\r\n z\r\n\r\n", State::Bad, 400},
        ScanCase{"obs-fold with tab", "GET / HTTP/1.1\r\nHost: a\r\nX: y\r\n\tz\r\n\r\n", State::Bad, 400},
        ScanCase{"blank before the first field", "GET / HTTP/1.1\r\n Host: a\r\n\r\n", State::Bad, 400},
        ScanCase{"head over 8 KiB", "GET /" + kLong + " HTTP/1.1\r\nHost: a\r\n\r\n", State::Bad, 431},
        ScanCase{"endless head", "GET / HTTP/1.1\r\nX: " + kLong, State::Bad, 431}),
    CaseName<ScanCase>);

// The limit is inclusive: the head is a 28-byte start, kMaxHeadBytes - 32 'b's and the 4-byte end,
// exactly the limit; inserting at 30 lands among the 'b's, making it one byte over, and `scanned`
// is reset because the bytes changed.
TEST(ScanHeadTest, HeadOfExactlyTheLimitPasses) {
  std::string head = "GET / HTTP/1.1\r\nHost: a\r\nX: ";
  head += std::string(kMaxHeadBytes - head.size() - 4, 'b') + "\r\n\r\n";
  ASSERT_EQ(head.size(), kMaxHeadBytes);
  std::size_t scanned = 0;
  EXPECT_EQ(ScanHead(head, scanned).state, State::Complete);
  head.insert(30, "b");
  scanned = 0;
  EXPECT_EQ(ScanHead(head, scanned).status, 431);
}

// Only whole CR LF pairs count, so a lone CR is left to wait for its LF.
TEST(ScanHeadTest, LeadingEmptyLinesAreSkipped) {
  EXPECT_EQ(LeadingEmptyLines("\r\n\r\nGET"), 4u);
  EXPECT_EQ(LeadingEmptyLines("\r"), 0u);
  EXPECT_EQ(LeadingEmptyLines("GET"), 0u);
}

struct ParseCase {
  const char* name;
  const char* head;
  int status;  // 0: parsed
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  PrintCase(c, os);
}

class ParseHeadTest : public testing::TestWithParam<ParseCase> {};

// Every refusal must carry a reason, which the refusal page shows.
TEST_P(ParseHeadTest, Refuses) {
  const ParseCase& c = GetParam();
  const ParsedHead parsed = ParseHead(c.head);
  EXPECT_EQ(parsed.ok, c.status == 0) << parsed.reason;
  if (c.status != 0) {
    EXPECT_EQ(parsed.status, c.status);
    EXPECT_FALSE(parsed.reason.empty());
  }
}

// Host is required even in HTTP/1.0, a repeated Content-Length is refused even when equal, any
// body (length or chunked) is 413 while a zero length passes, and neither the HTTP/2 preface nor
// TLS handshake bytes reach a handler.
INSTANTIATE_TEST_SUITE_P(
    Heads, ParseHeadTest,
    testing::Values(
        ParseCase{"get", "GET /healthz HTTP/1.1\r\nHost: a\r\n\r\n", 0},
        ParseCase{"http10 with host", "GET / HTTP/1.0\r\nHost: a\r\n\r\n", 0},
        ParseCase{"zero length", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n", 0},
        ParseCase{"no host", "GET / HTTP/1.1\r\nUser-Agent: x\r\n\r\n", 400},
        ParseCase{"no host http10", "GET / HTTP/1.0\r\n\r\n", 400},
        ParseCase{"two hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
        ParseCase{"same length twice",
                  "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\nContent-Length: 0\r\n\r\n", 400},
        ParseCase{"two lengths",
                  "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\nContent-Length: 5\r\n\r\n", 400},
        ParseCase{"length and chunked",
                  "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\nTransfer-Encoding: chunked\r\n\r\n",
                  400},
        ParseCase{"chunked and length",
                  "GET / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\nContent-Length: 0\r\n\r\n",
                  400},
        ParseCase{"a body", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\n", 413},
        ParseCase{"chunked body", "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n", 413},
        ParseCase{"http2 preface", "PRI * HTTP/2.0\r\n\r\n", 400},
        ParseCase{"http 1.2", "GET / HTTP/1.2\r\nHost: a\r\n\r\n", 400},
        ParseCase{"space in field name", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", 400},
        ParseCase{"control in value", "GET / HTTP/1.1\r\nHost: a\x01\r\n\r\n", 400},
        ParseCase{"no target", "GET HTTP/1.1\r\nHost: a\r\n\r\n", 400},
        ParseCase{"garbage", "\x16\x03\x01\x02\r\n\r\n", 400}),
    CaseName<ParseCase>);

// The version is kept as 10 or 11; keep-alive defaults from the version, and a Connection header
// overrides it either way.
TEST(ParseHeadTest, KeepsMethodTargetVersionAndKeepAlive) {
  ParsedHead parsed = ParseHead("HEAD /eb/eb.asp?v=1.0 HTTP/1.0\r\nHost: a\r\n\r\n");
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.request.method, "HEAD");
  EXPECT_EQ(parsed.request.target, "/eb/eb.asp?v=1.0");
  EXPECT_EQ(parsed.request.version, 10);
  EXPECT_FALSE(parsed.request.keepAlive);
  parsed = ParseHead("GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
  EXPECT_FALSE(parsed.request.keepAlive);
  parsed = ParseHead("GET / HTTP/1.0\r\nHost: a\r\nConnection: keep-alive\r\n\r\n");
  EXPECT_TRUE(parsed.request.keepAlive);
}

// --- The handler ---------------------------------------------------------------

using examples::kFirst;
using examples::kFirstQuery;
using examples::kSecond;
using examples::kSite;

// The expected Location is the site's search page with the query the example decodes to; kPartner
// is appended when partner settings are given.
const std::string kFirstSite = kSite + kFirstQuery;
const std::string kSecondSite =
    kSite + "?_nkw=lamp%7Cshade&_sacat=0&_sop=1&LH_Time=1&_ftrt=901&_ftrv=12&LH_AvailTo=1&_saact=15&_ipg=120";
// Only campid and customid come from the test's settings; the rest of this suffix is expected as
// fixed text.
const std::string kPartner =
    "&mkevt=1&mkcid=1&mkrid=711-53200-19255-0&campid=5338000000&toolid=10001&customid=sub";

struct HandlerCase {
  const char* name;
  const char* method;
  std::string target;
  bool partner;
  int status;
  std::string location;  // 302: the Location
};

void PrintTo(const HandlerCase& c, std::ostream* os) {
  PrintCase(c, os);
}

class HandlerTest : public testing::TestWithParam<HandlerCase> {};

// Requests are built by hand, bypassing the parser, and rely on a default Request not asking to
// close, hence close is expected false throughout.
TEST_P(HandlerTest, Answers) {
  const HandlerCase& c = GetParam();
  redirect::Settings settings;
  if (c.partner) {
    settings.campaignId = "5338000000";
    settings.customId = "sub";
  }
  // The supplied function's text is what /metrics must answer with, as checked at the end of this
  // test.
  const HandlerContext context{settings, [] { return std::string("velora_redirect_requests_total 1\n"); }};
  Request request;
  request.method = c.method;
  request.target = c.target;
  const Response response = HandleRequest(request, context);
  EXPECT_EQ(response.status, c.status);
  EXPECT_FALSE(response.close);
  const bool head = std::string_view(c.method) == "HEAD";
  // A HEAD answer has no body, every other one has (a redirect's is written
  // with the answer); both give its length.
  EXPECT_EQ(response.body.empty() && !response.foundNote, head);
  // Even a HEAD answer states a length, the length its GET would have.
  EXPECT_GT(response.contentLength, 0u);
  EXPECT_TRUE(response.noStore);
  // decodeError is set exactly for the 400 answers, not for 404 or 405.
  EXPECT_EQ(response.decodeError, c.status == 400);
  if (c.status == 302) {
    EXPECT_EQ(response.location, c.location);
  }
  if (c.status == 400 && !head) {
    // The error page says what was wrong and leads to the site's search page.
    EXPECT_NE(response.body.find("could not be read"), std::string::npos);
    EXPECT_NE(response.body.find("<a href=\"" + kSite + "\">"), std::string::npos);
    EXPECT_EQ(response.contentType, "text/html; charset=utf-8");
  }
  if (c.status == 405) {
    EXPECT_EQ(response.allow, "GET, HEAD");
  }
  if (c.status == 200 && !head) {
    EXPECT_EQ(response.body, c.target == "/healthz" ? "ok\n" : "velora_redirect_requests_total 1\n");
  }
}

// An absolute-form target redirects like its path; 405 is given only for known paths with another
// method, while an unknown path is 404 whatever the method, and "eb.aspx" is no match for
// "eb.asp".
INSTANTIATE_TEST_SUITE_P(
    Requests, HandlerTest,
    testing::Values(
        HandlerCase{"first example", "GET", kFirst, false, 302, kFirstSite},
        HandlerCase{"second example", "GET", kSecond, false, 302, kSecondSite},
        HandlerCase{"first example head", "HEAD", kFirst, false, 302, kFirstSite},
        HandlerCase{"first example partner", "GET", kFirst, true, 302, kFirstSite + kPartner},
        HandlerCase{"second example partner", "GET", kSecond, true, 302, kSecondSite + kPartner},
        HandlerCase{"absolute form", "GET", "http://redirect.example" + kFirst, false, 302, kFirstSite},
        HandlerCase{"no encvar", "GET", "/eb/eb.asp?v=1.0", false, 400, ""},
        HandlerCase{"no query", "GET", "/eb/eb.asp", false, 400, ""},
        HandlerCase{"other version", "GET", "/eb/eb.asp?v=2.0&encvar=SF%7Ca", false, 400, ""},
        HandlerCase{"bad escape", "GET", "/eb/eb.asp?v=1.0&encvar=SF%7Ca%ZZ", false, 400, ""},
        HandlerCase{"lone key", "GET", "/eb/eb.asp?v=1.0&encvar=SF%7Ca%7CSTD", false, 400, ""},
        HandlerCase{"bad id", "HEAD", "/eb/eb.asp?v=1.0&encvar=SI%7Cabc", false, 400, ""},
        HandlerCase{"markup in the error", "GET", "/eb/eb.asp?v=%3Cb%3E&encvar=SF%7Ca", false, 400, ""},
        HandlerCase{"health", "GET", "/healthz", false, 200, ""},
        HandlerCase{"health head", "HEAD", "/healthz", false, 200, ""},
        HandlerCase{"metrics", "GET", "/metrics", false, 200, ""},
        HandlerCase{"other path", "GET", "/", false, 404, ""},
        HandlerCase{"near path", "GET", "/eb/eb.aspx?v=1.0", false, 404, ""},
        HandlerCase{"post", "POST", kFirst, false, 405, ""},
        HandlerCase{"delete health", "DELETE", "/healthz", false, 405, ""},
        HandlerCase{"post elsewhere", "POST", "/nothing", false, 404, ""}),
    CaseName<HandlerCase>);

TEST(HandlerTest, ErrorPageEscapesWhatTheClientSent) {
  redirect::Settings settings;
  Request request;
  request.method = "GET";
  request.target = "/eb/eb.asp?v=%3Cscript%3E&encvar=SF%7Ca";
  // An empty metrics function is given because a 400 answer never asks for metrics.
  const Response response = HandleRequest(request, {settings, {}});
  EXPECT_EQ(response.status, 400);
  EXPECT_EQ(response.body.find("<script>"), std::string::npos) << response.body;
}

TEST(HandlerTest, ClosesWhenTheClientAsks) {
  redirect::Settings settings;
  Request request;
  request.method = "GET";
  request.target = "/healthz";
  request.keepAlive = false;
  EXPECT_TRUE(HandleRequest(request, {settings, {}}).close);
}

TEST(SerializeTest, RedirectNoteHeadAndConnection) {
  redirect::Settings settings;
  Request request;
  request.method = "GET";
  request.target = kFirst;
  Response response = HandleRequest(request, {settings, {}});
  std::string out;
  // The date is passed in, so the whole head is fixed text and can be compared in full, header
  // order included.
  Serialize(response, 11, true, "Sun, 13 Dec 2026 03:00:00 GMT", out);
  // The redirect body opens with a link whose href has its first '&' written as "&amp;".
  const std::string note = "<a href=\"" + kFirstSite.substr(0, kFirstSite.find('&')) + "&amp;";
  EXPECT_EQ(out.substr(0, out.find("\r\n\r\n") + 4),
            "HTTP/1.1 302 Found\r\nServer: velora-redirect\r\nDate: Sun, 13 Dec 2026 03:00:00 GMT\r\n"
            "Location: " +
                kFirstSite +
                "\r\nCache-Control: no-store\r\nContent-Type: text/html; charset=utf-8\r\n"
                "Content-Length: " +
                std::to_string(response.contentLength) + "\r\n\r\n");
  const std::string body = out.substr(out.find("\r\n\r\n") + 4);
  EXPECT_EQ(body.size(), response.contentLength);
  EXPECT_EQ(body.rfind(note, 0), 0u) << body;
  EXPECT_EQ(body.substr(body.size() - 12), "\">Found</a>\n");
  // HEAD: the same length, no body.
  request.method = "HEAD";
  const Response head = HandleRequest(request, {settings, {}});
  EXPECT_EQ(head.contentLength, response.contentLength);
  out.clear();
  Serialize(head, 11, true, "", out);
  EXPECT_EQ(out.substr(out.size() - 4), "\r\n\r\n");
  out.clear();
  // An HTTP/1.0 client that keeps alive is told so explicitly, and an answer marked close says
  // Connection: close even to HTTP/1.1.
  Serialize(response, 10, true, "", out);
  EXPECT_NE(out.find("HTTP/1.0 302 Found\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\nConnection: keep-alive\r\n"), std::string::npos);
  out.clear();
  response.close = true;
  Serialize(response, 11, true, "", out);
  EXPECT_NE(out.find("\r\nConnection: close\r\n"), std::string::npos);
}

TEST(RefusalTest, AlwaysCloses) {
  redirect::Settings settings;
  // A refusal closes whatever the request asked, and its reason appears in the page.
  const Response response = RefusalResponse(400, "a bare LF", settings);
  EXPECT_TRUE(response.close);
  EXPECT_NE(response.body.find("a bare LF"), std::string::npos);
}

// The query and any scheme with its authority are dropped, an authority without a path gives "/",
// a "://" inside the query is not mistaken for one, and "*" passes unchanged.
TEST(TargetPathTest, Forms) {
  EXPECT_EQ(TargetPath("/eb/eb.asp?v=1.0"), "/eb/eb.asp");
  EXPECT_EQ(TargetPath("/healthz"), "/healthz");
  EXPECT_EQ(TargetPath("http://h:80/eb/eb.asp?v=1"), "/eb/eb.asp");
  EXPECT_EQ(TargetPath("http://h"), "/");
  EXPECT_EQ(TargetPath("/a?b=http://c/d"), "/a");
  EXPECT_EQ(TargetPath("*"), "*");
}

TEST(LogSafeTest, NoByteCanForgeALine) {
  EXPECT_EQ(LogSafe("/eb/eb.asp"), "/eb/eb.asp");
  // CR, LF, the double quote, the backslash, DEL and bytes above 0x7f each become \x with two
  // lowercase hex digits, so a logged target cannot end or split its line; a plain path comes out
  // unchanged.
  EXPECT_EQ(LogSafe("/a\r\nb\"c\\\x7f\xc3"), "/a\\x0d\\x0ab\\x22c\\x5c\\x7f\\xc3");
}

}  // namespace
}  // namespace velora::server
