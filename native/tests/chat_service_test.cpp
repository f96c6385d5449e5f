// The chat service's owner going away in the order of the program: the chat
// service first, the command pool after it, the registry last; torn down in
// reverse with no stop_server before. Run under AddressSanitizer this is
// where a listener or a connection outliving the services its sockets belong
// to shows.

#include "main/command_root.hpp"

#include "chat/chat_service.hpp"
#include "chat/server.hpp"
#include "support/chat_fixture.hpp"
#include "support/recording_sink.hpp"
#include "support/ws_client.hpp"

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>

namespace vortak {
namespace {

using namespace std::chrono_literals;
namespace asio = boost::asio;

// The desktop program's parts, declared in the order run_application
// declares them.
struct ProgramParts {
    chat::ChatService chat{{{}, {}, true, 2}};
    asio::thread_pool runtime{2};
    std::shared_ptr<test::RecordingSink> sink = std::make_shared<test::RecordingSink>();
    CommandRegistry registry = assemble_commands(runtime.get_executor(), chat, AppHandle(sink));

    CommandOutcome call(std::string_view name, const boost::json::value& args) {
        auto answer = std::make_shared<std::promise<CommandOutcome>>();
        EXPECT_TRUE(registry.invoke(name, args, [answer](CommandOutcome o) { answer->set_value(std::move(o)); }));
        auto f = answer->get_future();
        EXPECT_EQ(f.wait_for(10s), std::future_status::ready) << name;
        return f.get();
    }
};

// Nothing listens on `port` any more: a listener of our own binds it.
bool port_is_free(std::uint16_t port) {
    asio::io_context ioc;
    asio::ip::tcp::acceptor probe(ioc);
    boost::system::error_code ec;
    probe.open(asio::ip::tcp::v4(), ec);
    probe.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    probe.bind({asio::ip::address_v4::any(), port}, ec);
    if (!ec) probe.listen(asio::socket_base::max_listen_connections, ec);
    return !ec;
}

TEST(ChatServiceEnd, TheProgramQuitsWithTheServerRunningAndAClientConnected) {
    auto parts = std::make_unique<ProgramParts>();
    auto started = parts->call("start_server", boost::json::parse(R"({"port":0})"));
    ASSERT_TRUE(started.has_value()) << started.error().text;
    const auto port = static_cast<std::uint16_t>(started.value().at("port").to_number<std::int64_t>());
    ASSERT_FALSE(port_is_free(port));

    test::WsClient client;
    ASSERT_FALSE(client.connect(port));
    ASSERT_FALSE(client.send_text("A"));
    ASSERT_TRUE(client.read()) << "joined";
    auto sink = parts->sink;
    ASSERT_TRUE(sink->wait_for_prefix("Подключился: A"));

    parts.reset();  // no stop_server: the window was closed

    // The service said goodbye before it went, and let the port go.
    EXPECT_NE(client.wait_closed(10s), asio::error::timed_out);
    EXPECT_EQ(sink->count_prefix("Отключился: A (127.0.0.1:"), 1u);
    EXPECT_TRUE(port_is_free(port));
}

// A start that is still binding when the program ends is answered (run or
// stopped, whichever came first) and leaves nothing listening.
TEST(ChatServiceEnd, TheProgramQuitsRightAfterAStart) {
    std::optional<CommandOutcome> answer;
    std::uint16_t port = 0;
    {
        chat::ChatService chat{{{}, {}, true, 2}};
        const chat::CommandContext ctx{chat.executor(), chat.state(), AppHandle{}};
        chat::start_server(ctx, 0, [&](CommandOutcome o) {
            if (o.has_value()) port = static_cast<std::uint16_t>(o.value().at("port").to_number<std::int64_t>());
            answer = std::move(o);
        });
    }
    ASSERT_TRUE(answer) << "answered before the service was gone";
    if (answer->has_value()) {
        EXPECT_TRUE(port_is_free(port));
    } else {
        EXPECT_EQ(answer->error().text, "Ошибка запуска сервера: сервер остановлен, не успев запуститься");
    }
}

// Once shut down, the service starts nothing: a command that comes late is
// answered, and binds no port.
TEST(ChatServiceEnd, AStartAfterTheShutDownIsRefused) {
    chat::ChatService chat{{{}, {}, true, 2}};
    chat.shut_down();
    std::optional<boost::system::error_code> outcome;
    chat::start_chat_server(chat.executor(), chat.state(), 0, AppHandle{},
                            [&](auto result) { outcome = result ? boost::system::error_code{} : result.error(); });
    ASSERT_TRUE(outcome) << "told at once: the pool no longer runs anything";
    EXPECT_EQ(*outcome, asio::error::operation_aborted);
}

}  // namespace
}  // namespace vortak
