#pragma once
// An EventSink that keeps every event, for tests to inspect and wait on.

#include "bridge/events.hpp"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vortak::test {

struct RecordedEvent {
    std::string name;
    std::string payload;
};

// A "server_log" event, decoded.
struct LogEntry {
    std::string level;
    std::string message;
};

class RecordingSink : public EventSink {
public:
    void emit(std::string_view event, std::string payload_json) noexcept override;

    std::vector<RecordedEvent> events() const;
    std::vector<LogEntry> log() const;
    // The log messages in order.
    std::vector<std::string> messages() const;

    // Waits until some log entry satisfies `match`; false on time-out.
    bool wait_for(const std::function<bool(const LogEntry&)>& match,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Waits until `count` entries start with `prefix`.
    bool wait_for_prefix(std::string_view prefix, std::size_t count = 1,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    std::size_t count_prefix(std::string_view prefix) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<RecordedEvent> events_;
    std::vector<LogEntry> log_;  // the "server_log" events, decoded on arrival
};

}  // namespace vortak::test
