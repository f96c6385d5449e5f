#pragma once
// The chat service's one shared state: the roster, the last bound port and the
// running flag behind one mutex, plus the handles that stop_server needs.

#include "chat/origin_policy.hpp"

#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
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
    // Called under the state's lock as the roster is cleared: greetings that
    // arrive from now on must not add to the roster.
    virtual void mark_stopping() noexcept = 0;
    // Closes the listener and every connection. `released` runs once the
    // listening socket is closed, so the port can be bound again.
    virtual void stop(std::function<void()> released) = 0;
};

class SharedServerState {
public:
    explicit SharedServerState(chat::OriginPolicy origins);

    // Runs `step` with the state locked. Keep steps short: no I/O, no logging.
    template <class Step>
    decltype(auto) with_state(Step&& step) {
        std::lock_guard guard(mutex_);
        return std::forward<Step>(step)(state_);
    }

    // The roster's names in visiting order.
    std::vector<std::string> user_names();

    // After a successful bind: marks the state running on `port` and keeps
    // `server` for a later stop.
    void mark_running(std::uint16_t port, std::shared_ptr<RunningServer> server);

    // When running: clears the running flag and the roster and hands over every
    // running server for stopping; otherwise returns an empty list.
    std::vector<std::shared_ptr<RunningServer>> take_for_stop();

    const chat::OriginPolicy& origins() const { return origins_; }

private:
    std::mutex mutex_;
    ServerState state_;
    std::vector<std::shared_ptr<RunningServer>> running_;
    const chat::OriginPolicy origins_;
};

// The state as the program starts: empty roster, port 8765, not running; the
// chat accepts the program's own document origin.
std::shared_ptr<SharedServerState> make_server_state();
// The same, also accepting handshakes from `extra_origins`.
std::shared_ptr<SharedServerState> make_server_state(std::vector<std::string> extra_origins);

}  // namespace vortak
