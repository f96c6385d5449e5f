#pragma once
// What the main thread needs while the contexts work: the first failure any
// client reports, and a wait that gives up when the run stops moving.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace vortak::bench {

class FailureLog {
public:
  /// Keeps the first failure only; later ones are usually its consequences.
  void record(std::string text) {
    std::lock_guard lock(mutex_);
    if (!failed_.load()) first_ = std::move(text);
    failed_.store(true);
  }
  bool failed() const { return failed_.load(); }
  std::string first() const {
    std::lock_guard lock(mutex_);
    return first_;
  }

private:
  mutable std::mutex mutex_;
  std::atomic<bool> failed_{false};
  std::string first_;
};

enum class WaitOutcome { done, failed, stalled };

/// Polls until `done()`; a failure ends the wait at once, and so does a
/// `progress()` figure that has not changed for `stall_seconds`.
template <class Done, class Progress>
WaitOutcome wait_for(Done done, Progress progress, FailureLog const& failures, double stall_seconds) {
  using clock = std::chrono::steady_clock;
  auto last_value = progress();
  auto last_change = clock::now();
  for (;;) {
    if (failures.failed()) return WaitOutcome::failed;
    if (done()) return WaitOutcome::done;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    auto const value = progress();
    auto const now = clock::now();
    if (value != last_value) {
      last_value = value;
      last_change = now;
    } else if (std::chrono::duration<double>(now - last_change).count() > stall_seconds) {
      return WaitOutcome::stalled;
    }
  }
}

inline std::int64_t monotonic_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace vortak::bench
