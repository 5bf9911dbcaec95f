#include "server/Server.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "server/Http.h"
#include "server/Metrics.h"

namespace velora::server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using boost::system::error_code;

namespace {

constexpr auto kDrainLimit = std::chrono::seconds(5);
constexpr auto kLingerLimit = std::chrono::seconds(2);
constexpr std::size_t kInputBuffer = 2 * kMaxHeadBytes;
// Answers waiting to be written: once they reach this, a connection answers
// nothing more (and reads nothing more) until they are written, so pipelined
// requests cannot pile up answers.
constexpr std::size_t kOutputCap = 64 * 1024;
// An output buffer that grew past this is given back once it is written.
constexpr std::size_t kOutputKeep = 16 * 1024;
// Access log bytes waiting for standard output; further lines are dropped
// (and counted) until it takes them.
constexpr std::size_t kLogQueueBytes = 1024 * 1024;
// The log's writer lets lines gather this long, or up to this size, before a
// write, so that a busy service writes its log in large pieces.
constexpr auto kLogGather = std::chrono::milliseconds(10);
constexpr std::size_t kLogBatch = 64 * 1024;
// The least time the end of the service gives the access log to be written,
// when the drain limit is used up.
constexpr auto kLogFlushLeast = std::chrono::milliseconds(200);

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed log is no reason to stop serving
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The HTTP date of this second, formatted once per second and thread.
std::string_view HttpDate() {
  thread_local std::time_t second = 0;
  thread_local char text[40];
  const std::time_t now = std::time(nullptr);
  if (now != second) {
    second = now;
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  }
  return text;
}

// "2026-12-13T03:11:55.123Z"
void AppendLogTime(std::string& out) {
  thread_local std::time_t second = 0;
  thread_local char text[32];
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec != second) {
    second = now.tv_sec;
    std::tm tm{};
    gmtime_r(&now.tv_sec, &tm);
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  }
  const long millis = now.tv_nsec / 1000000;
  const char tail[] = {'.', static_cast<char>('0' + millis / 100), static_cast<char>('0' + millis / 10 % 10),
                       static_cast<char>('0' + millis % 10), 'Z'};
  out += text;
  out.append(tail, sizeof tail);
}

void AppendNumber(std::string& out, std::uint64_t value) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

constexpr std::uint64_t Pow10(int n) {
  return n == 0 ? 1 : 10 * Pow10(n - 1);
}

unsigned CoresAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
  const unsigned n = std::thread::hardware_concurrency();
  return n ? n : 1;
}

// The access log: serving threads queue its lines, a thread of its own writes
// them to standard output, so a slow or stalled reader of the log never holds
// up an answer. What the writer has not taken yet is bounded; a line that does
// not fit is dropped and counted.
class AccessLog {
 public:
  explicit AccessLog(Metrics& metrics) : metrics_(metrics), state_(std::make_shared<State>()) {}
  ~AccessLog() { Finish(Clock::now() + kLogFlushLeast); }
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  void Start() {
    writer_ = std::thread([state = state_] { Write(*state); });
  }

  void Add(std::string_view line) {
    {
      std::lock_guard lock(state_->mutex);
      const std::size_t queued = state_->queue.size();
      if (queued + line.size() <= kLogQueueBytes) {
        // The writer waits for a first line, then for a batch (or the time).
        const bool wake = queued == 0 || (queued < kLogBatch && queued + line.size() >= kLogBatch);
        state_->queue += line;
        if (wake) state_->wake.notify_one();
        return;
      }
    }
    metrics_.CountLogDrop();
  }

  // Writes what is queued and ends the writer, waiting until `deadline` at
  // most: an output nobody reads must not keep the service from ending. A
  // writer still blocked is left to end with the process; it owns what it
  // uses.
  void Finish(Clock::time_point deadline) {
    if (!writer_.joinable()) return;
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    state_->wake.notify_one();
    const bool done = state_->done.wait_until(lock, deadline, [&] { return state_->finished; });
    lock.unlock();
    if (done)
      writer_.join();
    else
      writer_.detach();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::string queue;
    bool stopping = false;
    bool finished = false;
  };

