/*
 * Collects every emitted event under one mutex and decodes each server_log payload into a level
 * and a message as it arrives. Waiters are woken through a single condition variable. Readers get
 * copies, and the waits re-scan the whole log on each wake.
 */
#include "support/recording_sink.hpp"

#include <boost/json.hpp>

namespace vortak::test {

void RecordingSink::emit(std::string_view event, std::string payload_json) noexcept {
    std::optional<LogEntry> entry;
    if (event == "server_log") {
        auto v = boost::json::parse(payload_json).as_object();
        entry = LogEntry{std::string(v.at("level").as_string()), std::string(v.at("message").as_string())};
    }
    {
        std::lock_guard guard(mutex_);
        events_.push_back({std::string(event), std::move(payload_json)});
        if (entry) log_.push_back(std::move(*entry));
    }
    // Waiters are notified after the lock is released. Each one re-checks its own condition, so a
    // single notify_all serves all of them.
    changed_.notify_all();
}

std::vector<RecordedEvent> RecordingSink::events() const {
    std::lock_guard guard(mutex_);
    return events_;
}

std::vector<LogEntry> RecordingSink::log() const {
    std::lock_guard guard(mutex_);
    return log_;
}

std::vector<std::string> RecordingSink::messages() const {
    std::vector<std::string> out;
    // Moves the messages out of the copy that log() returns, not out of the sink.
    for (auto& e : log()) out.push_back(std::move(e.message));
    return out;
}

bool RecordingSink::wait_for(const std::function<bool(const LogEntry&)>& match,
                             std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate form re-checks after spurious wakes and returns the predicate's final value on
    // time-out.
    return changed_.wait_for(lock, timeout, [&] {
        for (const auto& e : log_)
            if (match(e)) return true;
        return false;
    });
}

std::size_t RecordingSink::count_prefix(std::string_view prefix) const {
    std::lock_guard guard(mutex_);
    std::size_t n = 0;
    for (const auto& e : log_)
        if (e.message.starts_with(prefix)) ++n;
    return n;
}

bool RecordingSink::wait_for_prefix(std::string_view prefix, std::size_t count,
                                    std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        std::size_t n = 0;
        for (const auto& e : log_)
            if (e.message.starts_with(prefix)) ++n;
        return n >= count;
    });
}

}  // namespace vortak::test
