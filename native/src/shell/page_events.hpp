#pragma once
// Delivers named events from any thread to the page's listeners
// (__NATIVE__.event.listen), always through the GTK main loop.

#include "bridge/events.hpp"
#include "shell/gobject_ptr.hpp"

#include <webkit2/webkit2.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace vortak::shell {

class PageEventSink final : public EventSink, public std::enable_shared_from_this<PageEventSink> {
public:
    // Main thread. Events emitted before a view is attached, after it is
    // gone, or while it shows a page outside `origin`, are dropped: there is
    // no page of the program to hear them.
    void attach(WebKitWebView* view, std::string_view origin) {
        view_.reset(view);
        origin_ = origin;
    }

    void emit(std::string_view event, std::string payload_json) noexcept override;

    // Events on their way to the main loop at most: a flood from the chat's
    // peers (a log line per connection) must not queue without bound behind
    // a busy window. Past either bound an event is dropped.
    static constexpr std::size_t kMaxQueuedEvents = 1024;
    static constexpr std::size_t kMaxQueuedBytes = 4u * 1024 * 1024;

private:
    void deliver(const std::string& event, const std::string& payload_json) const;
    // Takes room for `bytes` in the queue; false when it is full.
    bool reserve(std::size_t bytes) noexcept;
    void release(std::size_t bytes) noexcept;

    std::mutex queue_mutex_;
    std::size_t queued_events_ = 0;  // under queue_mutex_
    std::size_t queued_bytes_ = 0;   // under queue_mutex_

    WeakRef<WebKitWebView> view_;  // main thread only
    std::string origin_;           // main thread only
};

// The script that hands one event to the page's listeners.
std::string event_delivery_script(std::string_view event, std::string_view payload_json);

}  // namespace vortak::shell