  // The writer: takes the whole queue at once, so a burst of lines costs one
  // write.
  static void Write(State& state) {
    std::string chunk;
    std::unique_lock lock(state.mutex);
    for (;;) {
      state.wake.wait(lock, [&] { return !state.queue.empty() || state.stopping; });
      if (state.queue.empty()) break;
      state.wake.wait_for(lock, kLogGather,
                          [&] { return state.queue.size() >= kLogBatch || state.stopping; });
      chunk.swap(state.queue);
      lock.unlock();
      WriteAll(STDOUT_FILENO, chunk);
      chunk.clear();
      if (chunk.capacity() > kOutputKeep) std::string().swap(chunk);  // a burst's buffer goes back
      lock.lock();
    }
    state.finished = true;
    state.done.notify_all();
  }

  Metrics& metrics_;
  std::shared_ptr<State> state_;
  std::thread writer_;
};

}  // namespace

class Connection;

class Server::Core {
 public:
  Core(CommandLine commandLine, ServerConfig config)
      : commandLine_(std::move(commandLine)),
        startConfig_(config),
        // One thread: nothing else touches the context, so its locks can go.
        ioc_(Threads(config) == 1 ? BOOST_ASIO_CONCURRENCY_HINT_UNSAFE : static_cast<int>(Threads(config))),
        control_(asio::make_strand(ioc_)),
        signals_(control_),
        drainTimer_(control_),
        config_(std::make_shared<const ServerConfig>(std::move(config))),
        singleThread_(Threads(startConfig_) == 1) {}

  static unsigned Threads(const ServerConfig& config) {
    return config.threads ? config.threads : CoresAvailable();
  }

  bool Bind(std::string& error);
  int Run();
  std::vector<std::string> bound;

  // --- used by connections ---
  // The configuration of this moment. The reference stays good on this
  // thread until its next call.
  const ServerConfig& Config() {
    thread_local const Core* owner = nullptr;
    thread_local std::uint64_t generation = ~std::uint64_t{0};
    thread_local std::shared_ptr<const ServerConfig> cached;
    const std::uint64_t now = generation_.load(std::memory_order_acquire);
    if (owner != this || generation != now) {
      std::lock_guard lock(configMutex_);
      cached = config_;
      generation = generation_.load(std::memory_order_relaxed);
      owner = this;
    }
    return *cached;
  }
  Metrics metrics;
  bool logQueries() const { return commandLine_.logQueries; }
  void Log(std::string_view line) { accessLog_.Add(line); }
  void Register(Connection* connection, const std::shared_ptr<Connection>& shared);
  void Unregister(Connection* connection);
  bool draining() const { return draining_.load(std::memory_order_relaxed); }
  asio::io_context& ioc() { return ioc_; }

 private:
  struct Listener {
    explicit Listener(asio::strand<asio::io_context::executor_type>& strand) : acceptor(strand) {}
    tcp::acceptor acceptor;
    bool paused = false;
    std::unique_ptr<asio::steady_timer> retry;
  };

  void Accept(Listener& listener);
  void OnSignal(int signal);
  void Reload();
  void StartDrain();
  void Finish();

  CommandLine commandLine_;
  ServerConfig startConfig_;
  asio::io_context ioc_;
  asio::strand<asio::io_context::executor_type> control_;
  asio::signal_set signals_;
  asio::steady_timer drainTimer_;
  std::vector<std::unique_ptr<Listener>> listeners_;

  std::mutex configMutex_;
  std::shared_ptr<const ServerConfig> config_;
  std::atomic<std::uint64_t> generation_{0};
  bool singleThread_;

  std::mutex connectionsMutex_;
  std::unordered_map<Connection*, std::weak_ptr<Connection>> connections_;
  std::atomic<std::size_t> open_{0};
  std::atomic<bool> draining_{false};
  bool finished_ = false;         // control strand
  Clock::time_point drainEnd_{};  // set by StartDrain, read once the threads are done

  AccessLog accessLog_{metrics};
};

// --- A connection ------------------------------------------------------------

