#include "chat/commands.hpp"

#include "chat/local_ip.hpp"
#include "chat/log.hpp"
#include "chat/server.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

#include <atomic>

namespace vortak::chat {

namespace json = boost::json;

CommandOutcome start_server(const CommandContext& ctx, std::uint16_t port) {
    const bool running = ctx.state->with_state([](ServerState& s) { return s.is_running; });
    if (running) return command_failure("Сервер уже запущен");
    start_chat_server(ctx.runtime, ctx.state, port, ctx.app);
    return json::string("Сервер запускается на порту " + std::to_string(port));
}

void stop_server(const CommandContext& ctx, CommandDone done) {
    auto servers = ctx.state->take_for_stop();
    if (servers.empty()) return done(command_failure("Сервер не запущен"));

    // Answer once every listener has let go of its port, so that a start
    // right after the answer binds again.
    struct Countdown {
        Countdown(std::size_t n, CommandDone d) : left(n), done(std::move(d)) {}
        std::atomic<std::size_t> left;
        CommandDone done;
    };
    auto countdown = std::make_shared<Countdown>(servers.size(), std::move(done));
    for (const auto& server : servers) {
        server->stop([countdown] {
            if (countdown->left.fetch_sub(1) == 1) countdown->done(json::string("Сервер остановлен"));
        });
    }
}

CommandOutcome get_server_status(const CommandContext& ctx) {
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
    const std::string target = ip + ":" + std::to_string(port);
    log_info(ctx.app, "Попытка подключения к " + target);
    return json::string("Подключение к " + target);
}

CommandOutcome send_message(const CommandContext& ctx, const std::string& msg) {
    log_info(ctx.app, "Отправка сообщения: " + msg);
    return json::string("Отправлено");
}

CommandOutcome disconnect_client(const CommandContext& ctx) {
    log_info(ctx.app, "Отключение от сервера");
    return json::string("Отключено");
}

CommandOutcome get_local_ip(const CommandContext&) {
    auto ip = first_lan_ipv4();
    if (!ip) return command_failure("Не удалось определить локальный IP-адрес");
    return json::string(*ip);
}

}  // namespace vortak::chat
