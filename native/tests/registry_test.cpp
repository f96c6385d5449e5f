// The desktop program's registry as the composition root assembles it: the
// chat service's commands reached by name, with their arguments decoded.

#include "main/command_root.hpp"

#include "chat/chat_service.hpp"
#include "chat/commands.hpp"
#include "chat/log.hpp"
#include "chat/server_state.hpp"
#include "support/chat_fixture.hpp"
#include "support/recording_sink.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <thread>

namespace vortak {
namespace {

using namespace std::chrono_literals;
using test::RecordingSink;

// Builds the registry as assemble_commands does in the program, around a real ChatService, a
// two-thread command pool and a RecordingSink. Tests therefore see command answers, the chat state
// and every log event.
class RegistryTest : public ::testing::Test {
protected:
    // Stops any server a test left running, then joins the pool so no command body is still
    // running when the members are destroyed. When nothing runs, the stop just answers an error,
    // which is ignored.
    ~RegistryTest() override {
        call("stop_server", boost::json::object{});
        pool_.join();
    }

    // Invokes and waits for the answer; nullopt when the name is not handled.
    std::optional<CommandOutcome> call(std::string_view name, const boost::json::value& args) {
        // The promise is shared with the callback, which may run on a pool thread after invoke
        // returns.
        auto answer = std::make_shared<std::promise<CommandOutcome>>();
        bool handled = registry_.invoke(name, args, [answer](CommandOutcome o) { answer->set_value(std::move(o)); });
        // An unhandled name never calls the callback, so waiting would hang.
        if (!handled) return std::nullopt;
        auto f = answer->get_future();
        // The 10 s limit reports a command that never answers, tagged with its name.
        EXPECT_EQ(f.wait_for(10s), std::future_status::ready) << name;
        return f.get();
    }

    std::optional<CommandOutcome> call(std::string_view name, const char* args_json) {
        return call(name, boost::json::parse(args_json));
    }

    // Serialises the get_server_status answer. Before any start it shows the server not running,
    // on port 8765, with no users.
    std::string status_json() {
        auto o = call("get_server_status", "{}");
        EXPECT_TRUE(o && o->has_value());
        return boost::json::serialize(o->value());
    }

