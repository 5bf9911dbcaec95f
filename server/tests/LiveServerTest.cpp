// The real velora-redirect on loopback ports it picks itself (port 0), started
// and stopped by each test by its process id. Every wait has a bound, so a
// broken server fails a test instead of hanging it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/tests/WorkedExamples.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using velora::server::examples::kFirst;
using velora::server::examples::kFirstQuery;
using velora::server::examples::kSite;

std::string Get(const std::string& target, const std::string& extra = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: redirect.test\r\n" + extra + "\r\n";
}

// --- The server process ----------------------------------------------------------

class ServerProcess {
 public:
  // `stallStdout`: after the first line nobody reads standard output (the pipe
  // stays open), as with a log collector that has stopped.
  explicit ServerProcess(std::vector<std::string> args, bool stallStdout = false) {
    const char* exe = std::getenv("VELORA_REDIRECT_EXE");
    if (!exe) throw std::runtime_error("VELORA_REDIRECT_EXE is not set");
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(exe));
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(exe, argv.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    // Both outputs are drained all the time, so a full pipe never stalls the server.
    if (stallStdout) {
      stalledStdout_ = out[0];
      readers_.emplace_back([this, fd = out[0]] { ReadFirstLine(fd); });
    } else {
      readers_.emplace_back([this, fd = out[0]] { Drain(fd, stdout_); });
    }
    readers_.emplace_back([this, fd = err[0]] { Drain(fd, stderr_); });
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
      {
        std::lock_guard lock(mutex_);
        if (const auto eol = stdout_.find('\n'); eol != std::string::npos) {
          firstLine_ = stdout_.substr(0, eol);
          break;
        }
      }
      if (Exited()) break;
      std::this_thread::sleep_for(10ms);
    }
  }

  ~ServerProcess() {
    if (!status_) {
      kill(pid_, SIGKILL);
      WaitExit(10s);
    }
    for (auto& t : readers_)
      if (t.joinable()) t.join();
    if (stalledStdout_ >= 0) close(stalledStdout_);
  }

  const std::string& firstLine() const { return firstLine_; }
  // The port of the first address listened on.
  int port() const {
    const auto colon = firstLine_.find(' ') == std::string::npos
                           ? firstLine_.rfind(':')
                           : firstLine_.substr(0, firstLine_.find(' ')).rfind(':');
    return std::atoi(firstLine_.c_str() + colon + 1);
  }
  pid_t pid() const { return pid_; }
  void Signal(int signal) const { kill(pid_, signal); }

  bool Exited() {
    if (status_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_.has_value();
  }
  // The exit status, or nullopt when it has not ended within `limit`.
  std::optional<int> WaitExit(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!Exited() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    if (!status_) return std::nullopt;
    // All its output is in once the pipes reach their end.
    for (auto& t : readers_)
      if (t.joinable()) t.join();
    return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : 128 + WTERMSIG(*status_);
  }
  std::string Stdout() {
    std::lock_guard lock(mutex_);
    return stdout_;
  }
  std::string Stderr() {
    std::lock_guard lock(mutex_);
    return stderr_;
  }

 private:
  void Drain(int fd, std::string& into) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      std::lock_guard lock(mutex_);
      into.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
  }
  void ReadFirstLine(int fd) {
    char c;
    while (read(fd, &c, 1) == 1) {
      std::lock_guard lock(mutex_);
      stdout_ += c;
      if (c == '\n') break;
    }
  }

  pid_t pid_ = -1;
  int stalledStdout_ = -1;
  std::optional<int> status_;
  std::string firstLine_;
  std::mutex mutex_;
  std::string stdout_, stderr_;
  std::vector<std::thread> readers_;
};

// --- A client ---------------------------------------------------------------------

