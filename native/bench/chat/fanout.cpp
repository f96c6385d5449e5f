/*
 * Runs a fan-out benchmark against a chat server: client 0 sends numbered chat lines and every
 * other client must receive each one. The constructor spreads the clients over the ContextPool's
 * contexts. run() starts them, waits until all are greeted, samples CPU time, then starts pump()
 * on the sender's context. Each receiver's on_frame records latency in its own context's tally.
 * When a line has reached every receiver, on_frame counts it complete and posts pump() again, so
 * at most `window` lines are ever incomplete. The last delivery sets finished_ns_, and run() then
 * stops the pool and merges the tallies.
 */
#include "fanout.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>

#include "chat_client.hpp"
#include "context_pool.hpp"
#include "proc_stats.hpp"
#include "run_guard.hpp"

namespace vortak::bench {
namespace {

namespace asio = boost::asio;
using boost::system::error_code;

constexpr std::size_t seq_digits = 8;
constexpr std::size_t ns_digits = 19;

/// The outgoing chat line, built once; only its sequence number and send
/// time are rewritten in place before each send.
class LineTemplate {
public:
  explicit LineTemplate(int text_bytes) {
    line_ = R"({"type":"chat","author":"x","text":")";
    seq_at_ = line_.size();
    line_.append(seq_digits, '0');
    line_ += ' ';
    ns_at_ = line_.size();
    line_.append(ns_digits, '0');
    // The text is the sequence, a space, the send time and then padding. With text_bytes 64 the
    // padding is 64 - 8 - 1 - 19 = 36, one space and 35 x's, so the text is exactly 64 bytes.
    auto const padding = static_cast<std::size_t>(text_bytes) - seq_digits - 1 - ns_digits;
    if (padding > 0) {
      line_ += ' ';
      line_.append(padding - 1, 'x');
    }
    line_ += R"(","timestamp":")";
    // The timestamp is taken once, so every line sent carries the same one.
    line_ += iso_now();
    line_ += R"("})";
  }

  std::string_view fill(std::uint32_t seq, std::int64_t sent_ns) {
    write_fixed(seq_at_, seq_digits, static_cast<std::uint64_t>(seq));
    write_fixed(ns_at_, ns_digits, static_cast<std::uint64_t>(sent_ns));
    return line_;
  }

