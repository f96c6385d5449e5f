/*
 * Harness for the chat server. The server's callback-based start and stop become blocking calls by
 * waiting on a promise that the callback fulfils. The wait helpers poll the shared server state
 * every 10 ms until a count matches or time runs out. The server runs on a two-thread pool, which
 * the destructor joins only after stopping the server. ReservedPort holds a bound, never-listening
 * socket open.
 */
#include "support/chat_fixture.hpp"

#include "chat/server.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <unistd.h>

#include <algorithm>
#include <future>
#include <thread>

namespace vortak::test {

namespace asio = boost::asio;

ChatFixture::ChatFixture(chat::ServerLimits limits, bool log_messages)
    : state_(make_server_state({}, limits, log_messages)) {}

// Stop is sent before the join so the pool is not joined while the server still runs on it.
ChatFixture::~ChatFixture() {
    stop();
    pool_.join();
}

std::uint16_t ChatFixture::start(std::uint16_t port) {
    std::promise<std::uint16_t> bound;
    chat::start_chat_server(ctx_.runtime, state_, port, app_,
                            [&bound](auto result) { bound.set_value(result ? result->port() : 0); });
    return bound.get_future().get();
}

CommandOutcome ChatFixture::stop() {
    std::promise<CommandOutcome> answer;
    chat::stop_server(ctx_, [&answer](CommandOutcome o) { answer.set_value(std::move(o)); });
    return answer.get_future().get();
}

CommandOutcome ChatFixture::status() {
    return chat::get_server_status(ctx_);
}

std::unique_ptr<WsClient> ChatFixture::join(std::uint16_t port, const std::string& name) {
    auto client = std::make_unique<WsClient>();
    EXPECT_FALSE(client->connect(port)) << "connect";
    EXPECT_FALSE(client->send_text(name)) << "greeting";
    // The server answers a greeting with exactly these two frames, in this order.
    auto joined = parse(client->read());
    EXPECT_EQ(joined.at("type"), "user_joined");
    auto list = parse(client->read());
    EXPECT_EQ(list.at("type"), "users_list");
    return client;
}

bool ChatFixture::wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    // One last check after the deadline, so a condition that came true during the final sleep
    // still counts.
    return condition();
}

bool ChatFixture::wait_connections(std::size_t n, std::chrono::milliseconds timeout) {
    return wait_until([&] { return state_->connection_count() == n; }, timeout);
}

bool ChatFixture::wait_released(std::size_t n, std::chrono::milliseconds timeout) {
    return wait_until([&] { return state_->released_count() >= n; }, timeout);
}

bool ChatFixture::wait_roster_size(std::size_t n, std::chrono::milliseconds timeout) {
    return wait_until([&] { return state_->user_names().size() == n; }, timeout);
}

std::vector<std::string> sorted_users(const boost::json::value& message) {
    std::vector<std::string> users;
    for (const auto& u : message.at("users").as_array()) users.emplace_back(u.as_string());
    std::sort(users.begin(), users.end());
    return users;
}

boost::json::value parse(const std::optional<std::string>& frame) {
    // A missing frame becomes an object with a type no message has, so a comparison on "type"
    // fails readably instead of throwing.
    if (!frame) return boost::json::object{{"type", "<nothing>"}};
    return boost::json::parse(*frame);
}

ReservedPort::ReservedPort() {
    asio::io_context ioc;
    asio::ip::tcp::acceptor holder(ioc);
    holder.open(asio::ip::tcp::v4());
    holder.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    holder.bind({asio::ip::address_v4::any(), 0});
    port_ = holder.local_endpoint().port();
    // Releasing the descriptor keeps the acceptor's destructor from closing it; the destructor
    // below closes it instead.
    fd_ = holder.release();
}

ReservedPort::~ReservedPort() {
    ::close(fd_);
}

}  // namespace vortak::test
