#pragma once
// A chat service on its own runtime with a recording sink, and clients for it.

#include "bridge/command_outcome.hpp"
#include "chat/commands.hpp"
#include "chat/server_state.hpp"
#include "support/recording_sink.hpp"
#include "support/ws_client.hpp"

#include <boost/asio/thread_pool.hpp>
#include <boost/json/value.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vortak::test {

class ChatFixture : public ::testing::Test {
protected:
    // A server state with `limits` (the defaults unless a test needs small
    // ones); `log_messages` false keeps chat lines out of the log.
    explicit ChatFixture(chat::ServerLimits limits = {}, bool log_messages = true);
    ~ChatFixture() override;

    // Starts a server on `port` through the server task and waits for the
    // bind; returns the real port (0 asks the system for a free one), or 0
    // when the bind failed.
    std::uint16_t start(std::uint16_t port = 0);
    // stop_server, waiting for its answer.
    CommandOutcome stop();
    CommandOutcome status();

    // A connected client that has greeted with `name` and read its two
    // answers (UserJoined, UsersList).
    std::unique_ptr<WsClient> join(std::uint16_t port, const std::string& name);

    // Waits until `condition` holds; false when it did not within `timeout`.
    static bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s);
    // Waits until the running server holds `n` connections, greeted or not.
    // A connection the client has just made may not be accepted yet: where
    // a count must include it, wait for it to be let go with wait_released.
    bool wait_connections(std::size_t n, std::chrono::milliseconds timeout = 5s);
    // Waits until the running server has let go of `n` accepted connections
    // since it started (ended, or refused at once).
    bool wait_released(std::size_t n, std::chrono::milliseconds timeout = 10s);

    // Waits until the roster holds `n` entries.
    bool wait_roster_size(std::size_t n, std::chrono::milliseconds timeout = 5s);

    boost::asio::thread_pool pool_{2};
    std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
    std::shared_ptr<SharedServerState> state_;
    AppHandle app_{sink_};
    chat::CommandContext ctx_{pool_.get_executor(), state_, app_};
};

// The "users" member of a message, sorted, for comparing lists whose order
// carries no meaning.
std::vector<std::string> sorted_users(const boost::json::value& message);
boost::json::value parse(const std::optional<std::string>& frame);

// A port held for the test's whole life, so nothing else on the machine takes
// it between choosing it and binding the server to it: a socket bound to it
// with SO_REUSEADDR that never listens. The server (which sets SO_REUSEADDR
// too) can still bind and listen on it; the system's choice of a free port
// for anyone else skips it, and a plain bind of it fails.
class ReservedPort {
public:
    ReservedPort();
    ~ReservedPort();
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;
    std::uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace vortak::test
