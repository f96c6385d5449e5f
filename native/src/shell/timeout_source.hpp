#pragma once
// A one-shot GLib timeout on the default main context that cannot outlive
// its owner: it is removed when the owner lets it go.

#include <glib.h>

#include <chrono>

namespace vortak::shell {

class TimeoutSource {
public:
    TimeoutSource() = default;
    ~TimeoutSource() { cancel(); }
    TimeoutSource(const TimeoutSource&) = delete;
    TimeoutSource& operator=(const TimeoutSource&) = delete;

    // Runs `callback(data)` once after `delay`, in place of any pending run.
    // The callback must call fired() and return G_SOURCE_REMOVE.
    void start(std::chrono::milliseconds delay, GSourceFunc callback, gpointer data) {
        cancel();
        id_ = g_timeout_add(static_cast<guint>(delay.count()), callback, data);
    }

    void cancel() noexcept {
        if (id_ != 0) g_source_remove(id_);
        id_ = 0;
    }

    // The source is running its callback and goes with it; nothing to remove.
    void fired() noexcept { id_ = 0; }

    bool pending() const noexcept { return id_ != 0; }

private:
    guint id_ = 0;
};

}  // namespace vortak::shell
