// The service's counters, rendered in the Prometheus text format: requests by
// status, redirect requests that could not be read, a latency histogram, open
// connections, configuration reloads and access log lines dropped. Lock-free: every thread of the server
// counts into the same relaxed atomics.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace velora::server {

class Metrics {
 public:
  // Upper bounds of the latency buckets, in microseconds.
  static constexpr std::array<std::uint32_t, 12> kBucketsMicros = {
      50, 100, 250, 500, 1000, 2500, 5000, 10000, 25000, 100000, 500000, 1000000};

  void CountRequest(int status, std::chrono::nanoseconds latency, bool decodeError);
  void ConnectionOpened() { open_.fetch_add(1, std::memory_order_relaxed); }
  void ConnectionClosed() { open_.fetch_sub(1, std::memory_order_relaxed); }
  void CountReload(bool ok) { (ok ? reloads_ : reloadFailures_).fetch_add(1, std::memory_order_relaxed); }
  void CountLogDrop() { logDrops_.fetch_add(1, std::memory_order_relaxed); }

  std::string Render() const;

 private:
  static constexpr std::array<int, 8> kStatuses = {200, 302, 400, 404, 405, 408, 413, 431};
  std::array<std::atomic<std::uint64_t>, kStatuses.size() + 1> byStatus_{};  // last: any other
  std::atomic<std::uint64_t> decodeErrors_{0};
  std::array<std::atomic<std::uint64_t>, kBucketsMicros.size() + 1> buckets_{};  // last: +Inf
  std::atomic<std::uint64_t> latencySumNanos_{0};
  std::atomic<std::int64_t> open_{0};
  std::atomic<std::uint64_t> reloads_{0};
  std::atomic<std::uint64_t> reloadFailures_{0};
  std::atomic<std::uint64_t> logDrops_{0};
};

}  // namespace velora::server
