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
#include <optional>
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
    // Accepted connections the server has let go of since it started: ended,
    // or refused at once.
    virtual std::size_t released_count() const = 0;
};

// Names one server task from its bind to its stop.
using ServerId = std::uint64_t;

class SharedServerState {
public:
    explicit SharedServerState(chat::OriginPolicy origins, chat::ServerLimits limits = {}, bool log_messages = true);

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

    // Registers a server task about to bind. With `exclusive` (the
    // start_server command) nothing while a server runs or another start is
    // still binding; nothing at all once the service is shut down.
    std::optional<ServerId> begin_start(bool exclusive);

    // What end_start found: whether the server now runs, and the stops that
    // came while it was binding. The caller calls those once the port is free
    // again (after stopping the server it was not allowed to keep).
    struct StartSettled {
        bool running = false;
        std::vector<std::function<void()>> waiting_stops;
    };
    // The bind's outcome for start `id`: with `server` (bound to `port`) the
    // state is marked running and keeps it for a later stop, unless a stop
    // came while it was binding. Without `server` the bind failed.
    StartSettled end_start(ServerId id, std::uint16_t port, std::shared_ptr<RunningServer> server);

    // Adds a greeted connection of server `id` to the roster; false once that
    // server is being stopped (its roster was emptied and stays so).
    bool enter_roster(ServerId id, const std::string& key, ClientInfo info);
    // Removes the entry under `key`, if any.
    void leave_roster(const std::string& key);

    // What a stop has to wait for: the running servers it took (the running
    // flag and the roster are cleared) and the starts still binding, which
    // will not run (each will call what `waiter` gave for it once its port is
    // free). Both empty when nothing runs or starts.
    struct StopTaken {
        std::vector<std::shared_ptr<RunningServer>> servers;
        std::size_t cancelled_starts = 0;
    };
    // `waiter` is called under the lock, once per start still binding.
    StopTaken take_for_stop(const std::function<std::function<void()>()>& waiter);
    // take_for_stop, and no start is registered any more: the service is
    // going away.
    StopTaken shut_down(const std::function<std::function<void()>()>& waiter);

    // Connections held by the running servers.
    std::size_t connection_count();
    // Connections the running servers have let go of.
    std::size_t released_count();

    // Whether peers' chat lines are written to the log (their senders and
    // joins always are).
    bool logs_messages() const { return log_messages_; }

    const chat::OriginPolicy& origins() const { return origins_; }
    const chat::ServerLimits& limits() const { return limits_; }

private:
    StopTaken take_locked(const std::function<std::function<void()>()>& waiter);

    std::mutex mutex_;
    ServerState state_;
    std::uint64_t roster_version_ = 0;
    ServerId last_server_id_ = 0;
    std::vector<std::pair<ServerId, std::shared_ptr<RunningServer>>> running_;
    // Starts still binding, with the stops that wait for them; a cancelled
    // start is not kept running once bound.
    struct Starting {
        bool cancelled = false;
        std::vector<std::function<void()>> waiting_stops;
    };
    std::unordered_map<ServerId, Starting> starting_;
    bool shut_down_ = false;
    const chat::OriginPolicy origins_;
    const chat::ServerLimits limits_;
    const bool log_messages_;
};

// The state as the program starts: empty roster, port 8765, not running; the
// chat accepts the program's own document origin.
std::shared_ptr<SharedServerState> make_server_state();
// The same, also accepting handshakes from `extra_origins`, with `limits`.
// `log_messages` false keeps peers' chat lines out of the log.
std::shared_ptr<SharedServerState> make_server_state(std::vector<std::string> extra_origins,
                                                     chat::ServerLimits limits = {}, bool log_messages = true);

}  // namespace vortak