private:
  void write_fixed(std::size_t at, std::size_t width, std::uint64_t value) {
    // Writes digits right to left, zero-padded, keeping only the low `width` digits: seq 42 in 8
    // digits becomes "00000042".
    for (std::size_t i = width; i-- > 0;) {
      line_[at + i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
  }

  static std::string iso_now() {
    auto const now = std::chrono::system_clock::now();
    auto const seconds = std::chrono::system_clock::to_time_t(now);
    auto const millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
  }

  std::string line_;
  std::size_t seq_at_ = 0;
  std::size_t ns_at_ = 0;
};

/// Figures kept by one context's thread alone, merged after the run.
struct alignas(64) ContextTally {
  // Each tally is written only by its own context's thread. The 64-byte alignment keeps
  // neighbouring tallies from sharing a cache line.
  std::vector<std::int64_t> latencies_ns;
  std::uint64_t wrong_author = 0;
  std::uint64_t out_of_order = 0;
  std::uint64_t unexpected = 0;
};

std::uint64_t parse_digits(std::string_view text) {
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Any empty, non-digit or trailing text yields UINT64_MAX, which the callers reject.
  return (ec == std::errc{} && ptr == text.data() + text.size()) ? value : UINT64_MAX;
}

class Fanout final : public ClientEvents {
public:
  // With 11 clients and 1000 messages there are 10 receivers and 10000 expected deliveries. The
  // per_message_ counters start at zero.
  explicit Fanout(Options const& options)
      : options_(options),
        receivers_(static_cast<std::uint32_t>(options.clients - 1)),
        total_deliveries_(static_cast<std::uint64_t>(receivers_) * static_cast<std::uint64_t>(options.messages)),
        line_(options.text_bytes),
        per_message_(std::make_unique<std::atomic<std::uint32_t>[]>(static_cast<std::size_t>(options.messages))),
        next_expected_(static_cast<std::size_t>(options.clients), 0),
        tallies_(pool_.size()) {
    // Client i runs on context i % size, so no context holds more than receivers/size + 1
    // receivers. Reserving that many latencies up front keeps push_back from reallocating during
    // the timed relay.
    std::size_t receivers_per_context = receivers_ / pool_.size() + 1;
    for (auto& tally : tallies_) {
      tally.latencies_ns.reserve(receivers_per_context * static_cast<std::size_t>(options.messages));
    }
    for (int i = 0; i < options.clients; ++i) {
      auto const index = static_cast<std::size_t>(i);
      char name[32];
      std::snprintf(name, sizeof name, "bench-%02d", i);
      clients_.push_back(
          std::make_unique<ChatClient>(pool_.at(index), index, index % pool_.size(), name, *this, false));
    }
    // Receivers look for this exact field, with no space after the colon, to check that the relay
    // kept the sender as author.
    sender_author_ = "\"author\":\"" + clients_[0]->name() + "\"";
  }

  ~Fanout() {
    // Stopping the pool first means no handler can still be running on a client while the clients
    // are destroyed.
    pool_.stop();
    clients_.clear();
  }

  int run() {
    asio::ip::tcp::endpoint const server(asio::ip::make_address(options_.host), options_.port);
    std::printf(
        "fanout: %d clients (1 sender, %u receivers), %d lines with %d-byte text, window %d, driver on %zu "
        "context(s)\n",
        options_.clients, receivers_, options_.messages, options_.text_bytes, options_.window, pool_.size());
    pool_.start();
    for (auto& client : clients_) client->start(server);

    auto outcome = wait_for([&] { return greeted_.load() == options_.clients; }, [&] { return greeted_.load(); },
                            failures_, options_.stall_seconds);
    // report_failure tells a recorded failure apart from any other outcome, which it reports as a
    // stall.
    if (outcome != WaitOutcome::done) return report_failure(outcome, "greeting");
    // Let the join traffic drain before the clock starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // Sampling CPU just before the first line is posted limits the figures to the relay phase.
    auto const server_cpu_before = cpu_seconds(options_.server_pid);
    auto const driver_cpu_before = own_cpu_seconds();
    if (!server_cpu_before)
      return report_failure_text("cannot read the server's CPU time: " + server_cpu_before.error().message());
    // pump() touches sender state that only the sender's context may touch, so it is posted there
    // rather than called here.
    asio::post(clients_[0]->context(), [this] { pump(); });

    outcome = wait_for([&] { return finished_ns_.load() != 0; }, [&] { return delivered_.load(); }, failures_,
                       options_.stall_seconds);
    auto const server_cpu_after = cpu_seconds(options_.server_pid);
    auto const driver_cpu_after = own_cpu_seconds();
    if (outcome != WaitOutcome::done) return report_failure(outcome, "relay");
    // Stopping the threads before report() ensures no receiver is still writing a tally while the
    // tallies are merged.
    pool_.stop();
    if (!server_cpu_after)
      return report_failure_text("cannot read the server's CPU time: " + server_cpu_after.error().message());

    return report(*server_cpu_after - *server_cpu_before, driver_cpu_after - driver_cpu_before);
  }

  void on_greeted(ChatClient&) override { greeted_.fetch_add(1); }

  void on_frame(ChatClient& client, std::string_view frame) override {
    auto const received_ns = monotonic_ns();
    // Indexing the tally by context keeps each tally on a single thread, so it needs no lock.
    auto& tally = tallies_[client.context_index()];
    if (client.index() == 0) {
      ++tally.unexpected;  // nothing is meant to come back to the sender
      return;
    }
    static constexpr std::string_view text_key = "\"text\":\"";
    auto const text_at = frame.find(text_key);
    if (frame.find("\"type\":\"chat\"") == std::string_view::npos || text_at == std::string_view::npos ||
        frame.size() < text_at + text_key.size() + seq_digits + 1 + ns_digits) {
      ++tally.unexpected;
      return;
    }
    if (frame.find(sender_author_) == std::string_view::npos) ++tally.wrong_author;
    auto const digits = frame.substr(text_at + text_key.size());
    auto const seq = parse_digits(digits.substr(0, seq_digits));
    auto const sent_ns = parse_digits(digits.substr(seq_digits + 1, ns_digits));
    if (seq >= static_cast<std::uint64_t>(options_.messages) || sent_ns == UINT64_MAX) {
      ++tally.unexpected;
      return;
    }
    // Both times come from monotonic_ns() in this process, so the difference is the
    // send-to-receive time.
    tally.latencies_ns.push_back(received_ns - static_cast<std::int64_t>(sent_ns));
    auto& expected = next_expected_[client.index()];
    if (seq != expected) ++tally.out_of_order;
    expected = seq + 1;

    // fetch_add returns the previous count, so +1 equals receivers_ only at the final receiver of
    // this line. The release pairs with pump's acquire load, and the post lets the sender move its
    // window forward.
    if (per_message_[seq].fetch_add(1, std::memory_order_relaxed) + 1 == receivers_) {
      completed_.fetch_add(1, std::memory_order_release);
      asio::post(clients_[0]->context(), [this] { pump(); });
    }
    // A non-zero finished_ns_ is what run() waits for. The same stamp ends the elapsed time.
    if (delivered_.fetch_add(1, std::memory_order_relaxed) + 1 == total_deliveries_) finished_ns_.store(received_ns);
  }

  void on_failed(ChatClient& client, std::string_view stage, error_code ec) override {
    failures_.record(client.name() + ": " + std::string(stage) + ": " + ec.message());
  }

private:
  // Runs on the sender's context only.
  void pump() {
    // Only one write may be in flight, and the line buffer is refilled in place. Keeping writing_
    // set until the write handler runs keeps fill from overwriting bytes still being sent.
    if (writing_ || sent_ == static_cast<std::uint32_t>(options_.messages)) return;
    // The window counts lines sent but not yet received by everyone. With window 4, sent 10 and
    // completed 6, pump returns, and a later completion posts it again.
    if (sent_ - completed_.load(std::memory_order_acquire) >= static_cast<std::uint32_t>(options_.window)) return;
    writing_ = true;
    auto const now = monotonic_ns();
    // started_ns_ marks the first send. It is the start of the elapsed time used for the rate.
    if (sent_ == 0) started_ns_ = now;
    auto const line = line_.fill(sent_, now);
    clients_[0]->async_send(asio::buffer(line.data(), line.size()), [this](error_code ec, std::size_t) {
      writing_ = false;
      if (ec) return on_failed(*clients_[0], "send", ec);
      ++sent_;
      pump();
    });
  }

  int report(double server_cpu, double driver_cpu) {
    std::vector<std::int64_t> latencies;
    latencies.reserve(total_deliveries_);
    ContextTally sum;
    for (auto& tally : tallies_) {
      latencies.insert(latencies.end(), tally.latencies_ns.begin(), tally.latencies_ns.end());
      sum.wrong_author += tally.wrong_author;
      sum.out_of_order += tally.out_of_order;
      sum.unexpected += tally.unexpected;
    }
    auto percentile = [&](double p) {
      // Nearest rank: with 10000 latencies, p 0.99 gives rank 9900, read at index 9899. The max
      // with 1 keeps the rank from reaching 0. nth_element reorders the vector, but each call
      // selects its own rank.
      auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(latencies.size())));
      auto const at = latencies.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(rank, 1) - 1);
      std::nth_element(latencies.begin(), at, latencies.end());
      return static_cast<double>(*at) / 1000.0;
    };
    double const p50 = percentile(0.50);
    double const p99 = percentile(0.99);
    double const max = static_cast<double>(*std::max_element(latencies.begin(), latencies.end())) / 1000.0;
    double const elapsed = static_cast<double>(finished_ns_.load() - started_ns_) / 1e9;
    double const rate = static_cast<double>(total_deliveries_) / elapsed;

    std::printf("  deliveries   %llu in %.3f s: %.0f deliveries/s\n",
                static_cast<unsigned long long>(total_deliveries_), elapsed, rate);
    std::printf("  latency      p50 %.1f us, p99 %.1f us, max %.1f us\n", p50, p99, max);
    // A figure above 100% means the server used more than one core.
    std::printf("  server CPU   %.2f s (%.0f%% of one core)\n", server_cpu, 100.0 * server_cpu / elapsed);
    std::printf("  driver CPU   %.2f s (%.0f%% of its %zu core(s))\n", driver_cpu,
                100.0 * driver_cpu / elapsed / static_cast<double>(pool_.size()), pool_.size());
    if (sum.wrong_author || sum.out_of_order || sum.unexpected) {
      std::printf("  FAULTS       wrong author %llu, out of order %llu, unexpected frames %llu\n",
                  static_cast<unsigned long long>(sum.wrong_author), static_cast<unsigned long long>(sum.out_of_order),
                  static_cast<unsigned long long>(sum.unexpected));
    }
    std::printf(
        "RESULT fanout deliveries_per_s=%.0f p50_us=%.1f p99_us=%.1f server_cpu_s=%.2f"
        " deliveries_per_cpu_s=%.0f driver_busy=%.2f elapsed_s=%.3f faults=%llu\n",
        rate, p50, p99, server_cpu, static_cast<double>(total_deliveries_) / server_cpu,
        driver_cpu / elapsed / static_cast<double>(pool_.size()), elapsed,
        static_cast<unsigned long long>(sum.wrong_author + sum.out_of_order + sum.unexpected));
    std::fflush(stdout);
    // Any fault makes the exit status 1, even when a RESULT line was printed.
    return (sum.wrong_author || sum.out_of_order || sum.unexpected) ? 1 : 0;
  }

  int report_failure(WaitOutcome outcome, char const* phase) {
    if (outcome == WaitOutcome::failed)
      return report_failure_text(std::string(phase) + " failed: " + failures_.first());
    // The counters show how far the run got before it stopped making progress.
    return report_failure_text(std::string(phase) + " stalled: " + std::to_string(greeted_.load()) + " greeted, " +
                               std::to_string(completed_.load()) + " lines complete, " +
                               std::to_string(delivered_.load()) + " deliveries");
  }

  int report_failure_text(std::string const& text) {
    std::fprintf(stderr, "fanout: %s\n", text.c_str());
    return 1;
  }

  Options const& options_;
  std::uint32_t const receivers_;
  std::uint64_t const total_deliveries_;
  ContextPool pool_;
  std::vector<std::unique_ptr<ChatClient>> clients_;
  FailureLog failures_;
  std::string sender_author_;
  LineTemplate line_;
  std::unique_ptr<std::atomic<std::uint32_t>[]> per_message_;  // receivers that got each line
  std::vector<std::uint64_t> next_expected_;                   // per client, its context only
  std::vector<ContextTally> tallies_;

  std::atomic<int> greeted_{0};
  // Incremented only on the final receiver's thread, and read by the sender to bound the window.
  std::atomic<std::uint32_t> completed_{0};  // lines every receiver has got
  std::atomic<std::uint64_t> delivered_{0};
  std::atomic<std::int64_t> finished_ns_{0};
  // Sender state, its context only.
  bool writing_ = false;
  std::uint32_t sent_ = 0;
  std::int64_t started_ns_ = 0;
};

}  // namespace

// On every return from run(), the destructor stops the threads before the clients go away.
int run_fanout(Options const& options) {
  Fanout fanout(options);
  return fanout.run();
}

}  // namespace vortak::bench
