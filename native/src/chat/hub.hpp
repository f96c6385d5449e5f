#pragma once
// The connections of one bound listener: who is there, who is named, and the
// relay of chat lines and leave notices between them.

#include "chat/protocol.hpp"
#include "chat/server_state.hpp"
#include "shell/events.hpp"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace vortak::chat {

class Session;

class Hub {
public:
    Hub(std::shared_ptr<SharedServerState> state, AppHandle app)
        : state_(std::move(state)), app_(std::move(app)) {}

    SharedServerState& state() const { return *state_; }
    const AppHandle& app() const { return app_; }

    // Registers a new connection; false once the hub is stopped (the caller
    // then drops the connection).
    bool join(const std::shared_ptr<Session>& session);
    // The connection has taken its greeting: from now on it receives relays.
    void mark_named(const Session* session);
    // The connection ends; it receives nothing more.
    void leave(const Session* session);

    // Queues `message` to every named connection but `from` (which recorded
    // its own line already). Never fails the caller.
    void relay(const Session* from, const WsMessage& message);

    // Stops every connection; joins after this are refused.
    void stop();

    // Set under the state's lock when stop_server empties the roster; read
    // under the same lock before a greeting enters the roster.
    void mark_stopping() noexcept { stopping_ = true; }
    bool stopping() const noexcept { return stopping_; }

private:
    struct Member {
        std::weak_ptr<Session> session;
        bool named = false;
    };

    const std::shared_ptr<SharedServerState> state_;
    const AppHandle app_;
    std::mutex mutex_;
    std::unordered_map<const Session*, Member> members_;
    bool stopped_ = false;
    bool stopping_ = false;  // guarded by the shared state's mutex
};

// The chat's relay step: a `Chat` (author already replaced by the sender's
// greeted name) or a `UserLeft`, to the other named connections of `hub`.
inline void relay_message(Hub& hub, const Session* from, const WsMessage& message) {
    hub.relay(from, message);
}

}  // namespace vortak::chat