class Connection final : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Server::Core& core, tcp::socket socket)
      : core_(core), socket_(std::move(socket)), timer_(socket_.get_executor()) {
    error_code ec;
    const auto remote = socket_.remote_endpoint(ec);
    if (!ec) {
      const auto address = remote.address();
      peer_ = (address.is_v6() ? "[" + address.to_string() + "]" : address.to_string()) + ":" +
              std::to_string(remote.port());
    } else {
      peer_ = "-";
    }
    socket_.set_option(tcp::no_delay(true), ec);
    core_.metrics.ConnectionOpened();
  }
  ~Connection() {
    core_.metrics.ConnectionClosed();
    core_.Unregister(this);
  }

  void Start() {
    SetDeadline(Clock::now() + std::chrono::seconds(core_.Config().headerTimeoutSeconds));
    Read();
  }

  // Stop after what is in flight: an idle connection closes now, a request
  // being received or answered is answered with Connection: close.
  void Drain() {
    draining_ = true;
    if (!writing_ && used_ == 0 && !closing_) Close();
  }

  asio::any_io_executor Executor() { return socket_.get_executor(); }

  void Close() {
    if (closed_) return;
    closed_ = true;
    error_code ec;
    socket_.close(ec);
    timer_.cancel();
  }

 private:
  void Read() {
    socket_.async_read_some(
        asio::buffer(in_.data() + used_, in_.size() - used_),
        [self = shared_from_this()](error_code ec, std::size_t n) { self->OnRead(ec, n); });
  }

  void OnRead(error_code ec, std::size_t n) {
    if (closing_ || closed_) return;  // cut off by a timeout that answers itself
    if (ec) {
      Close();
      return;
    }
    // A request begins with its first byte, an empty line before it included.
    if (used_ == 0 && !emptyLines_) requestStart_ = Clock::now();
    used_ += n;
    Process();
  }

  void Process() {
    const ServerConfig* config = &core_.Config();
    std::size_t pos = 0;
    // Past the cap, the requests already read wait until the answers are written.
    while (!closing_ && out_.size() < kOutputCap) {
      if (scanned_ == 0) {
        const std::size_t empty = LeadingEmptyLines(std::string_view(in_.data() + pos, used_ - pos));
        if (empty > 0) emptyLines_ = true;
        pos += empty;
      }
      const std::string_view bytes(in_.data() + pos, used_ - pos);
      if (bytes.empty()) break;
      const HeadScan scan = ScanHead(bytes, scanned_);
      if (scan.state == HeadScan::State::Incomplete) break;
      if (scan.state == HeadScan::State::Bad) {
        Refuse(scan.status, scan.reason, *config);
        pos = used_;
        break;
      }
      scanned_ = 0;
      emptyLines_ = false;
      const std::string_view head = bytes.substr(0, scan.length);
      pos += scan.length;
      ParsedHead parsed = ParseHead(head);
      if (!parsed.ok) {
        Refuse(parsed.status, parsed.reason, *config);
        pos = used_;
        break;
      }
      const HandlerContext context{config->settings, [this] { return core_.metrics.Render(); }};
      Response response = HandleRequest(parsed.request, context);
      if (draining_ || core_.draining()) response.close = true;
      const auto answered = Answer(response, parsed.request.version, parsed.request.keepAlive,
                                   parsed.request.method, parsed.request.target);
      if (response.close) {
        closing_ = true;
        pos = used_;  // what else was sent on this connection goes unanswered
      }
      requestStart_ = answered;  // a pipelined request behind it waited for this one
    }
    // Keep the unfinished head at the front of the buffer.
    if (pos > 0) {
      std::memmove(in_.data(), in_.data() + pos, used_ - pos);
      used_ -= pos;
    }
    if (!out_.empty()) {
      Write(*config);
    } else if (closing_) {
      Close();
    } else if ((draining_ || core_.draining()) && used_ == 0) {
      Close();
    } else {
      // Empty lines alone already count as a head begun: they cannot hold a
      // connection open by restarting the idle time.
      SetDeadline(used_ > 0 || emptyLines_
                      ? requestStart_ + std::chrono::seconds(config->headerTimeoutSeconds)
                      : Clock::now() + std::chrono::seconds(config->idleTimeoutSeconds));
      Read();
    }
  }

  void Refuse(int status, std::string_view reason, const ServerConfig& config) {
    Response response = RefusalResponse(status, reason, config.settings);
    Answer(response, 11, false, "-", "-");
    closing_ = true;
  }

  // Queues the answer, counts and logs it; the time it was answered.
  Clock::time_point Answer(const Response& response, int version, bool keepAlive, std::string_view method,
                           std::string_view target) {
    Serialize(response, version, keepAlive, HttpDate(), out_);
    const auto now = Clock::now();
    const auto latency = now - requestStart_;
    core_.metrics.CountRequest(response.status, latency, response.decodeError);
    // One reused buffer per thread: a log line costs no allocation.
    thread_local std::string line;
    line.clear();
    AppendLogTime(line);
    line += ' ';
    line += peer_;
    line += " \"";
    AppendLogSafe(line, method);
    line += ' ';
    AppendLogSafe(line, core_.logQueries() ? target : TargetPath(target));
    line += "\" ";
    AppendNumber(line, static_cast<std::uint64_t>(response.status));
    // Latency in seconds with six decimals, without the printf machinery.
    const auto micros = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(latency).count() < 0
            ? 0
            : std::chrono::duration_cast<std::chrono::microseconds>(latency).count());
    line += ' ';
    AppendNumber(line, micros / 1000000);
    char fraction[8];
    const std::uint64_t rest = micros % 1000000;
    for (int i = 5; i >= 0; --i) fraction[i] = static_cast<char>('0' + (rest / Pow10(5 - i)) % 10);
    line += '.';
    line.append(fraction, 6);
    line += '\n';
    core_.Log(line);
    return now;
  }

  void Write(const ServerConfig& config) {
    writing_ = true;
    // A client that does not read its answers is cut off like an idle one.
    SetDeadline(Clock::now() + std::chrono::seconds(config.idleTimeoutSeconds));
    asio::async_write(socket_, asio::buffer(out_),
                      [self = shared_from_this()](error_code ec, std::size_t) { self->OnWrite(ec); });
  }

  void OnWrite(error_code ec) {
    writing_ = false;
    out_.clear();
    if (out_.capacity() > kOutputKeep) std::string().swap(out_);  // a batch's buffer goes back
    if (ec || closed_) {
      Close();
      return;
    }
    if (closing_) {
      Linger();
      return;
    }
    Process();
  }

  // After a last answer: send FIN, then read and drop whatever the client
  // still sends for a moment, so that closing with unread input (which makes
  // the kernel send a reset) cannot destroy the answer before it is read.
  void Linger() {
    error_code ec;
    socket_.shutdown(tcp::socket::shutdown_send, ec);
    if (ec) {
      Close();
      return;
    }
    SetDeadline(Clock::now() + kLingerLimit);
    lingering_ = true;
    LingerRead();
  }
  void LingerRead() {
    socket_.async_read_some(asio::buffer(in_), [self = shared_from_this()](error_code ec, std::size_t) {
      if (ec || self->closed_) {
        self->Close();
        return;
      }
      self->LingerRead();
    });
  }

  void SetDeadline(Clock::time_point deadline) {
    deadline_ = deadline;
    if (deadline < timerExpiry_) ArmTimer(deadline);
  }
  void ArmTimer(Clock::time_point when) {
    timerExpiry_ = when;
    timer_.expires_at(when);
    timer_.async_wait([self = shared_from_this(), generation = ++timerGeneration_](error_code ec) {
      if (ec || generation != self->timerGeneration_ || self->closed_) return;
      self->timerExpiry_ = Clock::time_point::max();
      if (Clock::now() >= self->deadline_)
        self->OnTimeout();
      else
        self->ArmTimer(self->deadline_);
    });
  }

  void OnTimeout() {
    if (writing_ || lingering_ || (used_ == 0 && !emptyLines_)) {
      Close();
      return;
    }
    // Part of a head came, the rest did not: say so, then close.
    closing_ = true;
    error_code ec;
    socket_.cancel(ec);
    const ServerConfig& config = core_.Config();
    Response response = RefusalResponse(408, "the request head did not arrive in time", config.settings);
    Answer(response, 11, false, "-", "-");
    Write(config);
  }

  Server::Core& core_;
  tcp::socket socket_;
  asio::steady_timer timer_;
  std::string peer_;
  std::array<char, kInputBuffer> in_;
  std::size_t used_ = 0;     // bytes in in_
  std::size_t scanned_ = 0;  // bytes of the unfinished head already scanned
  bool emptyLines_ = false;  // empty lines came before the next request line
  Clock::time_point requestStart_{};
  std::string out_;
  Clock::time_point deadline_{};
  Clock::time_point timerExpiry_ = Clock::time_point::max();
  std::uint64_t timerGeneration_ = 0;
  bool writing_ = false;
  bool closing_ = false;
  bool lingering_ = false;
  bool closed_ = false;
  bool draining_ = false;
};