    // As in the program: the chat service first, so that it goes after the
    // command pool whose bodies reach it.
    chat::ChatService chat_{{{}, {}, true, 2}};
    // Two threads for command bodies. It is declared after chat_ and so destroyed before it, as
    // the comment above requires.
    boost::asio::thread_pool pool_{2};
    std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
    // Initialised last, from pool_, chat_ and sink_, which declaration order makes ready by then.
    CommandRegistry registry_ = assemble_commands(pool_.get_executor(), chat_, AppHandle(sink_));
};

TEST_F(RegistryTest, UnknownNamesAreNotHandledAndChangeNothing) {
    // Names match exactly. Other letter cases, a trailing space, the empty name and a name that is
    // not a command are all unhandled.
    for (const char* name : {"Start_Server", "START_SERVER", "start_server ", "startServer", "", "shutdown"}) {
        bool called = false;
        EXPECT_FALSE(registry_.invoke(name, boost::json::parse(R"({"port":1})"), [&](CommandOutcome) {
            called = true;
        })) << name;
        EXPECT_FALSE(called) << name;
    }
    // The status also shows that no command ran, even with a valid-looking port argument.
    EXPECT_EQ(status_json(), R"({"isRunning":false,"port":8765,"user_count":0,"users":[]})");
}

struct RefusedCase {
    const char* command;
    const char* args;
    const char* error;
};

class RegistryRefusal : public RegistryTest, public ::testing::WithParamInterface<RefusedCase> {};

// Refused before the body runs: answered before invoke returns, nothing
// logged, the state as it was.
TEST_P(RegistryRefusal, RefusesArgumentsThatDoNotDecode) {
    const auto& c = GetParam();
    std::optional<CommandOutcome> answer;
    EXPECT_TRUE(
        registry_.invoke(c.command, boost::json::parse(c.args), [&](CommandOutcome o) { answer = std::move(o); }));
    ASSERT_TRUE(answer) << "answered synchronously";
    EXPECT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().text, c.error);
    // Gives any work a refusal might have posted time to log before the sink is checked.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(sink_->events().empty());
    EXPECT_EQ(status_json(), R"({"isRunning":false,"port":8765,"user_count":0,"users":[]})");
}

// Each error text is "Неверные аргументы команды", the command's name and a reason. The reasons
// cover ports outside 0 to 65535 (70000, -1, 65536), a port given as a string or a fraction with
// no coercion, a missing argument, a wrong type, and arguments that are not an object, such as
// null or [].
INSTANTIATE_TEST_SUITE_P(
    Registry, RegistryRefusal,
    ::testing::Values(
        RefusedCase{"start_server", R"({"port":70000})",
                    "Неверные аргументы команды start_server: \"port\" должен быть целым числом от 0 до 65535"},
        RefusedCase{"start_server", R"({"port":-1})",
                    "Неверные аргументы команды start_server: \"port\" должен быть целым числом от 0 до 65535"},
        RefusedCase{"start_server", R"({"port":"9000"})",
                    "Неверные аргументы команды start_server: \"port\" должен быть целым числом от 0 до 65535"},
        RefusedCase{"start_server", R"({"port":9000.5})",
                    "Неверные аргументы команды start_server: \"port\" должен быть целым числом от 0 до 65535"},
        RefusedCase{"start_server", R"({})", "Неверные аргументы команды start_server: нет аргумента \"port\""},
        RefusedCase{"start_server", R"(null)",
                    "Неверные аргументы команды start_server: аргументы должны быть объектом JSON"},
        RefusedCase{"stop_server", R"([])",
                    "Неверные аргументы команды stop_server: аргументы должны быть объектом JSON"},
        RefusedCase{"connect_client", R"({"ip":"10.0.0.5","port":8765})",
                    "Неверные аргументы команды connect_client: нет аргумента \"name\""},
        RefusedCase{"connect_client", R"({"ip":10,"port":8765,"name":"a"})",
                    "Неверные аргументы команды connect_client: \"ip\" должен быть строкой"},
        RefusedCase{"connect_client", R"({"ip":"10.0.0.5","port":65536,"name":"a"})",
                    "Неверные аргументы команды connect_client: \"port\" должен быть целым числом от 0 до 65535"},
        RefusedCase{"send_message", R"({"msg":null})",
                    "Неверные аргументы команды send_message: \"msg\" должен быть строкой"}));

struct ClientCase {
    const char* command;
    const char* args;
    const char* result;
    const char* log_line;
};

class RegistryClientCommand : public RegistryTest, public ::testing::WithParamInterface<ClientCase> {};

TEST_P(RegistryClientCommand, LogsAndAnswersWithoutTouchingTheNetwork) {
    const auto& c = GetParam();
    // Client commands are answered without any network: even an empty ip and name give an answer
    // and one info log line.
    auto answer = call(c.command, c.args);
    ASSERT_TRUE(answer);
    ASSERT_TRUE(answer->has_value()) << answer->error().text;
    EXPECT_EQ(answer->value(), boost::json::value(c.result));
    ASSERT_EQ(sink_->log().size(), 1u);
    EXPECT_EQ(sink_->log()[0].level, "info");
    EXPECT_EQ(sink_->log()[0].message, c.log_line);
}

// The msg of send_message is logged as given, JSON and all, and an empty ip shows up as ":8765".
INSTANTIATE_TEST_SUITE_P(
    Registry, RegistryClientCommand,
    ::testing::Values(ClientCase{"connect_client", R"({"ip":"10.0.0.5","port":8765,"name":"Гость"})",
                                 "Подключение к 10.0.0.5:8765", "Попытка подключения к 10.0.0.5:8765"},
                      ClientCase{"connect_client", R"({"ip":"","port":8765,"name":""})", "Подключение к :8765",
                                 "Попытка подключения к :8765"},
                      ClientCase{"send_message", R"({"msg":"{\"type\":\"chat\",\"text\":\"привет\"}"})", "Отправлено",
                                 "Отправка сообщения: {\"type\":\"chat\",\"text\":\"привет\"}"},
                      ClientCase{"disconnect_client", R"({})", "Отключено", "Отключение от сервера"}));