class Client {
 public:
  explicit Client(int port, const char* host = "127.0.0.1") {
    const bool v6 = std::string_view(host).find(':') != std::string_view::npos;
    fd_ = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval timeout{20, 0};  // no read or send may hang a test
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (v6) {
      sockaddr_in6 address{};
      address.sin6_family = AF_INET6;
      address.sin6_port = htons(static_cast<std::uint16_t>(port));
      inet_pton(AF_INET6, host, &address.sin6_addr);
      connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    } else {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<std::uint16_t>(port));
      inet_pton(AF_INET, host, &address.sin_addr);
      connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
  }
  ~Client() {
    if (fd_ >= 0) close(fd_);
  }
  Client(Client&& other) noexcept : fd_(std::exchange(other.fd_, -1)), connected_(other.connected_) {}
  Client(const Client&) = delete;

  bool connected() const { return connected_; }
  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  struct Answer {
    int status = 0;  // 0: the connection ended first
    std::string head, body;
    std::string Header(const std::string& name) const {
      const auto at = head.find("\r\n" + name + ": ");
      if (at == std::string::npos) return {};
      const auto start = at + name.size() + 4;
      return head.substr(start, head.find("\r\n", start) - start);
    }
  };

  // One answer; `headRequest` when it was the answer to HEAD (no body).
  Answer Read(bool headRequest = false) {
    Answer answer;
    std::size_t end;
    while ((end = pending_.find("\r\n\r\n")) == std::string::npos)
      if (!Fill()) return answer;
    answer.head = pending_.substr(0, end + 2);
    pending_.erase(0, end + 4);
    answer.status = std::atoi(answer.head.c_str() + 9);
    const std::size_t length = headRequest ? 0 : std::stoul("0" + answer.Header("Content-Length"));
    while (pending_.size() < length)
      if (!Fill()) return {};
    answer.body = pending_.substr(0, length);
    pending_.erase(0, length);
    return answer;
  }

  // True when the server closes the connection (EOF or reset) with nothing
  // more to read.
  bool ClosedByServer() {
    while (Fill()) {
    }
    return pending_.empty() && lastError_ != EAGAIN && lastError_ != EWOULDBLOCK;
  }
  // Nothing arrives within `wait` (and the connection is still open).
  bool Silent(std::chrono::milliseconds wait) {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, static_cast<int>(wait.count())) == 0;
  }
  // Bytes the service sent that are still in the kernel: what this end has
  // not read plus what the service's end has not sent yet (from
  // /proc/net/tcp, loopback IPv4 only).
  std::size_t BytesInTransit(int serverPort) const {
    int unread = 0;
    ioctl(fd_, FIONREAD, &unread);
    sockaddr_in local{};
    socklen_t length = sizeof local;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length);
    std::size_t unsent = 0;
    if (FILE* table = std::fopen("/proc/net/tcp", "r")) {
      char line[512];
      while (std::fgets(line, sizeof line, table)) {
        unsigned localPort = 0, remotePort = 0;
        unsigned long txQueue = 0;
        if (std::sscanf(line, " %*u: %*x:%x %*x:%x %*x %lx:%*x", &localPort, &remotePort, &txQueue) == 3 &&
            localPort == static_cast<unsigned>(serverPort) && remotePort == ntohs(local.sin_port))
          unsent = txQueue;
      }
      std::fclose(table);
    }
    return static_cast<std::size_t>(unread) + unsent;
  }

 private:
  bool Fill() {
    char buffer[8192];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
      lastError_ = n == 0 ? 0 : errno;
      return false;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool connected_ = false;
  int lastError_ = 0;
  std::string pending_;
};