// --- The server core ---------------------------------------------------------

void Server::Core::Register(Connection* connection, const std::shared_ptr<Connection>& shared) {
  std::lock_guard lock(connectionsMutex_);
  connections_.emplace(connection, shared);
  open_.fetch_add(1, std::memory_order_relaxed);
}

void Server::Core::Unregister(Connection* connection) {
  {
    std::lock_guard lock(connectionsMutex_);
    connections_.erase(connection);
  }
  open_.fetch_sub(1, std::memory_order_relaxed);
  asio::post(control_, [this] {
    if (draining_) {
      if (open_.load() == 0) Finish();
      return;
    }
    for (auto& listener : listeners_) {
      if (listener->paused && open_.load() < Config().maxConnections) {
        listener->paused = false;
        Accept(*listener);
      }
    }
  });
}

bool Server::Core::Bind(std::string& error) {
  // Every connection is a descriptor: take what the system allows.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  for (const auto& address : startConfig_.listen) {
    auto listener = std::make_unique<Listener>(control_);
    error_code ec;
    const auto ip = asio::ip::make_address(address.host, ec);
    const tcp::endpoint endpoint(ip, address.port);
    auto& acceptor = listener->acceptor;
    if (!ec) acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec && ip.is_v6()) acceptor.set_option(asio::ip::v6_only(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
      error = "cannot listen on " + ListenText(address) + ": " + ec.message();
      return false;
    }
    const auto local = acceptor.local_endpoint(ec);
    bound.push_back(ListenText({local.address().to_string(), local.port()}));
    listeners_.push_back(std::move(listener));
  }
  signals_.add(SIGTERM);
  signals_.add(SIGINT);
  signals_.add(SIGHUP);
  signals_.async_wait([this](error_code ec, int signal) {
    if (!ec) OnSignal(signal);
  });
  return true;
}