boost::json::value started_answer(std::uint16_t port) {
    // The object has port and message; boost::json compares objects by content, so key order does
    // not matter.
    return boost::json::object{{"port", port}, {"message", "Сервер запущен на порту " + std::to_string(port)}};
}

// start_server answers after the bind: right after its answer the status
// shows the server running, on the port it really listens on.
TEST_F(RegistryTest, StartStopAndStatusAnswerWithTheirTexts) {
    const test::ReservedPort reserved;
    const auto port = reserved.port();
    auto started = call("start_server", boost::json::object{{"port", port}});
    ASSERT_TRUE(started && started->has_value()) << started->error().text;
    EXPECT_EQ(started->value(), started_answer(port));
    // start_server answers only after the bind, so the very next status already shows it running
    // on this port.
    EXPECT_EQ(status_json(), R"({"isRunning":true,"port":)" + std::to_string(port) + R"(,"user_count":0,"users":[]})");

    // A second start on a running server is refused with text, and the first one keeps running.
    auto again = call("start_server", boost::json::object{{"port", port}});
    EXPECT_FALSE(again->has_value());
    EXPECT_EQ(again->error().text, "Сервер уже запущен");

    auto stopped = call("stop_server", "{}");
    EXPECT_TRUE(stopped->has_value());
    EXPECT_EQ(stopped->value(), boost::json::value("Сервер остановлен"));
    auto stopped_again = call("stop_server", "{}");
    EXPECT_FALSE(stopped_again->has_value());
    EXPECT_EQ(stopped_again->error().text, "Сервер не запущен");
    // not running, the last port kept
    EXPECT_EQ(status_json(), R"({"isRunning":false,"port":)" + std::to_string(port) + R"(,"user_count":0,"users":[]})");

    // The commands themselves log nothing; the only line is the server task's.
    EXPECT_EQ(sink_->messages(),
              std::vector<std::string>{"WebSocket сервер запущен на 0.0.0.0:" + std::to_string(port)});
}

// Port 0 asks the system for a free port: the answer, the status and the log
// line all give the one it chose, and a client reaches the server there.
TEST_F(RegistryTest, PortZeroAnswersThePortTheSystemChose) {
    auto started = call("start_server", R"({"port":0})");
    ASSERT_TRUE(started->has_value()) << started->error().text;
    // The port comes back as a JSON number; it is read as int64 and narrowed to 16 bits, which any
    // value from 0 to 65535 survives.
    const auto port = static_cast<std::uint16_t>(started->value().at("port").to_number<std::int64_t>());
    ASSERT_NE(port, 0);
    EXPECT_EQ(started->value(), started_answer(port));
    EXPECT_EQ(status_json(), R"({"isRunning":true,"port":)" + std::to_string(port) + R"(,"user_count":0,"users":[]})");
    EXPECT_EQ(sink_->messages(),
              std::vector<std::string>{"WebSocket сервер запущен на 0.0.0.0:" + std::to_string(port)});
    test::WsClient client;
    // Going by the comment above, connect reports failure as a true value, so false here means the
    // client reached the server on the chosen port.
    EXPECT_FALSE(client.connect(port));
}

struct HeldCase {
    const char* label;
    bool listening;
};

class RegistryPortHeld : public RegistryTest, public ::testing::WithParamInterface<HeldCase> {};

// A port another socket holds: start_server answers the reason in words, the
// same text as the log line, and nothing runs.
TEST_P(RegistryPortHeld, StartAnswersThatThePortIsTaken) {
    boost::asio::io_context ioc;
    // Holds a system-chosen port with a socket of its own, either only bound or also listening;
    // start_server must report both as taken.
    boost::asio::ip::tcp::acceptor holder(ioc);
    holder.open(boost::asio::ip::tcp::v4());
    holder.bind({boost::asio::ip::address_v4::any(), 0});
    if (GetParam().listening) holder.listen();
    const auto port = holder.local_endpoint().port();

    auto started = call("start_server", boost::json::object{{"port", port}});
    ASSERT_FALSE(started->has_value());
    const std::string expected =
        "Ошибка запуска сервера: порт " + std::to_string(port) + " уже занят другой программой";
    EXPECT_EQ(started->error().text, expected);
    EXPECT_EQ(sink_->messages(), std::vector<std::string>{expected});
    // The failed start leaves the status not running at its earlier port 8765, and a stop then
    // finds nothing to stop.
    EXPECT_EQ(status_json(), R"({"isRunning":false,"port":8765,"user_count":0,"users":[]})");
    EXPECT_EQ(call("stop_server", "{}")->error().text, "Сервер не запущен");
}

