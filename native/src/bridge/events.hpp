#pragma once
// Named events with JSON payloads, from the native side to the page.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace vortak {

// Where events go: the window layer delivers them to the page (on the GUI
// thread), tests record them. emit() may be called from any thread at any
// time and must neither block nor throw.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void emit(std::string_view event, std::string payload_json) noexcept = 0;
};

// The application handle that command bodies and the chat service hold: cheap
// to copy, all copies share one sink. A handle without a sink drops events.
class AppHandle {
public:
    AppHandle() = default;
    explicit AppHandle(std::shared_ptr<EventSink> sink) : sink_(std::move(sink)) {}

    void emit(std::string_view event, std::string payload_json) const noexcept {
        if (sink_) sink_->emit(event, std::move(payload_json));
    }

private:
    std::shared_ptr<EventSink> sink_;
};

}  // namespace vortak