void Server::Core::Accept(Listener& listener) {
  // With one thread every handler already runs in turn; strands would only
  // add a lock and a queue to each of them.
  const asio::any_io_executor executor = singleThread_ ? asio::any_io_executor(ioc_.get_executor())
                                                       : asio::any_io_executor(asio::make_strand(ioc_));
  listener.acceptor.async_accept(executor, [this, &listener](error_code ec, tcp::socket socket) {
    if (draining_ || !listener.acceptor.is_open()) return;
    if (ec) {
      if (ec == asio::error::operation_aborted) return;
      // Out of descriptors or memory: wait a little instead of spinning.
      if (!listener.retry) listener.retry = std::make_unique<asio::steady_timer>(control_);
      listener.retry->expires_after(std::chrono::milliseconds(100));
      listener.retry->async_wait([this, &listener](error_code waitEc) {
        if (!waitEc && !draining_) Accept(listener);
      });
      return;
    }
    auto connection = std::make_shared<Connection>(*this, std::move(socket));
    Register(connection.get(), connection);
    asio::dispatch(connection->Executor(), [connection] { connection->Start(); });
    if (open_.load() >= Config().maxConnections) {
      listener.paused = true;  // Unregister resumes it
      return;
    }
    Accept(listener);
  });
}

void Server::Core::OnSignal(int signal) {
  if (signal == SIGHUP) {
    Reload();
  } else if (!draining_) {
    StartDrain();
  }
  if (!draining_ || signal == SIGHUP) {
    signals_.async_wait([this](error_code ec, int next) {
      if (!ec) OnSignal(next);
    });
  }
}