class TempConfig {
 public:
  explicit TempConfig(const std::string& text) {
    std::string pattern = (std::filesystem::temp_directory_path() / "velora-live-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    Write(text);
  }
  ~TempConfig() { std::filesystem::remove_all(dir_); }
  void Write(const std::string& text) {
    // Replaced as a whole, as an editor or a deployment would.
    std::ofstream((dir_ / "new.ini").string()) << text;
    std::filesystem::rename(dir_ / "new.ini", dir_ / "redirect.ini");
  }
  std::string path() const { return (dir_ / "redirect.ini").string(); }

 private:
  std::filesystem::path dir_;
};

// Waits (bounded) until `ok()` holds.
template <typename F>
bool Eventually(F ok, std::chrono::milliseconds limit = 5000ms) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    if (ok()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return ok();
}

class LiveServerTest : public testing::Test {
 protected:
  // Two threads by default (the strands); some tests take the one-thread
  // path, which runs without them.
  void Start(std::vector<std::string> extra = {}, const char* threads = "2", bool stallStdout = false) {
    std::vector<std::string> args = {"--config",    config_.path(), "--listen",
                                     "127.0.0.1:0", "--threads",    threads};
    args.insert(args.end(), extra.begin(), extra.end());
    server_.emplace(args, stallStdout);
    ASSERT_GT(server_->port(), 0) << "no address on the first line; stderr: " << server_->Stderr();
  }
  TempConfig config_{"[server]\n"};
  std::optional<ServerProcess> server_;
};

// --- Tests -------------------------------------------------------------------------

TEST_F(LiveServerTest, KeepAliveAnswersEveryRequestOnOneConnection) {
  Start();
  Client client(server_->port());
  ASSERT_TRUE(client.connected());
  client.Send(Get(kFirst));
  const auto redirect = client.Read();
  EXPECT_EQ(redirect.status, 302);
  EXPECT_EQ(redirect.Header("Location"), kSite + kFirstQuery);
  EXPECT_EQ(redirect.Header("Cache-Control"), "no-store");
  EXPECT_EQ(redirect.Header("Connection"), "");
  client.Send("HEAD " + kFirst + " HTTP/1.1\r\nHost: a\r\n\r\n");
  const auto head = client.Read(true);
  EXPECT_EQ(head.status, 302);
  EXPECT_TRUE(head.body.empty());
  client.Send(Get("/healthz"));
  const auto health = client.Read();
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body, "ok\n");
  client.Send(Get("/nothing", "Connection: close\r\n"));
  EXPECT_EQ(client.Read().status, 404);
  EXPECT_TRUE(client.ClosedByServer());
  // One access line per request, the path without its query.
  EXPECT_TRUE(
      Eventually([&] { return server_->Stdout().find("\"GET /nothing\" 404 ") != std::string::npos; }));
  const std::string log = server_->Stdout();
  EXPECT_NE(log.find(" 127.0.0.1:"), std::string::npos) << log;
  EXPECT_NE(log.find("\"GET /eb/eb.asp\" 302 "), std::string::npos) << log;
  EXPECT_NE(log.find("\"HEAD /eb/eb.asp\" 302 "), std::string::npos) << log;
  EXPECT_EQ(log.find("encvar"), std::string::npos) << log;
}

TEST_F(LiveServerTest, PipelinedRequestsAreAnsweredInOrder) {
  Start({"--log-queries"}, "1");
  Client client(server_->port());
  client.Send(Get(kFirst) + Get("/healthz") + "\r\n" + Get("/x") + Get("/eb/eb.asp?v=1.0"));
  EXPECT_EQ(client.Read().status, 302);
  EXPECT_EQ(client.Read().status, 200);
  EXPECT_EQ(client.Read().status, 404);
  const auto bad = client.Read();
  EXPECT_EQ(bad.status, 400);
  EXPECT_NE(bad.body.find("href=\"" + kSite + "\""), std::string::npos);
  EXPECT_TRUE(Eventually([&] {
    return server_->Stdout().find("/eb/eb.asp?v=1.0\" 400") != std::string::npos;
  })) << "--log-queries logs the query: "
      << server_->Stdout();
}