INSTANTIATE_TEST_SUITE_P(Registry, RegistryPortHeld,
                         ::testing::Values(HeldCase{"listening", true}, HeldCase{"bound", false}),
                         [](const auto& instance) { return std::string(instance.param.label); });

// stop_server that comes while the start is still binding stops it: the stop
// answers once the port is free, the start answers that it was stopped, and
// nothing runs afterwards.
TEST_F(RegistryTest, StopBeforeTheBindStillStops) {
    const test::ReservedPort reserved;
    const auto port = reserved.port();
    // The chat pool's two threads are held, so the server task cannot bind
    // before the stop has come.
    std::promise<void> release;
    // Shared so that each of the two blocking tasks can wait on the same release.
    std::shared_future<void> released = release.get_future().share();
    // holding.wait returns only once both tasks are running, so no chat thread is free when
    // start_server is called.
    std::latch holding(2);
    for (int i = 0; i < 2; ++i)
        boost::asio::post(chat_.executor(), [released, &holding] {
            holding.count_down();
            released.wait();
        });
    holding.wait();

    // Calls chat::start_server and stop_server directly, with a context over the chat executor,
    // state and sink. Both are therefore issued before the held threads can run the bind.
    const chat::CommandContext ctx{chat_.executor(), chat_.state(), AppHandle(sink_)};
    std::promise<CommandOutcome> start_answer, stop_answer;
    // The callbacks capture the promises by reference. The test waits on both futures below, so
    // each promise is set before it goes out of scope.
    chat::start_server(ctx, port, [&](CommandOutcome o) { start_answer.set_value(std::move(o)); });
    chat::stop_server(ctx, [&](CommandOutcome o) { stop_answer.set_value(std::move(o)); });
    auto stop_future = stop_answer.get_future();
    // While the threads are held the bind cannot happen, and the stop must not answer yet.
    EXPECT_EQ(stop_future.wait_for(100ms), std::future_status::timeout) << "the stop waits for the bind";
    // Lets the held tasks return, freeing the chat threads for the server task.
    release.set_value();

    ASSERT_EQ(stop_future.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(stop_future.get().value(), boost::json::value("Сервер остановлен"));
    auto start_future = start_answer.get_future();
    ASSERT_EQ(start_future.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(start_future.get().error().text, "Ошибка запуска сервера: сервер остановлен, не успев запуститься");
    // The start that never bound records no port, so the status still shows 8765.
    EXPECT_EQ(status_json(), R"({"isRunning":false,"port":8765,"user_count":0,"users":[]})");
    test::WsClient client;
    // connect_tcp gives a true value on failure, as its message says: nothing listens on the port.
    EXPECT_TRUE(client.connect_tcp(port)) << "nothing listens";
    // The port binds again at once.
    auto again = call("start_server", boost::json::object{{"port", port}});
    ASSERT_TRUE(again->has_value()) << again->error().text;
    EXPECT_EQ(again->value(), started_answer(port));
}

TEST_F(RegistryTest, LocalIpIsALanAddressOrTheErrorText) {
    auto answer = call("get_local_ip", "{}");
    ASSERT_TRUE(answer);
    // The answer depends on the host's network. Without a usable address the command answers a
    // fixed error text; otherwise it must be a valid IPv4 address that is neither loopback nor
    // 0.0.0.0.
    if (!answer->has_value()) {
        EXPECT_EQ(answer->error().text, "Не удалось определить локальный IP-адрес");
        return;
    }
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address_v4(std::string(answer->value().as_string()), ec);
    ASSERT_FALSE(ec) << answer->value();
    EXPECT_FALSE(address.is_loopback());
    EXPECT_FALSE(address.is_unspecified());
}

}  // namespace
}  // namespace vortak
