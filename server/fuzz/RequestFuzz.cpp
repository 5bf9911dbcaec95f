// libFuzzer target: raw bytes as a client would send them on one connection,
// through the head scanner, the parser and the handler, in the order and in
// the pieces a connection reads them. Build with clang from the project root:
//
//   CXX=clang++ cmake -S . -B build-fuzz -DVELORA_BUILD_FUZZERS=ON -DVELORA_BUILD_TESTS=OFF \
//       -DVELORA_BUILD_BENCHMARKS=OFF && cmake --build build-fuzz --target request_fuzz
//   mkdir -p fuzz-scratch && ./build-fuzz/server/request_fuzz -max_len=20000 fuzz-scratch server/fuzz/corpus
//
// The first byte chooses the size of the pieces the rest arrives in. Besides
// "no crash" (ASan, UBSan), it checks what a client may rely on: the pieces
// never change an answer, no answer is a 5xx, and every answer is well formed
// (no header line broken by a CR or LF from the request).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "server/Http.h"

namespace {

using namespace velora::server;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckWellFormed(const std::string& bytes, const Response& response) {
  Check(response.status >= 200 && response.status < 500);
  const std::size_t end = bytes.find("\r\n\r\n");
  Check(end != std::string::npos);
  std::string_view head(bytes.data(), end + 2);
  while (!head.empty()) {
    const std::size_t eol = head.find("\r\n");
    Check(eol != std::string_view::npos);
    const std::string_view line = head.substr(0, eol);
    for (unsigned char c : line) Check(c >= 0x20 && c != 0x7f);
    head.remove_prefix(eol + 2);
  }
  const std::size_t body = response.foundNote || !response.body.empty() ? response.contentLength : 0;
  Check(bytes.size() - end - 4 == body);
  Check(bytes.find("\r\nContent-Length: " + std::to_string(response.contentLength) + "\r\n") < end);
}

// What a connection answers to `stream` read in pieces of `piece` bytes: the
// serialized answers, in order; stops at the first refusal, as it closes.
std::string Serve(std::string_view stream, std::size_t piece) {
  static const velora::redirect::Settings settings = [] {
    velora::redirect::Settings s;
    s.campaignId = "5338000000";
    s.customId = "sub";
    return s;
  }();
  std::string buffer, out;
  std::size_t scanned = 0;
  std::size_t offered = 0;
  while (offered < stream.size()) {
    const std::size_t n = std::min(piece, stream.size() - offered);
    buffer.append(stream.substr(offered, n));
    offered += n;
    for (;;) {
      if (scanned == 0) buffer.erase(0, LeadingEmptyLines(buffer));
      if (buffer.empty()) break;
      const HeadScan scan = ScanHead(buffer, scanned);
      if (scan.state == HeadScan::State::Incomplete) {
        Check(buffer.size() <= kMaxHeadBytes);
        break;
      }
      std::string answer;
      if (scan.state == HeadScan::State::Bad) {
        const Response refusal = RefusalResponse(scan.status, scan.reason, settings);
        Serialize(refusal, 11, false, "", answer);
        CheckWellFormed(answer, refusal);
        return out + answer;
      }
      Check(scan.length <= kMaxHeadBytes);
      scanned = 0;
      // The request's texts are views into the buffer: answer before dropping it.
      const ParsedHead parsed = ParseHead(std::string_view(buffer).substr(0, scan.length));
      if (!parsed.ok) {
        Check(parsed.status == 400 || parsed.status == 413);
        const Response refusal = RefusalResponse(parsed.status, parsed.reason, settings);
        Serialize(refusal, 11, false, "", answer);
        CheckWellFormed(answer, refusal);
        return out + answer;
      }
      const Response response =
          HandleRequest(parsed.request, {settings, [] { return std::string("m 1\n"); }});
      Serialize(response, parsed.request.version, parsed.request.keepAlive, "", answer);
      CheckWellFormed(answer, response);
      buffer.erase(0, scan.length);
      out += answer;
      if (response.close) return out;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = data[0] % 32 + 1;
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string inPieces = Serve(stream, piece);
  const std::string whole = Serve(stream, stream.size() + 1);
  Check(inPieces == whole);
  return 0;
}