// Clients that pipeline requests and read none of the answers: the service
// answers ahead of each only by a small amount, then waits, and carries on in
// order once the client reads.
TEST_F(LiveServerTest, PipelinedAnswersWaitForAClientThatDoesNotRead) {
  Start({}, "1");
  int probes = 0;
  const auto answeredSoFar = [&] {
    Client probe(server_->port());
    probe.Send(Get("/metrics", "Connection: close\r\n"));
    const std::string body = probe.Read().body;
    const std::string key = "velora_redirect_requests_total{code=\"200\"} ";
    const auto at = body.find(key);
    return at == std::string::npos ? -1 : std::atoi(body.c_str() + at + key.size()) - probes++;
  };
  // Short requests of a few lengths (one read holds hundreds of them), so
  // that the kernel's buffers fill at different places among the answers.
  for (const std::size_t padding : {0, 7, 19}) {
    SCOPED_TRACE("padding " + std::to_string(padding));
    const int before = answeredSoFar();
    Client client(server_->port());
    // Each answer is some 2.7 KB: together far more than the kernel's socket
    // buffers take, so the rest of what was answered waits in the service.
    constexpr int kRequests = 4096;
    const std::string request = Get("/metrics", "X-Padding: " + std::string(padding, 'p') + "\r\n");
    std::string batch;
    for (int i = 0; i < kRequests; ++i) batch += request;
    std::thread sender([&] { client.Send(batch); });  // blocks while the service reads nothing
    // Until the service stops answering (bounded).
    int answered = answeredSoFar() - before;
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(200ms);
      const int now = answeredSoFar() - before;
      if (now == answered && now > 0) break;
      answered = now;
    }
    const std::size_t inTransit = client.BytesInTransit(server_->port());
    std::vector<std::size_t> sizes;
    for (int i = 0; i < kRequests; ++i) {
      const auto answer = client.Read();
      if (answer.status != 200 || answer.body.find("velora_redirect_requests_total") == std::string::npos)
        break;
      sizes.push_back(answer.head.size() + 2 + answer.body.size());
    }
    sender.join();
    ASSERT_EQ(sizes.size(), static_cast<std::size_t>(kRequests)) << "every request answered, in order";
    ASSERT_GT(answered, 0);
    std::size_t answeredBytes = 0;
    for (int i = 0; i < answered; ++i) answeredBytes += sizes[static_cast<std::size_t>(i)];
    // What was answered but not handed to the kernel waited in the service: a
    // few dozen answers at most, not the hundreds one read of requests asks
    // for.
    const std::size_t held = answeredBytes > inTransit ? answeredBytes - inTransit : 0;
    EXPECT_LT(held, 128u * 1024) << answered << " answered, " << inTransit << " bytes in the kernel";
  }
}

// Standard output that nobody reads (a stopped log collector): answers go on,
// the lines that do not fit are dropped and counted, and SIGTERM still ends
// the service.
TEST_F(LiveServerTest, StalledStandardOutputHoldsUpNoAnswer) {
  Start({"--log-queries"}, "2", /*stallStdout=*/true);
  Client client(server_->port());
  // Long logged targets fill the pipe and then the log's queue quickly.
  const std::string request = Get("/x?" + std::string(4000, 'q'));
  constexpr int kBatches = 30, kBatch = 20;
  int answered = 0;
  for (int b = 0; b < kBatches; ++b) {
    std::string batch;
    for (int i = 0; i < kBatch; ++i) batch += request;
    client.Send(batch);
    for (int i = 0; i < kBatch && answered == b * kBatch + i; ++i) answered += client.Read().status == 404;
    if (answered != (b + 1) * kBatch) break;  // the service stopped answering
  }
  ASSERT_EQ(answered, kBatches * kBatch);
  client.Send(Get("/metrics"));
  const std::string metrics = client.Read().body;
  const std::string key = "\nvelora_redirect_log_lines_dropped_total ";
  const auto at = metrics.find(key);
  ASSERT_NE(at, std::string::npos) << metrics;
  EXPECT_GT(std::atoi(metrics.c_str() + at + key.size()), 0) << metrics.substr(at);
  server_->Signal(SIGTERM);
  EXPECT_EQ(server_->WaitExit(15s), 0) << server_->Stderr();
}

// Empty lines before a request line begin a head: the header timeout runs
// from the first of them, and more of them do not restart the idle time.
TEST_F(LiveServerTest, EmptyLinesCannotHoldAConnectionOpen) {
  config_.Write("[server]\nheader_timeout = 1\nidle_timeout = 30\n");
  Start();
  Client client(server_->port());
  client.Send(Get("/healthz"));
  EXPECT_EQ(client.Read().status, 200);
  const auto start = Clock::now();
  bool answered = false;
  for (int i = 0; i < 24 && !answered; ++i) {  // a CRLF every 250 ms, 6 s at most
    client.Send("\r\n");
    answered = !client.Silent(250ms);
  }
  ASSERT_TRUE(answered) << "the connection was still open after 6 s";
  const auto answer = client.Read();
  EXPECT_EQ(answer.status, 408);
  EXPECT_EQ(answer.Header("Connection"), "close");
  EXPECT_TRUE(client.ClosedByServer());
  // The header timeout, not the idle timeout, is what ended it.
  EXPECT_LT(Clock::now() - start, 5s);
}

