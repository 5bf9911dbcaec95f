/*
 * Counts answered requests and server events into relaxed atomic counters and renders them as
 * Prometheus text. CountRequest files a request under its status slot, its latency bucket and the
 * latency sum; the connection, reload and log-drop counters are bumped by inline methods. Render
 * reads each counter on its own, so a page taken under load need not be one consistent snapshot.
 * Each rendered line is formatted into a fixed 160-byte buffer.
 */
#include "server/Metrics.h"

#include <cstdio>

namespace velora::server {

void Metrics::CountRequest(int status, std::chrono::nanoseconds latency, bool decodeError) {
  // Starts at the extra last slot, so a status not listed (500, say) is counted under code
  // "other".
  std::size_t slot = kStatuses.size();
  for (std::size_t i = 0; i < kStatuses.size(); ++i)
    if (kStatuses[i] == status) slot = i;
  byStatus_[slot].fetch_add(1, std::memory_order_relaxed);
  if (decodeError) decodeErrors_.fetch_add(1, std::memory_order_relaxed);
  // A negative duration is counted as zero rather than wrapping to a huge unsigned value.
  const auto nanos = latency.count() < 0 ? 0 : static_cast<std::uint64_t>(latency.count());
  std::size_t bucket = 0;
  while (bucket < kBucketsMicros.size() && nanos > std::uint64_t{kBucketsMicros[bucket]} * 1000) ++bucket;
  buckets_[bucket].fetch_add(1, std::memory_order_relaxed);
  latencySumNanos_.fetch_add(nanos, std::memory_order_relaxed);
}

std::string Metrics::Render() const {
  std::string out;
  char line[160];
  const auto load = [](const auto& counter) { return counter.load(std::memory_order_relaxed); };
  out +=
      "# HELP velora_redirect_requests_total Requests answered, by status.\n"
      "# TYPE velora_redirect_requests_total counter\n";
  // Runs one step past the listed statuses to print the "other" slot.
  for (std::size_t i = 0; i <= kStatuses.size(); ++i) {
    if (i < kStatuses.size())
      std::snprintf(line, sizeof line, "velora_redirect_requests_total{code=\"%d\"} %llu\n", kStatuses[i],
                    static_cast<unsigned long long>(load(byStatus_[i])));
    else
      std::snprintf(line, sizeof line, "velora_redirect_requests_total{code=\"other\"} %llu\n",
                    static_cast<unsigned long long>(load(byStatus_[i])));
    out += line;
  }
  out +=
      "# HELP velora_redirect_decode_errors_total Redirect requests whose search could not be read.\n"
      "# TYPE velora_redirect_decode_errors_total counter\n";
  std::snprintf(line, sizeof line, "velora_redirect_decode_errors_total %llu\n",
                static_cast<unsigned long long>(load(decodeErrors_)));
  out += line;
  out +=
      "# HELP velora_redirect_request_duration_seconds Time from a request's first byte to its answer.\n"
      "# TYPE velora_redirect_request_duration_seconds histogram\n";
  std::uint64_t cumulative = 0;
  for (std::size_t i = 0; i < buckets_.size(); ++i) {
    // Prometheus histogram buckets are cumulative, so each le line counts every request at or
    // below its bound.
    cumulative += load(buckets_[i]);
    if (i < kBucketsMicros.size())
      std::snprintf(line, sizeof line, "velora_redirect_request_duration_seconds_bucket{le=\"%g\"} %llu\n",
                    kBucketsMicros[i] / 1e6, static_cast<unsigned long long>(cumulative));
    else
      std::snprintf(line, sizeof line, "velora_redirect_request_duration_seconds_bucket{le=\"+Inf\"} %llu\n",
                    static_cast<unsigned long long>(cumulative));
    out += line;
  }
  // The count is the summed buckets, so it always equals the +Inf line; the sum is a separate load
  // and may already include later requests.
  std::snprintf(line, sizeof line,
                "velora_redirect_request_duration_seconds_sum %.9f\n"
                "velora_redirect_request_duration_seconds_count %llu\n",
                load(latencySumNanos_) / 1e9, static_cast<unsigned long long>(cumulative));
  out += line;
  out +=
      "# HELP velora_redirect_open_connections Client connections open now.\n"
      "# TYPE velora_redirect_open_connections gauge\n";
  std::snprintf(line, sizeof line, "velora_redirect_open_connections %lld\n",
                static_cast<long long>(load(open_)));
  out += line;
  out +=
      "# HELP velora_redirect_config_reloads_total Configuration reloads on SIGHUP, by result.\n"
      "# TYPE velora_redirect_config_reloads_total counter\n";
  std::snprintf(line, sizeof line,
                "velora_redirect_config_reloads_total{result=\"ok\"} %llu\n"
                "velora_redirect_config_reloads_total{result=\"refused\"} %llu\n",
                static_cast<unsigned long long>(load(reloads_)),
                static_cast<unsigned long long>(load(reloadFailures_)));
  out += line;
  out +=
      "# HELP velora_redirect_log_lines_dropped_total Access log lines dropped because standard output "
      "was not taking them.\n"
      "# TYPE velora_redirect_log_lines_dropped_total counter\n";
  std::snprintf(line, sizeof line, "velora_redirect_log_lines_dropped_total %llu\n",
                static_cast<unsigned long long>(load(logDrops_)));
  out += line;
  return out;
}

}  // namespace velora::server
