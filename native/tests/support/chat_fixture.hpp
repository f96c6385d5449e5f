#pragma once
// A chat service on its own runtime with a recording sink, and clients for it.

#include "chat/commands.hpp"
#include "chat/server_state.hpp"
#include "support/recording_sink.hpp"
#include "support/ws_client.hpp"

#include <boost/asio/thread_pool.hpp>
#include <boost/json/value.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vortak::test {

class ChatFixture : public ::testing::Test {
protected:
    ChatFixture();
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

    // Waits until the roster holds `n` entries.
    bool wait_roster_size(std::size_t n, std::chrono::milliseconds timeout = 5s);

    boost::asio::thread_pool pool_{2};
    std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
    std::shared_ptr<SharedServerState> state_ = make_server_state();
    AppHandle app_{sink_};
    chat::CommandContext ctx_{pool_.get_executor(), state_, app_};
};

// The "users" member of a message, sorted, for comparing lists whose order
// carries no meaning.
std::vector<std::string> sorted_users(const boost::json::value& message);
boost::json::value parse(const std::optional<std::string>& frame);

// A port that was free a moment ago.
std::uint16_t free_port();

}  // namespace vortak::test