struct Malformed {
  const char* name;
  std::string bytes;
  int status;
};

class MalformedTest : public LiveServerTest, public testing::WithParamInterface<Malformed> {};

void PrintTo(const Malformed& m, std::ostream* os) {
  *os << m.name;
}

TEST_P(MalformedTest, RefusedThenClosed) {
  Start();
  {
    Client client(server_->port());
    // A good request first: the refusal must close a kept-alive connection too.
    client.Send(Get("/healthz"));
    EXPECT_EQ(client.Read().status, 200);
    client.Send(GetParam().bytes);
    const auto answer = client.Read();
    EXPECT_EQ(answer.status, GetParam().status) << answer.head;
    EXPECT_EQ(answer.Header("Connection"), "close");
    EXPECT_TRUE(client.ClosedByServer());
  }
  // The service carries on.
  Client next(server_->port());
  next.Send(Get("/healthz"));
  EXPECT_EQ(next.Read().status, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, MalformedTest,
    testing::Values(
        Malformed{"BareLf", "GET /healthz HTTP/1.1\nHost: a\n\n", 400},
        Malformed{"BareLfInAField", "GET /healthz HTTP/1.1\r\nHost: a\nX: 1\r\n\r\n", 400},
        Malformed{"ObsFold", "GET /healthz HTTP/1.1\r\nHost: a\r\nX: 1\r\n 2\r\n\r\n", 400},
        Malformed{"Nul", std::string("GET /healthz HTTP/1.1\r\nHost: a\0\r\n\r\n", 35), 400},
        Malformed{"DuplicateContentLength",
                  "GET /healthz HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\nContent-Length: 0\r\n\r\n", 400},
        Malformed{"ContentLengthAndTransferEncoding",
                  "GET /healthz HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\nTransfer-Encoding: "
                  "chunked\r\n\r\n0\r\n\r\n",
                  400},
        Malformed{"NoHost", "GET /healthz HTTP/1.1\r\n\r\n", 400},
        Malformed{"Body", "POST /eb/eb.asp HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\nbody", 413},
        Malformed{"HeadOver8KiB",
                  "GET /healthz HTTP/1.1\r\nHost: a\r\nX: " + std::string(8200, 'x') + "\r\n\r\n", 431},
        Malformed{"NotHttp", "\x16\x03\x01\x02\xa5\x01\x02\x03\xa1\x03\x03\r\n\r\n", 400}),
    [](const testing::TestParamInfo<Malformed>& param) { return std::string(param.param.name); });

TEST_F(LiveServerTest, SlowClientIsCutOffAfterTenSeconds) {
  Start();  // the default header timeout
  Client client(server_->port());
  const auto start = Clock::now();
  client.Send("GET /healthz HTTP/1.1\r\nHost: a\r\n");
  // One more header byte a second: the head as a whole must still arrive in time.
  std::atomic<bool> answered{false};
  std::thread dribble([&] {
    for (int i = 0; i < 140 && !answered; ++i) {
      std::this_thread::sleep_for(100ms);
      if (i % 10 == 9) client.Send("X");
    }
  });
  const auto answer = client.Read();
  const auto elapsed = Clock::now() - start;
  answered = true;
  dribble.join();
  EXPECT_EQ(answer.status, 408);
  EXPECT_EQ(answer.Header("Connection"), "close");
  // Not before the ten seconds are up (the upper side is only the test's own bound).
  EXPECT_GE(elapsed, 9500ms);
  EXPECT_LT(elapsed, 14s);
}

TEST_F(LiveServerTest, ThousandConcurrentConnections) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur < 1100) GTEST_SKIP() << "the descriptor limit is " << limit.rlim_cur;
  Start({}, "1");
  constexpr int kConnections = 1000;
  std::vector<Client> clients;
  clients.reserve(kConnections);
  for (int i = 0; i < kConnections; ++i) {
    clients.emplace_back(server_->port());
    ASSERT_TRUE(clients.back().connected()) << i;
  }
  // All of them open at once, as the service sees it.
  Client probe(server_->port());
  EXPECT_TRUE(Eventually([&] {
    probe.Send(Get("/metrics"));
    return probe.Read().body.find("velora_redirect_open_connections 1001\n") != std::string::npos;
  }));
  for (auto& c : clients) c.Send(Get(kFirst));
  int found = 0;
  for (auto& c : clients) found += c.Read().status == 302;
  EXPECT_EQ(found, kConnections);
}

