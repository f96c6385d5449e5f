#pragma once
// The chat service's one shared state: the roster, the last bound port and the
// running servers behind one mutex. Whether a server is stopping is part of
// that state (it is no longer among the running ones), so it is read and
// written under the same lock as the roster it guards.

#include "chat/limits.hpp"
#include "chat/origin_policy.hpp"

#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vortak {

struct ClientInfo {
    std::string name;
    boost::asio::ip::tcp::endpoint addr;
};

// Hashes with a seed drawn once per process, so the roster's visiting order
// (and with it every user list) carries no meaning a client could rely on.
struct SeededStringHash {
    std::size_t operator()(const std::string& key) const noexcept;
};

using Roster = std::unordered_map<std::string, ClientInfo, SeededStringHash>;

struct ServerState {
    Roster clients;
    std::uint16_t port = 8765;
    bool is_running = false;
};

// A bound listener with its connections, as stop_server sees it.
class RunningServer {
public:
    virtual ~RunningServer() = default;
    // Closes the listener and every connection. `released` runs once the
    // listening socket is closed, so the port can be bound again.
    virtual void stop(std::function<void()> released) = 0;
    // Connections the server holds, greeted or not.
    virtual std::size_t connection_count() const = 0;
};

// Names one server task from its bind to its stop.
using ServerId = std::uint64_t;

class SharedServerState {
public:
    explicit SharedServerState(chat::OriginPolicy origins, chat::ServerLimits limits = {});

    // Runs `step` with the state locked. Keep steps short: no I/O, no logging.
    template <class Step>
    decltype(auto) with_state(Step&& step) {
        std::lock_guard guard(mutex_);
        return std::forward<Step>(step)(state_);
    }

    // The roster's names in visiting order.
    std::vector<std::string> user_names();
    // Changes with every change of the roster.
    std::uint64_t roster_version();
    // The roster as it is now, read together: its version, its names as a
    // JSON array (in visiting order, the text boost::json::serialize gives
    // for an array of them) and their count. Written straight from the
    // roster, with no copy of the names on the way.
    struct RosterJson {
        std::uint64_t version = 0;
        std::string users;
        std::size_t count = 0;
    };
    RosterJson roster_json();

    // A name for a server task about to bind.
    ServerId new_server_id();
    // After a successful bind: marks the state running on `port` and keeps
    // `server` for a later stop.
    void mark_running(ServerId id, std::uint16_t port, std::shared_ptr<RunningServer> server);

    // Adds a greeted connection of server `id` to the roster; false once that
    // server is being stopped (its roster was emptied and stays so).
    bool enter_roster(ServerId id, const std::string& key, ClientInfo info);
    // Removes the entry under `key`, if any.
    void leave_roster(const std::string& key);

    // When running: clears the running flag and the roster and hands over every
    // running server for stopping; otherwise returns an empty list.
    std::vector<std::shared_ptr<RunningServer>> take_for_stop();

    // Connections held by the running servers.
    std::size_t connection_count();

    const chat::OriginPolicy& origins() const { return origins_; }
    const chat::ServerLimits& limits() const { return limits_; }

private:
    std::mutex mutex_;
    ServerState state_;
    std::uint64_t roster_version_ = 0;
    ServerId last_server_id_ = 0;
    std::vector<std::pair<ServerId, std::shared_ptr<RunningServer>>> running_;
    const chat::OriginPolicy origins_;
    const chat::ServerLimits limits_;
};

// The state as the program starts: empty roster, port 8765, not running; the
// chat accepts the program's own document origin.
std::shared_ptr<SharedServerState> make_server_state();
// The same, also accepting handshakes from `extra_origins`, with `limits`.
std::shared_ptr<SharedServerState> make_server_state(std::vector<std::string> extra_origins,
                                                     chat::ServerLimits limits = {});

}  // namespace vortak
