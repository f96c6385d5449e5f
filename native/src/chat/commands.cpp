/*
 * Carries out the chat commands against the shared server state. Start and stop answer through
 * done once a listener has bound or let go. Status reads the state inside with_state. The
 * client-side commands only log and reply with fixed text.
 */
#include "chat/commands.hpp"

#include "chat/bind_error.hpp"
#include "chat/local_ip.hpp"
#include "chat/log.hpp"
#include "chat/server.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

#include <atomic>

namespace vortak::chat {

namespace json = boost::json;

void start_server(const CommandContext& ctx, std::uint16_t port, CommandDone done) {
    // No id means the shared state refused this start, and the call is answered as already
    // running.
    const auto id = ctx.state->begin_start(true);
    if (!id) return done(command_failure("Сервер уже запущен"));
    // The completion receives either the bound endpoint or the bind error. A failure names the
    // requested port, while success reports the bound endpoint's port.
    start_chat_server(ctx.runtime, ctx.state, *id, port, ctx.app,
                      [port, done = std::move(done)](boost::system::result<boost::asio::ip::tcp::endpoint> bound) {
                          if (!bound) return done(command_failure(bind_failure_text(bound.error(), port)));
                          json::object answer;
                          answer["port"] = bound->port();
                          answer["message"] = "Сервер запущен на порту " + std::to_string(bound->port());
                          done(std::move(answer));
                      });
}

void stop_server(const CommandContext& ctx, CommandDone done) {
    // Answer once every listener has let go of its port (a start still
    // binding included), so that a start right after the answer binds again.
    // The count starts at one, held until every part is counted in.
    struct Countdown {
        explicit Countdown(CommandDone d) : done(std::move(d)) {}
        void add(std::size_t n) { left.fetch_add(n); }
        void arrive() {
            // fetch_sub returns the value before subtracting, so exactly the caller that moves the
            // count from 1 to 0 answers, on whatever thread that is.
            if (left.fetch_sub(1) == 1) done(json::string("Сервер остановлен"));
        }
        std::atomic<std::size_t> left{1};
        CommandDone done;
    };
    auto countdown = std::make_shared<Countdown>(std::move(done));
    // Each callback made here adds one to the count before handing out its arrival. With two
    // servers and one start still binding the count reaches 1 + 1 + 2 = 4, and the fourth arrival
    // answers.
    auto taken = ctx.state->take_for_stop([countdown]() -> std::function<void()> {
        countdown->add(1);
        return [countdown] { countdown->arrive(); };
    });
    if (taken.servers.empty() && taken.cancelled_starts == 0)
        return countdown->done(command_failure("Сервер не запущен"));
    countdown->add(taken.servers.size());
    for (const auto& server : taken.servers) server->stop([countdown] { countdown->arrive(); });
    // Releases the initial hold only after every part has been counted in, so an early stop cannot
    // answer too soon.
    countdown->arrive();
}

CommandOutcome get_server_status(const CommandContext& ctx) {
    // The user list is built from the clients' names inside with_state, so the count matches the
    // list taken at that moment.
    return ctx.state->with_state([](ServerState& s) {
        json::array users;
        users.reserve(s.clients.size());
        for (const auto& [key, info] : s.clients) users.emplace_back(info.name);
        json::object status;
        status["isRunning"] = s.is_running;
        status["port"] = s.port;
        status["user_count"] = users.size();
        status["users"] = std::move(users);
        return status;
    });
}

CommandOutcome connect_client(const CommandContext& ctx, const std::string& ip, std::uint16_t port,
                              const std::string&) {
    // The ip is clipped before it goes into both the log line and the answer.
    const std::string target = clip_for_log(ip) + ":" + std::to_string(port);
    log_info(ctx.app, "Попытка подключения к " + target);
    return json::string("Подключение к " + target);
}

CommandOutcome send_message(const CommandContext& ctx, const std::string& msg) {
    log_info(ctx.app, "Отправка сообщения: " + clip_for_log(msg));
    return json::string("Отправлено");
}

CommandOutcome disconnect_client(const CommandContext& ctx) {
    log_info(ctx.app, "Отключение от сервера");
    return json::string("Отключено");
}

CommandOutcome get_local_ip(const CommandContext&) {
    // Fails with a user-facing text when first_lan_ipv4 finds no address.
    auto ip = first_lan_ipv4();
    if (!ip) return command_failure("Не удалось определить локальный IP-адрес");
    return json::string(*ip);
}

}  // namespace vortak::chat
