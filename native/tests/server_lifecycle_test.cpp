// Starting and stopping the server: the port in use, stop with clients
// connected, and binding the same port again right after a stop.

#include "support/chat_fixture.hpp"

#include "chat/bind_error.hpp"
#include "chat/server.hpp"

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <future>

namespace vortak::test {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

struct HolderCase {
    const char* label;
    const char* address;
    bool reuse_address;
    bool listening;
};

class PortInUse : public ChatFixture, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(PortInUse, BindFailsWithTheReasonInWordsAndTheStateStaysUnchanged) {
    const auto& c = GetParam();
    asio::io_context ioc;
    tcp::acceptor holder(ioc);
    holder.open(tcp::v4());
    holder.set_option(tcp::acceptor::reuse_address(c.reuse_address));
    holder.bind({asio::ip::make_address_v4(c.address), 0});
    if (c.listening) holder.listen();
    const auto port = holder.local_endpoint().port();

    EXPECT_EQ(start(port), 0) << "bind should fail";
    ASSERT_TRUE(sink_->wait_for_prefix("Ошибка запуска сервера: "));
    EXPECT_EQ(sink_->log().back().level, "error");
    EXPECT_EQ(sink_->log().back().message,
              "Ошибка запуска сервера: порт " + std::to_string(port) + " уже занят другой программой");
    EXPECT_EQ(boost::json::serialize(status().value()), R"({"isRunning":false,"port":8765,"user_count":0,"users":[]})");
    EXPECT_EQ(stop().error().text, "Сервер не запущен");
}

INSTANTIATE_TEST_SUITE_P(Server, PortInUse,
                         ::testing::Values(HolderCase{"listener", "0.0.0.0", false, true},
                                           HolderCase{"listener_with_reuse_address", "0.0.0.0", true, true},
                                           HolderCase{"loopback_listener_with_reuse_address", "127.0.0.1", true, true},
                                           HolderCase{"bound_socket", "0.0.0.0", false, false}),
                         [](const auto& instance) { return std::string(instance.param.label); });

struct BindFailureCase {
    const char* label;
    boost::system::error_code error;
    std::uint16_t port;
    const char* text;
};

class BindFailureText : public ::testing::TestWithParam<BindFailureCase> {};

// What the user reads when the server cannot listen: the common causes in
// words, anything else with the system's own text.
TEST_P(BindFailureText, NamesTheCause) {
    const auto& c = GetParam();
    EXPECT_EQ(chat::bind_failure_text(c.error, c.port), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Server, BindFailureText,
    ::testing::Values(BindFailureCase{"in_use", asio::error::address_in_use, 8765,
                                      "Ошибка запуска сервера: порт 8765 уже занят другой программой"},
                      BindFailureCase{
                          "privileged", asio::error::access_denied, 80,
                          "Ошибка запуска сервера: нет прав открыть порт 80 (порты ниже 1024 открывает только "
                          "администратор)"},
                      BindFailureCase{"denied", asio::error::access_denied, 9000,
                                      "Ошибка запуска сервера: нет прав открыть порт 9000"},
                      BindFailureCase{"out_of_descriptors", asio::error::no_descriptors, 9000,
                                      "Ошибка запуска сервера: системе не хватает дескрипторов для нового подключения"},
                      BindFailureCase{"stopped_while_binding", asio::error::operation_aborted, 9000,
                                      "Ошибка запуска сервера: сервер остановлен, не успев запуститься"},
                      BindFailureCase{"anything_else", asio::error::network_down, 9000,
                                      "Ошибка запуска сервера: системная ошибка (Network is down)"}),
    [](const auto& instance) { return std::string(instance.param.label); });

using Lifecycle = ChatFixture;

TEST_F(Lifecycle, StopClosesEveryConnectionAndThePortBindsAgainAtOnce) {
    // Held throughout: the port is bound again after the stop.
    const ReservedPort reserved;
    const auto port = start(reserved.port());
    ASSERT_NE(port, 0);
    auto a = join(port, "A");
    auto b = join(port, "B");
    WsClient unnamed;
    ASSERT_FALSE(unnamed.connect(port));
    WsClient tcp_only;
    ASSERT_FALSE(tcp_only.connect_tcp(port));

    auto stopped = stop();
    ASSERT_TRUE(stopped.has_value()) << stopped.error().text;
    EXPECT_EQ(stopped.value(), boost::json::value("Сервер остановлен"));
    // Immediately, before any client has answered its close frame.
    EXPECT_EQ(start(port), port);
    EXPECT_EQ(boost::json::serialize(status().value()),
              R"({"isRunning":true,"port":)" + std::to_string(port) + R"(,"user_count":0,"users":[]})");

    for (WsClient* client : {a.get(), b.get(), &unnamed}) {
        auto ec = client->wait_closed();
        EXPECT_NE(ec, asio::error::timed_out);
    }
    tcp_only.read_raw_until_closed();
    EXPECT_NE(tcp_only.last_error(), asio::error::timed_out);

    EXPECT_TRUE(sink_->wait_for_prefix("Отключился: ", 2));
    EXPECT_EQ(sink_->count_prefix("Отключился: A (127.0.0.1:"), 1u);
    EXPECT_EQ(sink_->count_prefix("Отключился: B (127.0.0.1:"), 1u);
    EXPECT_EQ(sink_->count_prefix("Ошибка"), 0u) << "a stop is not a handshake failure";
    // The old connections leaving do not touch the new server's roster.
    auto c = join(port, "C");
    EXPECT_EQ(state_->user_names(), std::vector<std::string>{"C"});
}

// Connections that ended before the stop leave sockets in TIME_WAIT on the
// server's side; they must not keep the port from binding again.
TEST_F(Lifecycle, PortBindsAgainAfterClientsCameAndWent) {
    // Held throughout: the port is bound again after the stop.
    const ReservedPort reserved;
    const auto port = start(reserved.port());
    for (const char* name : {"A", "B", "C"}) {
        auto client = join(port, name);
        ASSERT_FALSE(client->close());
    }
    ASSERT_TRUE(sink_->wait_for_prefix("Отключился: ", 3));
    ASSERT_TRUE(stop().has_value());
    EXPECT_EQ(start(port), port);
}

TEST_F(Lifecycle, StopAnswersAfterTheListenerIsClosed) {
    const ReservedPort reserved;
    const auto port = start(reserved.port());
    ASSERT_TRUE(stop().has_value());
    WsClient client;
    EXPECT_TRUE(client.connect_tcp(port)) << "nothing listens any more";
    EXPECT_EQ(boost::json::serialize(status().value()),
              R"({"isRunning":false,"port":)" + std::to_string(port) + R"(,"user_count":0,"users":[]})");
}

// Two start_server calls that both passed their check before either bind:
// two server tasks on one port.
TEST_F(Lifecycle, TwoServerTasksOnOnePortLeaveOneServerRunning) {
    const ReservedPort reserved;
    const auto port = reserved.port();
    // The running flag is set after the bind's log line: wait for both
    // tasks' bind outcomes, not for the lines.
    std::promise<void> first_done, second_done;
    chat::start_chat_server(ctx_.runtime, state_, port, app_, [&](auto) { first_done.set_value(); });
    chat::start_chat_server(ctx_.runtime, state_, port, app_, [&](auto) { second_done.set_value(); });
    first_done.get_future().wait();
    second_done.get_future().wait();
    EXPECT_EQ(sink_->count_prefix("WebSocket сервер запущен на 0.0.0.0:" + std::to_string(port)), 1u);
    EXPECT_EQ(sink_->count_prefix("Ошибка запуска сервера: порт " + std::to_string(port) + " уже занят"), 1u);
    EXPECT_TRUE(status().value().at("isRunning").as_bool());
    EXPECT_TRUE(stop().has_value());
    EXPECT_EQ(start(port), port);
}

}  // namespace
}  // namespace vortak::test
