/*
 * Queues events from any thread for the page, on the main loop, under a bound on their count and
 * total bytes. emit reserves room under the mutex and posts a task holding a weak pointer to the
 * sink. That task releases the room and passes the event to deliver. deliver builds a script with
 * event_delivery_script and runs it only while the attached view shows the origin.
 */
#include "shell/page_events.hpp"

#include "shell/bridge_script.hpp"
#include "shell/main_loop.hpp"
#include "shell/page_origin.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

#include <exception>
#include <utility>

namespace vortak::shell {

void PageEventSink::emit(std::string_view event, std::string payload_json) noexcept {
    const std::size_t bytes = event.size() + payload_json.size();
    // The room counted is the name's length plus the payload's: "log" with a 1024-byte payload
    // takes 1027 bytes.
    if (!reserve(bytes)) return;
    try {
        // If queuing throws, the reserved room is given back, so later events are not refused for
        // it.
        run_on_main_loop(
            [weak = weak_from_this(), bytes, event = std::string(event), payload = std::move(payload_json)] {
                // A sink gone before the task runs has no counters left to release.
                if (auto self = weak.lock()) {
                    self->release(bytes);
                    self->deliver(event, payload);
                }
            });
    } catch (const std::exception&) {
        // Out of memory: an event may be lost, the caller must not fail.
        release(bytes);
    }
}

bool PageEventSink::reserve(std::size_t bytes) noexcept {
    std::lock_guard guard(queue_mutex_);
    if (queued_events_ >= kMaxQueuedEvents || queued_bytes_ + bytes > kMaxQueuedBytes) return false;
    ++queued_events_;
    queued_bytes_ += bytes;
    return true;
}

void PageEventSink::release(std::size_t bytes) noexcept {
    std::lock_guard guard(queue_mutex_);
    --queued_events_;
    queued_bytes_ -= bytes;
}

void PageEventSink::deliver(const std::string& event, const std::string& payload_json) const {
    auto view = view_.lock();
    if (!view || !shows_origin(view.get(), origin_)) return;
    const std::string script = event_delivery_script(event, payload_json);
    // No callback or cancellable: the result is neither awaited nor checked.
    webkit_web_view_evaluate_javascript(view.get(), script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

std::string event_delivery_script(std::string_view event, std::string_view payload_json) {
    // The payload is JSON text and so already a JavaScript expression; the
    // name becomes a JSON string literal.
    std::string script = "(function(n){if(n&&n.event&&n.event.";
    script += kEventDeliveryFunction;
    script += ")n.event.";
    script += kEventDeliveryFunction;
    script += '(';
    // Serializing the name as a JSON string literal keeps quotes or backslashes in it from ending
    // the script's string.
    script += boost::json::serialize(boost::json::string(event));
    script += ',';
    script += payload_json;
    script += ");})(window.__NATIVE__);";
    return script;
}

}  // namespace vortak::shell