TEST_F(LiveServerTest, SigtermAnswersRequestsInFlightThenEnds) {
  Start({}, "1");
  constexpr int kInFlight = 20;
  std::vector<Client> busy, idle;
  for (int i = 0; i < kInFlight; ++i) {
    busy.emplace_back(server_->port());
    busy.back().Send("GET " + kFirst + " HTTP/1.1\r\nHost: a\r\n");  // the head is not done
  }
  for (int i = 0; i < 3; ++i) {
    idle.emplace_back(server_->port());
    idle.back().Send(Get("/healthz"));
    EXPECT_EQ(idle.back().Read().status, 200);
  }
  server_->Signal(SIGTERM);
  // No new connection is taken...
  EXPECT_TRUE(Eventually([&] { return !Client(server_->port()).connected(); }));
  // ...idle ones are closed, and every request in flight is answered.
  for (auto& c : idle) EXPECT_TRUE(c.ClosedByServer());
  int answered = 0;
  for (auto& c : busy) {
    c.Send("\r\n");
    const auto answer = c.Read();
    answered += answer.status == 302 && answer.Header("Connection") == "close";
  }
  EXPECT_EQ(answered, kInFlight);
  EXPECT_EQ(server_->WaitExit(10s), 0) << server_->Stderr();
}

TEST_F(LiveServerTest, SigtermEndsWithinTheDrainLimitWhenAClientStalls) {
  Start();
  Client stalled(server_->port());
  stalled.Send("GET /healthz HTTP/1.1\r\n");
  Client probe(server_->port());
  EXPECT_TRUE(Eventually([&] {
    probe.Send(Get("/metrics"));
    return probe.Read().body.find("velora_redirect_open_connections 2\n") != std::string::npos;
  }));
  server_->Signal(SIGTERM);
  // Bounded by the drain limit (5 s); the wait is only the test's guard.
  EXPECT_EQ(server_->WaitExit(15s), 0) << server_->Stderr();
  EXPECT_NE(server_->Stderr().find("closing them"), std::string::npos) << server_->Stderr();
}

TEST_F(LiveServerTest, SighupChangesTheSite) {
  config_.Write("[site]\nsearch_page = https://www.ebay.co.uk/sch/i.html\n");
  Start({}, "1");
  const auto location = [&] {
    Client client(server_->port());
    client.Send(Get(kFirst));
    return client.Read().Header("Location");
  };
  EXPECT_EQ(location(), "https://www.ebay.co.uk/sch/i.html" + kFirstQuery);
  config_.Write(
      "[site]\nsearch_page = https://www.ebay.de/sch/i.html\n[partner]\ncampaign_id = 5338000000\n");
  server_->Signal(SIGHUP);
  EXPECT_TRUE(Eventually([&] {
    return location() == "https://www.ebay.de/sch/i.html" + kFirstQuery +
                             "&mkevt=1&mkcid=1&mkrid=711-53200-19255-0&campid=5338000000&toolid=10001";
  })) << location();
  // A bad file is refused; the running configuration stays.
  config_.Write("[site]\nsearch_page = nowhere\n");
  server_->Signal(SIGHUP);
  EXPECT_TRUE(Eventually([&] { return server_->Stderr().find("not reloaded") != std::string::npos; }));
  EXPECT_NE(server_->Stderr().find(":2: "), std::string::npos) << server_->Stderr();
  EXPECT_EQ(location().rfind("https://www.ebay.de/sch/i.html", 0), 0u);
  EXPECT_FALSE(server_->Exited());
}