void Server::Core::Reload() {
  ConfigResult result = LoadConfig(commandLine_);
  if (!result.config) {
    metrics.CountReload(false);
    std::fprintf(stderr, "velora-redirect: configuration not reloaded, the running one stays: %s\n",
                 result.error.c_str());
    return;
  }
  ServerConfig& next = *result.config;
  if (next.listen != startConfig_.listen || Threads(next) != Threads(startConfig_)) {
    std::fprintf(stderr, "velora-redirect: listen addresses and threads change on the next start only\n");
  }
  next.listen = startConfig_.listen;
  next.threads = startConfig_.threads;
  {
    std::lock_guard lock(configMutex_);
    config_ = std::make_shared<const ServerConfig>(std::move(next));
    generation_.fetch_add(1, std::memory_order_release);
  }
  metrics.CountReload(true);
  std::fprintf(stderr, "velora-redirect: configuration reloaded\n");
  // A higher cap lets paused listeners go on.
  for (auto& listener : listeners_) {
    if (listener->paused && open_.load() < Config().maxConnections) {
      listener->paused = false;
      Accept(*listener);
    }
  }
}

void Server::Core::StartDrain() {
  draining_ = true;
  drainEnd_ = Clock::now() + kDrainLimit;
  for (auto& listener : listeners_) {
    error_code ec;
    listener->acceptor.close(ec);
    if (listener->retry) listener->retry->cancel();
  }
  std::vector<std::shared_ptr<Connection>> open;
  {
    std::lock_guard lock(connectionsMutex_);
    for (auto& [raw, weak] : connections_)
      if (auto connection = weak.lock()) open.push_back(std::move(connection));
  }
  for (auto& connection : open) asio::dispatch(connection->Executor(), [connection] { connection->Drain(); });
  open.clear();
  if (open_.load() == 0) {
    Finish();
    return;
  }
  drainTimer_.expires_at(drainEnd_);
  drainTimer_.async_wait([this](error_code ec) {
    if (ec) return;
    std::fprintf(stderr, "velora-redirect: connections still open after %lld s, closing them\n",
                 static_cast<long long>(kDrainLimit.count()));
    Finish();
  });
}

void Server::Core::Finish() {
  if (finished_) return;
  finished_ = true;
  error_code ec;
  signals_.cancel(ec);
  drainTimer_.cancel();
  ioc_.stop();
}

int Server::Core::Run() {
  accessLog_.Start();
  for (auto& listener : listeners_) Accept(*listener);
  const unsigned threads = Threads(startConfig_);
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  for (unsigned i = 1; i < threads; ++i) pool.emplace_back([this] { ioc_.run(); });
  ioc_.run();
  for (auto& thread : pool) thread.join();
  // Connections the drain limit cut off still have handlers queued; close
  // them and let those handlers run, so none outlives what it refers to.
  std::vector<std::shared_ptr<Connection>> left;
  {
    std::lock_guard lock(connectionsMutex_);
    for (auto& [raw, weak] : connections_)
      if (auto connection = weak.lock()) left.push_back(std::move(connection));
  }
  for (auto& connection : left) connection->Close();
  left.clear();
  for (auto& listener : listeners_) {
    error_code ec;
    listener->acceptor.close(ec);
    if (listener->retry) listener->retry->cancel();
  }
  ioc_.restart();
  while (ioc_.poll() > 0) {
  }
  // What the log still holds is written within the drain limit too.
  accessLog_.Finish(std::max(drainEnd_, Clock::now() + kLogFlushLeast));
  return 0;
}

// --- Server ------------------------------------------------------------------

Server::Server(CommandLine commandLine, ServerConfig config)
    : core_(std::make_unique<Core>(std::move(commandLine), std::move(config))) {}
Server::~Server() = default;
bool Server::Bind(std::string& error) {
  return core_->Bind(error);
}
std::vector<std::string> Server::BoundAddresses() const {
  return core_->bound;
}
int Server::Run() {
  return core_->Run();
}

}  // namespace velora::server
