#pragma once
// The connections of one bound listener: who is there (and from which
// address), who is named, the relay of chat lines and leave notices between
// them, and the memory budget they share.

#include "bridge/events.hpp"
#include "chat/frame.hpp"
#include "chat/memory_budget.hpp"
#include "chat/protocol.hpp"
#include "chat/server_state.hpp"

#include <boost/asio/ip/address.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace vortak::chat {

class Session;

enum class JoinOutcome { joined, stopped, address_full };

// What a connection that just greeted is sent: UserJoined and UsersList, and
// the roster size they show.
struct JoinFrames {
    Frame joined;
    Frame users_list;
    std::size_t user_count = 0;
};

class Hub {
public:
    Hub(ServerId id, std::shared_ptr<SharedServerState> state, AppHandle app);

    SharedServerState& state() const { return *state_; }
    const ServerLimits& limits() const { return state_->limits(); }
    const AppHandle& app() const { return app_; }
    ServerId id() const { return id_; }
    const std::shared_ptr<MemoryBudget>& budget() const { return budget_; }

    // Registers a new connection from `peer`: refused once the hub is stopped
    // or when `peer` has reached its connection cap (the caller then drops the
    // connection).
    JoinOutcome join(const std::shared_ptr<Session>& session, const boost::asio::ip::address& peer);
    // The connection has taken its greeting: from now on it receives relays.
    void mark_named(const Session* session);
    // The connection ends; it receives nothing more. Later calls for the same
    // connection do nothing.
    void leave(const Session* session);
    // Connections registered and not yet left.
    std::size_t member_count() const;
    // Connections that have left, were refused by join, or were gone before
    // they could join.
    std::size_t released_count() const { return released_.load(); }
    // An accepted connection that ended before it could join (its peer reset
    // it while it waited to be accepted).
    void count_gone_before_join() { ++released_; }

    // Queues `message` to every named connection but `from` (which recorded
    // its own line already). Never fails the caller; a frame that does not
    // fit the memory budget is not sent (and logged).
    void relay(const Session* from, const WsMessage& message);

    // `text` as a frame charged to the budget; nothing when it does not fit.
    std::optional<Frame> make_frame(std::string text);
    // The greeting's answers for `name`, from the roster as it is now. The
    // roster's part is encoded once per roster change and shared by every
    // joiner; nothing when the budget has no room.
    std::optional<JoinFrames> join_frames(const std::string& name);

    // Logs once per episode that the budget is spent; the episode ends when a
    // charge fits again.
    void report_budget_exhausted(const std::string& what);

    // Stops every connection; joins after this are refused.
    void stop();

private:
    struct Member {
        std::weak_ptr<Session> session;
        boost::asio::ip::address peer;
    };

    // The roster's names as a JSON array, with the UsersList frame made of it.
    struct RosterCache {
        std::uint64_t version = 0;
        bool valid = false;
        std::string users_json;
        Frame users_list;
        std::size_t user_count = 0;
    };

    void budget_fits();

    const ServerId id_;
    const std::shared_ptr<SharedServerState> state_;
    const AppHandle app_;
    const std::shared_ptr<MemoryBudget> budget_;
    std::atomic<bool> budget_exhausted_{false};
    std::atomic<std::size_t> released_{0};

    mutable std::mutex mutex_;
    std::unordered_map<const Session*, Member> members_;
    // The named members, a subset of members_, which a relay walks:
    // connections still in their handshake (thousands, under a flood) cost a
    // relay nothing.
    std::unordered_map<const Session*, std::weak_ptr<Session>> named_;
    std::map<boost::asio::ip::address, std::size_t> per_address_;
    std::set<boost::asio::ip::address> capped_;  // addresses at their cap, logged once
    bool stopped_ = false;

    std::mutex roster_mutex_;
    RosterCache roster_;
};

// The chat's relay step: a `Chat` (author already replaced by the sender's
// greeted name) or a `UserLeft`, to the other named connections of `hub`.
inline void relay_message(Hub& hub, const Session* from, const WsMessage& message) {
    hub.relay(from, message);
}

}  // namespace vortak::chat
