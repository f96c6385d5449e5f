/*
 * Measures the server's memory per connection by holding many greeted connections open. The
 * constructor builds every ChatClient up front. run() starts them in a sliding window: it launches
 * `concurrency` clients, and each greeting callback launches the next one. The main thread then
 * polls, through wait_for, until every client is greeted, a client fails or progress stalls. The
 * server's PSS and CPU time are read from /proc before the start, right after the joins, and (PSS
 * only) after the settle pause.
 */
#include "idle.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/address.hpp>

#include "chat_client.hpp"
#include "context_pool.hpp"
#include "proc_stats.hpp"
#include "run_guard.hpp"

namespace vortak::bench {
namespace {

namespace asio = boost::asio;
using boost::system::error_code;

// The ClientEvents callbacks run on the pool's threads while run() polls from the main thread, so
// the counters they share are atomics.
class Idle final : public ClientEvents {
public:
  explicit Idle(Options const& options)
      : options_(options), server_(asio::ip::make_address(options.host), options.port) {
    // All clients exist before the pool starts, and the vector is never resized afterwards, so
    // launch_next can index it from any thread.
    clients_.reserve(static_cast<std::size_t>(options.connections));
    for (int i = 0; i < options.connections; ++i) {
      auto const index = static_cast<std::size_t>(i);
      clients_.push_back(std::make_unique<ChatClient>(pool_.at(index), index, index % pool_.size(),
                                                      "idle-" + std::to_string(i), *this, true));
    }
  }

  // The pool is stopped before the clients are destroyed, because the clients' handlers run on its
  // contexts and call back into this object.
  ~Idle() {
    pool_.stop();
    clients_.clear();
  }

  int run() {
    std::printf("idle: %d connections, %d being set up at once, driver on %zu context(s)\n", options_.connections,
                options_.concurrency, pool_.size());
    // The baseline is taken before any connection opens. If a figure cannot be read, for example
    // because of a wrong pid, the run ends with status 1.
    auto const pss_before = pss_bytes(options_.server_pid);
    auto const cpu_before = cpu_seconds(options_.server_pid);
    if (!pss_before || !cpu_before) return fail_with("cannot read the server's /proc figures");

    pool_.start();
    auto const started = std::chrono::steady_clock::now();
    // With 5000 connections and a concurrency of 64, 64 are started here. Each greeting then
    // starts one more until next_ passes 4999, so at most 64 are ever between connect and
    // greeting.
    for (int i = 0; i < options_.concurrency; ++i) launch_next();
    auto const outcome = wait_for([&] { return greeted_.load() == options_.connections; },
                                  [&] { return greeted_.load(); }, failures_, options_.stall_seconds);
    auto const joined = std::chrono::steady_clock::now();
    // The CPU figure is taken right after the joins, so it covers only connection setup. Memory is
    // read later, after the settle pause.
    auto const cpu_after = cpu_seconds(options_.server_pid);
    if (outcome == WaitOutcome::failed) return fail_with("a connection failed: " + failures_.first());
    if (outcome == WaitOutcome::stalled)
      return fail_with("stalled after " + std::to_string(greeted_.load()) + " greeted connections");

    std::this_thread::sleep_for(std::chrono::duration<double>(options_.settle_seconds));
    auto const pss_after = pss_bytes(options_.server_pid);
    if (!pss_after || !cpu_after) return fail_with("cannot read the server's /proc figures");
    if (failures_.failed()) return fail_with("a connection failed while settling: " + failures_.first());

    double const join_seconds = std::chrono::duration<double>(joined - started).count();
    // With 50 MiB of growth over 5000 connections this gives 52428800 / 5000 = 10485.76, printed
    // as 10486 bytes.
    double const per_connection =
        static_cast<double>(*pss_after - *pss_before) / static_cast<double>(options_.connections);
    std::printf("  joined       %d connections in %.2f s (%.0f joins/s), server CPU %.2f s\n", options_.connections,
                join_seconds, options_.connections / join_seconds, *cpu_after - *cpu_before);
    std::printf("  server PSS   %.1f MiB empty, %.1f MiB with the connections\n",
                static_cast<double>(*pss_before) / 1048576.0, static_cast<double>(*pss_after) / 1048576.0);
    std::printf("  per conn.    %.0f bytes\n", per_connection);
    std::printf("  unexpected   %llu frames\n", static_cast<unsigned long long>(unexpected_.load()));
    // A single machine-readable line. The KiB figures use integer division of the byte counts.
    std::printf(
        "RESULT idle bytes_per_connection=%.0f pss_before_kib=%lld pss_after_kib=%lld join_s=%.2f join_cpu_s=%.2f\n",
        per_connection, *pss_before / 1024, *pss_after / 1024, join_seconds, *cpu_after - *cpu_before);
    std::fflush(stdout);
    return 0;
  }

  void on_greeted(ChatClient&) override {
    greeted_.fetch_add(1);
    launch_next();
  }

  // Idle clients should receive nothing after their greeting, so any frame is only counted and
  // reported.
  void on_frame(ChatClient&, std::string_view) override { unexpected_.fetch_add(1); }

  void on_failed(ChatClient& client, std::string_view stage, error_code ec) override {
    failures_.record(client.name() + ": " + std::string(stage) + ": " + ec.message());
  }

private:
  void launch_next() {
    // fetch_add gives each concurrent caller its own index. Calls past the last client do nothing.
    auto const index = next_.fetch_add(1);
    if (index < clients_.size()) clients_[index]->start(server_);
  }

  int fail_with(std::string const& text) {
    std::fprintf(stderr, "idle: %s\n", text.c_str());
    return 1;
  }

  Options const& options_;
  asio::ip::tcp::endpoint server_;
  ContextPool pool_;
  std::vector<std::unique_ptr<ChatClient>> clients_;
  FailureLog failures_;
  std::atomic<std::size_t> next_{0};
  std::atomic<int> greeted_{0};
  std::atomic<std::uint64_t> unexpected_{0};
};

}  // namespace

int run_idle(Options const& options) {
  Idle idle(options);
  return idle.run();
}

}  // namespace vortak::bench