TEST_F(LiveServerTest, IdleKeptAliveConnectionsAreClosed) {
  config_.Write("[server]\nidle_timeout = 1\n");
  Start();
  Client client(server_->port());
  client.Send(Get("/healthz"));
  EXPECT_EQ(client.Read().status, 200);
  // Closed by the service after a second of silence (the read's own bound is 20 s).
  EXPECT_TRUE(client.ClosedByServer());
}

TEST_F(LiveServerTest, MetricsCountWhatWasAnswered) {
  Start();
  Client client(server_->port());
  for (const auto& target :
       {kFirst, kFirst, std::string("/eb/eb.asp?v=2.0&encvar=SF%7Ca"), std::string("/x")}) {
    client.Send(Get(target));
    client.Read();
  }
  client.Send(Get("/metrics"));
  const std::string metrics = client.Read().body;
  for (const char* line :
       {"velora_redirect_requests_total{code=\"302\"} 2\n",
        "velora_redirect_requests_total{code=\"400\"} 1\n",
        "velora_redirect_requests_total{code=\"404\"} 1\n", "velora_redirect_decode_errors_total 1\n",
        "velora_redirect_request_duration_seconds_bucket{le=\"+Inf\"} 4\n",
        "velora_redirect_request_duration_seconds_count 4\n", "velora_redirect_open_connections 1\n",
        "velora_redirect_log_lines_dropped_total 0\n",
        "# TYPE velora_redirect_request_duration_seconds histogram\n"})
    EXPECT_NE(metrics.find(line), std::string::npos) << line << " in\n" << metrics;
}

TEST_F(LiveServerTest, AtTheConnectionCapNewClientsWait) {
  config_.Write("[server]\nmax_connections = 2\n");
  Start();
  std::vector<Client> held;
  for (int i = 0; i < 2; ++i) {
    held.emplace_back(server_->port());
    held.back().Send(Get("/healthz"));
    EXPECT_EQ(held.back().Read().status, 200);
  }
  Client waiting(server_->port());  // taken by the kernel's queue, not by the service
  waiting.Send(Get("/healthz"));
  EXPECT_TRUE(waiting.Silent(500ms));
  held.pop_back();
  EXPECT_EQ(waiting.Read().status, 200);
}

TEST_F(LiveServerTest, SeveralAddressesIncludingIpv6) {
  const int s = socket(AF_INET6, SOCK_STREAM, 0);
  sockaddr_in6 any{};
  any.sin6_family = AF_INET6;
  any.sin6_addr = in6addr_loopback;
  const bool haveV6 = s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0;
  if (s >= 0) close(s);
  if (!haveV6) GTEST_SKIP() << "no IPv6 loopback here";
  Start({"--listen", "[::1]:0"});
  // The flags replace the file's list: both addresses from the command line.
  const std::string line = server_->firstLine();
  const auto space = line.find(' ');
  ASSERT_NE(space, std::string::npos) << line;
  EXPECT_EQ(line.rfind("127.0.0.1:", 0), 0u) << line;
  EXPECT_EQ(line.substr(space + 1).rfind("[::1]:", 0), 0u) << line;
  Client client(std::atoi(line.c_str() + line.rfind(':') + 1), "::1");
  client.Send(Get("/healthz"));
  EXPECT_EQ(client.Read().status, 200);
}

TEST(CheckConfigTest, ReportsTheLineAndTheReason) {
  TempConfig bad("[server]\nthreads = many\n");
  ServerProcess refused({"--config", bad.path(), "--check-config"});
  EXPECT_EQ(refused.WaitExit(10s), 1);
  EXPECT_NE(refused.Stderr().find(bad.path() + ":2: threads"), std::string::npos) << refused.Stderr();
  TempConfig good("[server]\nthreads = 2\n");
  ServerProcess accepted({"--config", good.path(), "--check-config"});
  EXPECT_EQ(accepted.WaitExit(10s), 0);
  // A bad file stops the start too, before anything is bound.
  ServerProcess start({"--config", bad.path(), "--listen", "127.0.0.1:0"});
  EXPECT_EQ(start.WaitExit(10s), 1);
}

}  // namespace
